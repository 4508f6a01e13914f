#pragma once
// An instantiator that simply copies a template and destroys what it is given back.
#include "core/pools/IObjectInstantiator.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Instantiate.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine {

class BasicPrefabInstantiator : public Platform::Component, public IObjectInstantiator {
    PLATFORM_REFLECT(BasicPrefabInstantiator, Platform::Component, f.Field("_prefab", &BasicPrefabInstantiator::_prefab));

public:
    static constexpr const char* LOG_TAG = "[BasicPrefabInstantiator] ";

    // Set in the editor: a scene object or a component to copy.
    Platform::Ref<Platform::Object> _prefab;

    // A copy at the template's own placement; none without a template.
    Platform::Object* CreateInstance() override {
        Platform::Object* prefab = _prefab.Get();
        if (auto* obj = dynamic_cast<Platform::SceneObject*>(prefab)) return Platform::Instantiate(obj);
        if (auto* c = dynamic_cast<Platform::Component*>(prefab)) return Platform::InstantiateComponent(c);
        Platform::Log::Error(std::string(LOG_TAG) + "CreateInstance: No prefab", GetSceneObject());
        return nullptr;
    }
    void DestroyInstance(Platform::Object* inst) override {
        if (inst != nullptr) Platform::Runtime::Get().Destroy(inst);
    }
    bool _pCanReuseInstances() const override { return false; }
};

}  // namespace VeltoEngine

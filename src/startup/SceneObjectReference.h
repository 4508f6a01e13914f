#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"
#include "platform/reflection/TypeInfo.h"

// A registry of named scene objects: each reference registers under its name when created.
class SceneObjectReference : public Platform::Component {
    PLATFORM_REFLECT(SceneObjectReference, Platform::Component, f.Field("_nameOverride", &Self::_nameOverride);
                     f.Field("_component", &Self::_component));

public:
    static constexpr const char* LOG_TAG = "[SceneObjectReference] ";

    // Set in the editor.
    std::string _nameOverride;
    Platform::Ref<Platform::Component> _component;

    // `_nameOverride` when set, else the object's name.
    std::string _pName() const;
    const Platform::TypeInfo* _pType() const { return _type; }

    static Platform::SceneObject* FindSceneObject(const std::string& name);
    template <class T>
    static T* FindComponent(const std::string& name) {
        SceneObjectReference* ref = Find(name);
        if (ref == nullptr) return nullptr;
        if (T* c = dynamic_cast<T*>(ref->_component.Get())) return c;
        return ref->GetComponent<T>();
    }

    static void RegisterReference(SceneObjectReference* ref);
    static void UnregisterReference(SceneObjectReference* ref);
    static bool DoesReferenceMatchType(const SceneObjectReference* ref, const Platform::TypeInfo& type);
    static bool DoesReferenceExactlyMatchType(const SceneObjectReference* ref, const Platform::TypeInfo& type);

    void SetType();
    void Initialize() { SetType(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The live registered reference of that name; none otherwise.
    static SceneObjectReference* Find(const std::string& name);

    const Platform::TypeInfo* _type = nullptr;
};

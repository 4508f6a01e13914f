#pragma once
// A pool that makes itself, kept across scene changes, on first access, from the template the
// subclass names.
#include <string>

#include "core/pools/PrefabPool.h"
#include "core/seams/TypeNames.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"

namespace VeltoEngine {

template <class T, class TInstance>
class OnDemandPrefabPool : public PrefabPool {
public:
    static constexpr int INIT_POOL_SIZE = 16;
    static constexpr const char* LOG_TAG = "[OnDemandPrefabPool] ";

    static T* _pInstance() {
        (void)sResetRegistered_;  // a template's static is only made when used
        if (T* existing = _sInstance.Get()) return existing;
        Platform::SceneObject* obj = Platform::SceneObject::Create(Detail::ShortTypeName<T>());
        Platform::Runtime::Get().KeepAcrossScenes(obj);
        _sInstance.Reset(obj->AddComponent<T>());
        return _sInstance.Get();
    }

    // None when no copy could be handed out.
    TInstance* InstantiateTyped() {
        Platform::SceneObject* copy = AllocateFromPool();
        return copy ? copy->GetComponent<TInstance>() : nullptr;
    }
    using PrefabPool::Destroy;
    void Destroy(TInstance* instance) { ReturnToPool(instance ? instance->GetSceneObject() : nullptr); }

protected:
    virtual Platform::SceneObject* _pPrefab() = 0;

    // Here, not in the constructor, so the subclass's template can be asked for.
    void OnCreate() override {
        PrefabPool::OnCreate();
        Platform::SceneObject* prefab = _pPrefab();
        if (prefab == nullptr) return;
        _initType = EInitializeType::MANUAL;
        _prefabs.clear();
        _prefabs.push_back(PrefabInfo{Platform::Ref<Platform::SceneObject>(prefab), INIT_POOL_SIZE});
        _instanceName = prefab->Name() + " (Clone)";
        _isShuffleInstances = false;
        _isCreateOffline = false;
        _onInstantiateFailed = EInstantiateFailedPolicy::GROW_DOUBLE;
        _isGrowOk = true;
        Initialize();
    }

    static inline Platform::Ref<T> _sInstance;

private:
    static inline const bool sResetRegistered_ = Platform::ResetRegistry::Add([] { _sInstance.Reset(); });
};

}  // namespace VeltoEngine

#pragma once
// Pools: reusing objects and template copies instead of making and destroying them in play.
// Inactive copies of templates made ahead of time and handed out and taken back, so objects
// that come and go often are never made or destroyed while the game runs.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/pools/EInitializeType.h"
#include "core/pools/IObjectInstantiator.h"
#include "core/pools/ObjectPool.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

class PrefabPool : public Platform::Component, public VeltoEngine::IObjectInstantiator {
    // The settings and the record list are what scene files keep of a pool.
    PLATFORM_REFLECT(PrefabPool, Platform::Component,
                     f.Field("_initType", &PrefabPool::_initType);
                     f.Field("_prefabs", &PrefabPool::_prefabs);
                     f.Field("_instanceName", &PrefabPool::_instanceName);
                     f.Field("_isShuffleInstances", &PrefabPool::_isShuffleInstances);
                     f.Field("_isCreateOffline", &PrefabPool::_isCreateOffline);
                     f.Field("_isEnableDefaultInstanceStateSetting", &PrefabPool::_isEnableDefaultInstanceStateSetting);
                     f.Field("_instanceContainerOverride", &PrefabPool::_instanceContainerOverride);
                     f.Field("_onInstantiateFailed", &PrefabPool::_onInstantiateFailed);
                     f.Field("_isGrowOk", &PrefabPool::_isGrowOk);
                     f.Field("_isTrackUsage", &PrefabPool::_isTrackUsage);
                     f.Field("_instanceDatas", &PrefabPool::_instanceDatas));

public:
    // Implemented by components on the copies.
    class IPoolCallbacks {
    public:
        virtual ~IPoolCallbacks() = default;
        // Once, when the pool makes the copy (inactive, its creation hooks not yet run).
        virtual void OnInstantiated(PrefabPool* pool) = 0;
        virtual void OnAllocatedFromPool() = 0;
        virtual void OnReturnToPool() = 0;
    };

    struct PrefabInfo {
        Platform::Ref<Platform::SceneObject> _prefab;
        int _count = 0;
    };

    // One per copy. `_callbackComponents` is kept with the scene; `_callbacks` is worked out
    // from it on first use.
    struct InstanceData {
        Platform::Ref<Platform::SceneObject> _instance;
        Platform::Ref<Platform::SceneObject> _prefab;  // none when copied from another copy
        std::vector<Platform::Ref<Platform::Component>> _callbackComponents;

        std::vector<Platform::Ref<IPoolCallbacks>> _callbacks;
        bool _callbacksCached = false;

        // The callbacks, worked out on first use; entries that do not take part are logged and skipped.
        const std::vector<Platform::Ref<IPoolCallbacks>>& Callbacks();
    };

    struct UsageData {
        int _minFreeCount = 0;
        int _growCount = 0;
    };

    enum class EInstantiateFailedPolicy {
        FAIL = 0,
        USE_OLDEST = 1,
        GROW_BY_ONE = 2,
        GROW_BY_ORIG = 3,
        GROW_DOUBLE = 4,
    };

    PrefabPool();
    ~PrefabPool() override;

    // Settings, set in the editor or by the owner before initialisation.
    VeltoEngine::EInitializeType _initType = VeltoEngine::EInitializeType::MANUAL;
    Platform::Array<PrefabInfo> _prefabs;
    std::string _instanceName;
    bool _isShuffleInstances = false;
    bool _isCreateOffline = false;
    bool _isEnableDefaultInstanceStateSetting = true;
    Platform::Ref<Platform::SceneObject> _instanceContainerOverride;
    EInstantiateFailedPolicy _onInstantiateFailed = EInstantiateFailedPolicy::FAIL;
    bool _isGrowOk = false;
    bool _isTrackUsage = false;

    // Each takes the copy.
    Platform::Event<Platform::SceneObject*> _OnSetInstanceStateAllocated;
    Platform::Event<Platform::SceneObject*> _OnSetInstanceStateFree;
    Platform::Event<Platform::SceneObject*> _OnInstanceCreated;

    void Initialize();
    // Initialize only when the pool is set to be initialised by its owner.
    void SafeInitialize();

    // The copy becomes active before it is placed; its callbacks run after.
    Platform::SceneObject* AllocateFromPool(std::optional<Platform::Vector3> position = std::nullopt,
                                            std::optional<Platform::Quaternion> rotation = std::nullopt,
                                            Platform::Transform* parent = nullptr);
    // A handle, so a copy destroyed meanwhile reads as none.
    void ReturnToPool(const Platform::Ref<Platform::SceneObject>& instance);
    void ReturnAllToPool();
    void ReportUsage();

    // Outside play only, and only with `_isCreateOffline`.
    bool OfflineCreateInstances();
    bool OfflineDestroyInstances();

    bool _pIsInitialised() const { return _isInitialized; }
    int _pPoolSize() const;
    int _pActiveCount() const;
    bool _pCanGrow() const;
    bool _pCanReuseInstances() const override { return _onInstantiateFailed == EInstantiateFailedPolicy::USE_OLDEST; }

    Platform::Object* CreateInstance() override;
    void DestroyInstance(Platform::Object* inst) override;

    // Older names kept for callers; nothing is destroyed.
    Platform::SceneObject* Instantiate() { return AllocateFromPool(); }
    Platform::SceneObject* Instantiate(const Platform::Vector3& position, const Platform::Quaternion& rotation) {
        return AllocateFromPool(position, rotation);
    }
    void Destroy(Platform::SceneObject* instance) { ReturnToPool(instance); }
    void DestroyAllInstances() { ReturnAllToPool(); }

    // Working state, for inspection.
    const std::vector<InstanceData>& InstanceDatas() const { return _instanceDatas; }
    const UsageData* Usage() const { return _usageData.get(); }
    int OrigInstanceCount() const { return _origInstanceCount; }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

    std::vector<InstanceData> _instanceDatas;
    std::optional<std::unordered_map<int, int>> _instanceDataDict;  // copy's object id -> record index
    int _origInstanceCount = 0;
    int _growCloneInstanceIdx = 0;
    bool _isInitialized = false;
    class RecordPool;
    std::unique_ptr<RecordPool> _instancePool;
    std::unique_ptr<UsageData> _usageData;

private:
    std::string Tag() const;
    const Platform::Object* Context() const;
    Platform::Transform* Container() const;

    void CreateInstances();
    void FinalizeInstanceData();
    void CreateInstanceDataDict();
    bool MakeCopy(Platform::SceneObject* source, bool sourceIsTemplate);
    void SetInstanceStateFree(InstanceData& data);
    void SetInstanceStateAllocated(InstanceData& data);
    InstanceData* GetInstanceData(const Platform::SceneObject* instance);
    InstanceData* TakeFree();
    InstanceData* ReuseOldest();
    InstanceData* GrowAndReallocateInstance();
    void DropDestroyed(InstanceData* data);
    void ReserveRecords(std::size_t count);
    void DestroyCopies();

    int _nextRecordForPool = 0;  // the records join the underlying pool in list order
};

/*
 * Hands out pool copies as InstanceT components and tracks the live ones in a linked list whose
 * nodes belong to the instances. CreateInstance takes a copy from the pool, links it, gives it a
 * way back to the manager and remembers its pool; DestroyInstance undoes these steps and returns
 * the copy. Membership in _activeList is what makes an instance live. The pool must be set and the
 * manager initialised before the pool's state callbacks reach the hooks, and _initType decides
 * which event does the initialising. The two-argument form registers itself in a static slot
 * before that can happen.
 */
#pragma once
// A component base for managers of many like instances drawn from one pool of template copies.
// InstanceManager<InstanceT> is the manager; InstanceManager<T, InstanceT> adds one static
// instance per manager type; InstanceManager<>::IInstance<InstanceT> is what instances implement.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/pools/EInitializeType.h"
#include "core/seams/InitialisationTarget.h"
#include "core/pools/ObjectPool.h"
#include "core/pools/PrefabPool.h"
#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"

namespace VeltoEngine {

// Through it an instance can ask its manager to destroy it.
template <class T>
class IObjectDestroyer {
public:
    virtual ~IObjectDestroyer() = default;
    // The manager answers this with DestroyInstance, so the live check and the hooks apply here
    // too.
    virtual void DestroyObject(T* obj) = 0;
};

// Only declared; the specialisations for zero, one and two arguments supply the bodies, and any
// other number does not compile.
template <class... Ts>
class InstanceManager;

// Holds what does not depend on a manager's type, so an instance class can name its interface
// without naming its manager.
template <>
class InstanceManager<> {
public:
    static constexpr const char* LOG_TAG = "[InstanceManager] ";

    template <class InstanceT>
    class IInstance {
    public:
        virtual ~IInstance() = default;
        // The instance's own list link, holding itself.
        virtual LinkedListNode<InstanceT>* _pInstanceListNode() = 0;
        // Receives the manager on creation, and null on destruction before the copy goes back to
        // its pool.
        virtual void _pInstanceDestroyer(IObjectDestroyer<InstanceT>* destroyer) = 0;
        // Runs after the manager's own hook, when the instance is already listed and has its
        // destroyer.
        virtual void OnInstanceCreated() = 0;
        // Runs before the manager's own hook, while the instance is still listed.
        virtual void OnDestroyInstance() = 0;
    };
};

template <class InstanceT>
class InstanceManager<InstanceT> : public Platform::Component,
                                   public IObjectDestroyer<InstanceT>,
                                   public IInitialisationTarget {
public:
    using IInstance = InstanceManager<>::IInstance<InstanceT>;
    static constexpr const char* LOG_TAG = InstanceManager<>::LOG_TAG;

    // Set in the editor.
    EInitializeType _initType = EInitializeType::MANUAL;

    // The live instances, oldest first.
    const LinkedList<InstanceT>& _pInstances() const { return _activeList; }

    // Before initialisation this only stores the pool; afterwards the new pool is prepared at
    // once. Live instances keep their link to the old pool, whose subscriptions also stay.
    void SetPrefabPool(PrefabPool* newPrefabPool) {
        if (_prefabPool.Get() == newPrefabPool) return;
        _prefabPool.Reset(newPrefabPool);
        if (_isInitialized) {
            Platform::Log::Warning(std::string(LOG_TAG) + "SetPrefabPool: Reinitializing prefab pool", this);
            PreparePool();
        }
    }
    PrefabPool* _pPrefabPool() const { return _prefabPool.Get(); }
    bool _pIsInitialized() const { return _isInitialized; }

    // Open to MANUAL managers only. With another type the matching event does the work, and a call
    // here logs an error and changes nothing.
    void Initialize() {
        if (_initType != EInitializeType::MANUAL) {
            Platform::Log::Error(std::string(LOG_TAG) + "Initialize: Unexpected init type: " + VeltoEngine::ToString(_initType),
                                 this);
            return;
        }
        _Initialize();
    }

    void DestroyObject(InstanceT* inst) override { DestroyInstance(inst); }

    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    // Finishes within its start.
    void OnStartInitialising() override {
        // The state is INITIALISING while the hooks run. Managers of other init types go straight
        // on to FINISHED, so that state alone does not mean _isInitialized is true.
        _initState = InitialisationState::INITIALISING;
        if (_initType == EInitializeType::INIT_FACADE) _Initialize();
        _initState = InitialisationState::FINISHED;
    }
    InitialisationState OnUpdateInitialising() override { return _initState; }

protected:
    void OnCreate() override {
        Component::OnCreate();
        if (_initType == EInitializeType::AWAKE) _Initialize();
    }
    void OnFirstFrame() override {
        Component::OnFirstFrame();
        if (_initType == EInitializeType::START) _Initialize();
    }

    // Runs before the pool is prepared, so on the first run an override can still choose the pool
    // with SetPrefabPool.
    virtual void OnInitializeManager() {}
    // Runs last, with the pool prepared and _isInitialized already true.
    virtual void OnManagerInitialized() {}
    virtual void OnInstanceCreated(InstanceT* inst) {
        Platform::Log::Info(std::string(LOG_TAG) + "OnInstanceCreated: " + TextOf(inst), this);
    }
    virtual void OnDestroyInstance(InstanceT* inst) {
        Platform::Log::Info(std::string(LOG_TAG) + "OnDestroyInstance: " + TextOf(inst), this);
    }
    // Called through the pool's callback and not by CreateInstance. An override that leaves out
    // this body also leaves out the activation.
    virtual void OnSetInstanceStateAllocated(InstanceT* inst) {
        Platform::Log::Info(std::string(LOG_TAG) + "OnSetInstanceStateAllocated: " + TextOf(inst), this);
        inst->GetSceneObject()->SetActive(true);
    }
    virtual void OnSetInstanceStateFree(InstanceT* inst) {
        Platform::Log::Info(std::string(LOG_TAG) + "OnSetInstanceStateFree: " + TextOf(inst), this);
        inst->GetSceneObject()->SetActive(false);
    }

    const LinkedList<InstanceT>& _pInstanceList() const { return _activeList; }

    // None without a pool, when the pool has no copy to give, or when the copy has no InstanceT.
    InstanceT* CreateInstance() {
        Platform::Log::Info(std::string(LOG_TAG) + "CreateInstance", this);
        PrefabPool* pool = _prefabPool.Get();
        if (pool == nullptr) return nullptr;
        Platform::SceneObject* copy = pool->AllocateFromPool();
        if (copy == nullptr) return nullptr;
        InstanceT* inst = copy->GetComponent<InstanceT>();
        if (inst == nullptr) {
            Platform::Log::Error(std::string(LOG_TAG) + "CreateInstance: Copy has no " +
                                     Platform::DemangledTypeName(typeid(InstanceT), false) + ": " + copy->ToString(),
                                 this);
            // The copy was already allocated, so it must go back or the pool would go on counting
            // it as in use.
            pool->ReturnToPool(copy);
            return nullptr;
        }
        Platform::Log::Info(std::string(LOG_TAG) + "AllocateInstance: " + TextOf(inst), this);
        LinkedListNode<InstanceT>* node = inst->_pInstanceListNode();
        // A pool that hands out live copies gives back one that is still here: end its old life first.
        if (node->List() == &_activeList) {
            // The node must leave the list before it is added again below. The copy is not
            // returned to the pool, since it has just been allocated for its new life, and it then
            // counts as the newest instance.
            inst->OnDestroyInstance();
            OnDestroyInstance(inst);
            _activeList.Remove(node);
        } else if (node->List() != nullptr) {
            // A node can sit in one list only, so an instance held by another list is refused.
            Platform::Log::Error(std::string(LOG_TAG) + "CreateInstance: Instance is live elsewhere: " + TextOf(inst),
                                 this);
            pool->ReturnToPool(copy);
            return nullptr;
        }
        // Linked, given its destroyer and matched to its pool before any hook runs, so the hooks
        // see a complete live instance.
        _activeList.AddLast(node);
        inst->_pInstanceDestroyer(this);
        // Remembers the maker, because SetPrefabPool may change the current pool while this
        // instance lives. A reused copy overwrites its old entry.
        _instancePools[inst].Reset(pool);
        OnInstanceCreated(inst);
        inst->OnInstanceCreated();
        return inst;
    }

    void DestroyInstance(InstanceT* inst) {
        // The null test must come first, since the second half reads the instance. A second call
        // for the same instance finds it unlinked and stops here.
        if (inst == nullptr || inst->_pInstanceListNode()->List() != &_activeList) {
            Platform::Log::Error(std::string(LOG_TAG) + "DestroyInstance: Not a live instance: " + TextOf(inst), this);
            return;
        }
        Platform::Log::Info(std::string(LOG_TAG) + "DestroyInstance: " + TextOf(inst), this);
        // The hooks run in the reverse order of creation, the instance first and the manager
        // second.
        inst->OnDestroyInstance();
        OnDestroyInstance(inst);
        // The hooks may have given it back already.
        if (inst->_pInstanceListNode()->List() != &_activeList) return;
        _activeList.Remove(inst->_pInstanceListNode());
        inst->_pInstanceDestroyer(nullptr);
        Platform::Log::Info(std::string(LOG_TAG) + "FreeInstance: " + TextOf(inst), this);
        // Back to the pool that made it, which may no longer be the current one.
        PrefabPool* pool = _prefabPool.Get();
        // Falls back to the current pool when no entry exists. The entry is erased so that the map
        // holds no key for an instance that is no longer live.
        if (auto it = _instancePools.find(inst); it != _instancePools.end()) {
            pool = it->second.Get();
            _instancePools.erase(it);
        }
        if (pool != nullptr) pool->ReturnToPool(inst->GetSceneObject());
    }

    void DestroyAllInstances() {
        Platform::Log::Info(std::string(LOG_TAG) + "DestroyAllInstances", this);
        for (InstanceT* inst : _activeList) DestroyInstance(inst);
    }

    Platform::Ref<PrefabPool> _prefabPool;
    bool _isInitialized = false;
    // Links nodes that live inside the instances.
    LinkedList<InstanceT> _activeList;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;

private:
    // An instance the platform no longer counts as alive gives an empty text, and its ToString is
    // not called.
    static std::string TextOf(const InstanceT* inst) {
        return Platform::IsAlive(Platform::AsObject(inst)) ? inst->ToString() : std::string();
    }

    // The flag is set only after the pool is prepared, so a SetPrefabPool call in the first hook
    // does not prepare it twice. Running again is allowed, with a warning.
    void _Initialize() {
        if (_isInitialized) Platform::Log::Warning(std::string(LOG_TAG) + "_Initialize: Reinitializing", this);
        OnInitializeManager();
        PreparePool();
        _isInitialized = true;
        OnManagerInitialized();
    }

    // Each pool is followed once, however often it is prepared.
    void PreparePool() {
        PrefabPool* pool = _prefabPool.Get();
        if (pool == nullptr) return;
        bool subscribed = false;
        // Without this check a second initialisation would subscribe again and run each state hook
        // twice for one change.
        for (const auto& p : _subscribedPools) subscribed = subscribed || p.Get() == pool;
        if (!subscribed) {
            _subscribedPools.emplace_back(pool);
            // Subscribed before SafeInitialize, so that state changes raised during it already
            // reach the hooks.
            pool->_OnSetInstanceStateAllocated.Add(
                Platform::Callback<void(Platform::SceneObject*)>(this, &InstanceManager::HandleAllocated));
            pool->_OnSetInstanceStateFree.Add(
                Platform::Callback<void(Platform::SceneObject*)>(this, &InstanceManager::HandleFree));
        }
        pool->SafeInitialize();
    }

    // The pool deals in scene objects, so the component is looked up here. A copy without one is
    // passed over; CreateInstance is where that gets reported.
    void HandleAllocated(Platform::SceneObject* copy) {
        if (InstanceT* inst = copy ? copy->GetComponent<InstanceT>() : nullptr) OnSetInstanceStateAllocated(inst);
    }
    void HandleFree(Platform::SceneObject* copy) {
        if (InstanceT* inst = copy ? copy->GetComponent<InstanceT>() : nullptr) OnSetInstanceStateFree(inst);
    }

    std::vector<Platform::Ref<PrefabPool>> _subscribedPools;
    std::unordered_map<const InstanceT*, Platform::Ref<PrefabPool>> _instancePools;
};

// One manager of each type; a second one removes its own object.
template <class T, class InstanceT>
class InstanceManager<T, InstanceT> : public InstanceManager<InstanceT> {
public:
    static T* _pInstance() {
        (void)sResetRegistered_;  // a template's static is only made when used
        return _sInstance.Get();
    }

protected:
    void OnCreate() override {
        (void)sResetRegistered_;
        // Returns without the base call, so a second manager does not run its AWAKE
        // initialisation.
        if (T* existing = _sInstance.Get(); existing != nullptr && existing != this) {
            Platform::Runtime::Get().Destroy(this->GetSceneObject());
            return;
        }
        // Filled before the base call, which may initialise at once, so hooks run from there
        // already find the manager through _pInstance.
        _sInstance.Reset(static_cast<T*>(this));
        InstanceManager<InstanceT>::OnCreate();
    }
    void OnDestroy() override {
        // Only the registered manager empties the slot; when a rejected second one goes away, the
        // first stays reachable.
        if (_sInstance.Raw() == static_cast<T*>(this)) _sInstance.Reset();
        InstanceManager<InstanceT>::OnDestroy();
    }

private:
    // One slot for each manager type, since each instantiation of the template has its own static.
    static inline Platform::Ref<T> _sInstance;
    static inline const bool sResetRegistered_ = Platform::ResetRegistry::Add([] { _sInstance.Reset(); });
};

}  // namespace VeltoEngine

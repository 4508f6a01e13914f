/*
 * Keeps ready-made copies of templates and lends them out. Each copy has a record in a vector;
 * RecordPool holds raw pointers to those records and moves them between its free and active lists,
 * while a dictionary maps a copy's instance ID to its record's index. Initialize makes the copies,
 * or adopts those made offline, and then builds the pool over the records. A request goes through
 * TakeFree and, when nothing is free, the failure policy; a return looks up the record, runs
 * callbacks and frees it. Because of the pointers and indices, records must not be reordered or
 * removed while the pool exists, and their storage may move only through ReserveRecords.
 */
#include "core/pools/PrefabPool.h"

#include <algorithm>
#include <utility>

#include "core/data/CollectionExtensions.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Instantiate.h"
#include "platform/reflection/Registry.h"

using Platform::Log;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Transform;

PLATFORM_REGISTER_ENUM(VeltoEngine::EInitializeType, AWAKE, START, MANUAL, INIT_FACADE);
PLATFORM_REGISTER_ENUM(PrefabPool::EInstantiateFailedPolicy, FAIL, USE_OLDEST, GROW_BY_ONE, GROW_BY_ORIG, GROW_DOUBLE);
PLATFORM_REGISTER(PrefabPool::PrefabInfo, void, f.Field("_prefab", &Self::_prefab); f.Field("_count", &Self::_count));
// The cached callback interfaces are not registered; Callbacks() rebuilds them from the components
// when a record comes without them.
PLATFORM_REGISTER(PrefabPool::InstanceData, void, f.Field("_instance", &Self::_instance);
                  f.Field("_prefab", &Self::_prefab); f.Field("_callbackComponents", &Self::_callbackComponents));

// The underlying pool over the records. Records live in `_instanceDatas`; when that list must
// grow its storage, the links are moved over to the new storage here.
class PrefabPool::RecordPool : public VeltoEngine::ObjectPool<InstanceData> {
public:
    using ObjectPool::ObjectPool;

    // Keeps each link on the same index: a link to record 3 of the old storage points to record 3
    // of the new one. The old storage must still exist while this runs, since the index is worked
    // out from its addresses.
    void Rebase(const InstanceData* oldBase, InstanceData* newBase) {
        for (auto* list : {&_freeList, &_activeList})
            for (ListNode* n = list->First(); n != nullptr; n = n->Next())
                n->Value(newBase + (n->Value() - oldBase));
    }
};

namespace {

std::string TextOf(const Platform::Object* o) { return Platform::IsAlive(o) ? o->ToString() : std::string(); }

// Last to first, skipping callbacks whose component has gone.
template <class F>
void CallBackwards(PrefabPool::InstanceData& data, F&& fn) {
    const auto& callbacks = data.Callbacks();
    // The test comes before the decrement, so three callbacks are visited as 2, 1, 0, and an empty
    // list never wraps the unsigned index.
    for (std::size_t i = callbacks.size(); i-- > 0;)
        if (PrefabPool::IPoolCallbacks* cb = callbacks[i].Get()) fn(*cb);
}

}  // namespace

// Builds the interface list on first use, for records that did not get it in MakeCopy. The flag is
// set before the work, so a bad component is reported once per record, not on every call. A
// component that has gone also fails the cast and is reported with an empty name.
const std::vector<Ref<PrefabPool::IPoolCallbacks>>& PrefabPool::InstanceData::Callbacks() {
    if (_callbacksCached) return _callbacks;
    _callbacksCached = true;
    _callbacks.clear();
    for (std::size_t i = 0; i < _callbackComponents.size(); ++i) {
        Platform::Component* c = _callbackComponents[i].Get();
        auto* cb = dynamic_cast<IPoolCallbacks*>(c);
        if (cb == nullptr) {
            Log::Error("[PrefabPool] InstanceData.CheckCacheCallbacks: Component[" + std::to_string(i) + "]: '" +
                       TextOf(c) + "' does not inherit IPoolComponents interface");
            continue;
        }
        _callbacks.emplace_back(cb);
    }
    return _callbacks;
}

// The constructor and destructor are defined here because RecordPool is a complete type only from
// this point on, which destroying the pointer to it needs.
PrefabPool::PrefabPool() = default;
PrefabPool::~PrefabPool() = default;

std::string PrefabPool::Tag() const { return "[PrefabPool:" + Name() + "] "; }
const Platform::Object* PrefabPool::Context() const { return GetSceneObject(); }

Transform* PrefabPool::Container() const {
    if (SceneObject* c = _instanceContainerOverride.Get()) return c->GetTransform();
    return GetTransform();
}

void PrefabPool::OnCreate() {
    Component::OnCreate();
    if (_initType == VeltoEngine::EInitializeType::AWAKE) Initialize();
}

void PrefabPool::OnFirstFrame() {
    Component::OnFirstFrame();
    if (_initType == VeltoEngine::EInitializeType::START) Initialize();
}

// Acts only in MANUAL mode; in the other modes a call is ignored. Repeated calls are harmless
// because Initialize returns once it has run.
void PrefabPool::SafeInitialize() {
    if (_initType == VeltoEngine::EInitializeType::MANUAL) Initialize();
}

void PrefabPool::Initialize() {
    if (_isInitialized) return;
    if (_isCreateOffline) {
        Log::Info(Tag() + "InitOfflineInstances", Context());
        // The copies already exist, so only the original count, the growth position and the ID
        // lookup are set up.
        FinalizeInstanceData();
    } else {
        CreateInstances();
    }
    // Counts the records given to the pool so far. It must restart with each new pool, which asks
    // for its records from index 0.
    _nextRecordForPool = 0;
    _instancePool = std::make_unique<RecordPool>(
        static_cast<int>(_instanceDatas.size()),
        [this]() -> InstanceData* {
            // Runs once per link, during construction and again on growth. With 16 initial records
            // the counter stops at 16, so the first growth picks up the appended records from
            // index 16. It counts records, not pool size, so dropped records do not upset it.
            if (_nextRecordForPool >= static_cast<int>(_instanceDatas.size())) return nullptr;
            return &_instanceDatas[static_cast<std::size_t>(_nextRecordForPool++)];
        },
        nullptr);
    if (_isTrackUsage) {
        _usageData = std::make_unique<UsageData>();
        _usageData->_minFreeCount = _instancePool->FreeCount();
        _usageData->_growCount = 0;
    }
    _isInitialized = true;
}

void PrefabPool::CreateInstances() {
    Log::Info(Tag() + "CreateInstances", Context());
    _instanceDatas.clear();
    // Without a dictionary, MakeCopy enters no indices; they would be wrong after the shuffle.
    // FinalizeInstanceData builds the lookup once the order is settled.
    _instanceDataDict.reset();
    for (const PrefabInfo& info : _prefabs) {
        SceneObject* prefab = info._prefab.Get();
        if (prefab == nullptr) continue;
        for (int i = 0; i < info._count; ++i) {
            if (!MakeCopy(prefab, true)) {
                Log::Warning(Tag() + "Failed to instantiate instance from source '" + prefab->Name() + "'", Context());
                // Gives up on this template's remaining copies but goes on with the next template.
                break;
            }
        }
    }
    if (_isShuffleInstances) Extensions::Shuffle(_instanceDatas);
    FinalizeInstanceData();
}

void PrefabPool::FinalizeInstanceData() {
    Log::Info(Tag() + "FinalizeInstanceData", Context());
    // Marks off the initial records at the front of the vector, which are the sources that growth
    // copies from.
    _origInstanceCount = static_cast<int>(_instanceDatas.size());
    _growCloneInstanceIdx = 0;
    CreateInstanceDataDict();
}

void PrefabPool::CreateInstanceDataDict() {
    Log::Info(Tag() + "CreateInstanceDataDict", Context());
    _instanceDataDict.emplace();
    _instanceDataDict->reserve(_instanceDatas.size());
    // A record whose instance has gone gets no entry but still keeps its index.
    for (std::size_t i = 0; i < _instanceDatas.size(); ++i)
        if (SceneObject* o = _instanceDatas[i]._instance.Get()) (*_instanceDataDict)[o->GetInstanceID()] = static_cast<int>(i);
}

// Makes one copy, prepares it as free and appends its record. The caller must have room reserved
// if a pool already points into the vector, as push_back could otherwise move the storage under
// it.
bool PrefabPool::MakeCopy(SceneObject* source, bool sourceIsTemplate) {
    // Copies are born inactive, so none of their components run before the copy is handed out.
    const bool deactivated = sourceIsTemplate && source->ActiveSelf();
    if (deactivated) source->SetActive(false);
    SceneObject* copy = Platform::Instantiate(source, Container());
    // Restored before the null check, so a failed copy does not leave the template switched off.
    if (deactivated) source->SetActive(true);
    if (copy == nullptr) return false;

    InstanceData data;
    data._instance.Reset(copy);
    if (sourceIsTemplate) data._prefab.Reset(source);
    if (!_instanceName.empty()) copy->SetName(_instanceName);
    // Raised before the components are scanned, so callback components added by a handler are
    // found too.
    _OnInstanceCreated.Raise(copy);

    for (Platform::Component* c : copy->Components()) {
        if (auto* cb = dynamic_cast<IPoolCallbacks*>(c)) {
            data._callbackComponents.emplace_back(c);
            data._callbacks.emplace_back(cb);
        }
    }
    data._callbacksCached = true;
    // The record is not in the vector yet, so a callback cannot look this copy up through
    // GetInstanceData.
    CallBackwards(data, [this](IPoolCallbacks& cb) { cb.OnInstantiated(this); });
    SetInstanceStateFree(data);

    _instanceDatas.push_back(std::move(data));
    // The dictionary exists here only during growth; in the initial creation it is built
    // afterwards.
    if (_instanceDataDict) (*_instanceDataDict)[copy->GetInstanceID()] = static_cast<int>(_instanceDatas.size() - 1);
    return true;
}

// The event is raised even when the default handling is off, so handlers can then do the whole
// switch themselves. The same holds for the allocated state below.
void PrefabPool::SetInstanceStateFree(InstanceData& data) {
    SceneObject* copy = data._instance.Get();
    if (copy == nullptr) return;
    if (_isEnableDefaultInstanceStateSetting) {
        copy->SetActive(false);
        copy->GetTransform()->SetParent(Container(), false);
        copy->GetTransform()->SetLocalPosition(Platform::Vector3::Zero());
    }
    _OnSetInstanceStateFree.Raise(copy);
}

void PrefabPool::SetInstanceStateAllocated(InstanceData& data) {
    SceneObject* copy = data._instance.Get();
    if (copy == nullptr) return;
    if (_isEnableDefaultInstanceStateSetting) copy->SetActive(true);
    _OnSetInstanceStateAllocated.Raise(copy);
}

// A copy destroyed from outside (its parent went with a scene) leaves the pool without any call
// into it: freed, it sits at the free tail, where shrinking by one takes exactly it.
void PrefabPool::DropDestroyed(InstanceData* data) {
    // The record must be active, or Free ignores it and the shrink takes some other item. Its slot
    // in the vector stays, so dropping record 2 of 5 leaves records 3 and 4 at their indices.
    Log::Warning(Tag() + "Dropping the record of a destroyed instance", Context());
    _instancePool->Free(data);
    _instancePool->Size(_instancePool->Size() - 1);
    const int index = static_cast<int>(data - _instanceDatas.data());
    if (_instanceDataDict) {
        // Searched by index, because the destroyed object can no longer be asked for its ID.
        for (auto it = _instanceDataDict->begin(); it != _instanceDataDict->end(); ++it) {
            if (it->second == index) {
                _instanceDataDict->erase(it);
                break;
            }
        }
    }
    data->_instance.Reset();
}

// Skips destroyed copies. The loop ends because each one dropped makes the pool smaller; null
// means that no live copy is free.
PrefabPool::InstanceData* PrefabPool::TakeFree() {
    for (;;) {
        InstanceData* data = _instancePool->Allocate();
        if (data == nullptr) return nullptr;
        if (!data->_instance) {
            DropDestroyed(data);
            continue;
        }
        // Taken after the allocation, so it records the lowest number of free copies seen.
        if (_usageData) _usageData->_minFreeCount = std::min(_usageData->_minFreeCount, _instancePool->FreeCount());
        SetInstanceStateAllocated(*data);
        return data;
    }
}

// Needs an empty free list, which TakeFree returning null has just established: the record freed
// is then the very one Allocate returns, now at the active tail. With A, B, C active, A is reused
// and the order becomes B, C, A. Null means no live copy was active.
PrefabPool::InstanceData* PrefabPool::ReuseOldest() {
    while (_instancePool->ActiveCount() > 0) {
        _instancePool->FreeOldest(1);
        InstanceData* data = _instancePool->Allocate();
        if (!data->_instance) {
            DropDestroyed(data);
            continue;
        }
        // Taken over where it is: no return callbacks, no free state.
        SetInstanceStateAllocated(*data);
        return data;
    }
    return nullptr;
}

// The copy is activated in TakeFree or ReuseOldest, before it is placed. Code that relies on the
// requested position, rotation or parent belongs in OnAllocatedFromPool, which runs last.
Platform::SceneObject* PrefabPool::AllocateFromPool(std::optional<Platform::Vector3> position,
                                                    std::optional<Platform::Quaternion> rotation, Transform* parent) {
    if (!_isInitialized) {
        Log::Error(Tag() + "Not initialized", Context());
        return nullptr;
    }
    InstanceData* data = TakeFree();
    if (data == nullptr) {
        switch (_onInstantiateFailed) {
            case EInstantiateFailedPolicy::FAIL: return nullptr;
            case EInstantiateFailedPolicy::USE_OLDEST: data = ReuseOldest(); break;
            case EInstantiateFailedPolicy::GROW_BY_ONE:
            case EInstantiateFailedPolicy::GROW_BY_ORIG:
            case EInstantiateFailedPolicy::GROW_DOUBLE: data = GrowAndReallocateInstance(); break;
        }
        if (data == nullptr) return nullptr;
    }
    SceneObject* copy = data->_instance.Get();
    Transform* t = copy->GetTransform();
    if (position) t->SetPosition(*position);
    if (rotation) t->SetRotation(*rotation);
    if (parent != nullptr) {
        // Saved and written back because re-parenting may change the local scale.
        const Platform::Vector3 scale = t->LocalScale();
        t->SetParent(parent, true);
        t->SetLocalScale(scale);
    }
    CallBackwards(*data, [](IPoolCallbacks& cb) { cb.OnAllocatedFromPool(); });
    return copy;
}

// Makes room without breaking the pool's pointers; pointers and references to records held
// elsewhere become invalid. Storage at least doubles: from a capacity of 16, a request for 17
// gives 32 and a request for 40 gives 40.
void PrefabPool::ReserveRecords(std::size_t count) {
    if (count <= _instanceDatas.capacity()) return;
    std::vector<InstanceData> grown;
    grown.reserve(std::max(count, _instanceDatas.capacity() * 2));
    for (InstanceData& d : _instanceDatas) grown.push_back(std::move(d));
    // Must come before the swap, while each vector still holds the storage its name says. After
    // the swap the old storage is in the local vector and is freed on return.
    if (_instancePool) _instancePool->Rebase(_instanceDatas.data(), grown.data());
    _instanceDatas.swap(grown);
}

// Appends copies, lets the pool take in their records and returns one of them allocated. Doubling
// goes by the pool's current size, so a pool of 16 that has dropped one record grows by 15.
PrefabPool::InstanceData* PrefabPool::GrowAndReallocateInstance() {
    Log::Info(Tag() + "GrowAndReallocateInstance", Context());
    int toAdd = 0;
    switch (_onInstantiateFailed) {
        case EInstantiateFailedPolicy::GROW_BY_ONE: toAdd = 1; break;
        case EInstantiateFailedPolicy::GROW_BY_ORIG: toAdd = _origInstanceCount; break;
        case EInstantiateFailedPolicy::GROW_DOUBLE: toAdd = _instancePool->Size(); break;
        default: break;
    }
    // Growth copies the initial records; a pool that started without any has nothing to copy.
    if (toAdd <= 0 || _origInstanceCount <= 0) return nullptr;

    // Reserved for the whole batch up front, so the appends in MakeCopy move nothing and both the
    // pool's pointers and the reference to the source record stay valid.
    ReserveRecords(_instanceDatas.size() + static_cast<std::size_t>(toAdd));
    int added = 0;
    bool failed = false;
    for (; added < toAdd; ++added) {
        const InstanceData& src = _instanceDatas[static_cast<std::size_t>(_growCloneInstanceIdx)];
        SceneObject* prefab = src._prefab.Get();
        // The template is preferred; an initial copy serves as the source when its record has no
        // live template.
        SceneObject* source = prefab != nullptr ? prefab : src._instance.Get();
        if (source == nullptr || !MakeCopy(source, prefab != nullptr)) {
            Log::Warning(Tag() + "Failed to instantiate source '" + (source ? source->Name() : std::string()) + "'",
                         Context());
            failed = true;
            break;
        }
        // Cycles through the initial records and keeps its place between growths. With three of
        // them the sources run 0, 1, 2, 0, so growing by one still takes each in turn.
        if (++_growCloneInstanceIdx >= _origInstanceCount) _growCloneInstanceIdx = 0;
    }
    // Copies made before a failure still join the pool rather than sit outside it.
    if (added > 0) _instancePool->Size(_instancePool->Size() + added);
    // This request gets nothing; the copies that did join are free for later requests.
    if (failed) return nullptr;

    if (_usageData) {
        ++_usageData->_growCount;
        if (!_isGrowOk)
            Log::Warning(Tag() + "- Has grown " + std::to_string(_usageData->_growCount) +
                             " times; currSize=" + std::to_string(_instancePool->Size()) +
                             ", origSize=" + std::to_string(_origInstanceCount),
                         Context());
    }
    Log::Error("Pool size increased: " + Name(), Context());
    return TakeFree();
}

PrefabPool::InstanceData* PrefabPool::GetInstanceData(const SceneObject* instance) {
    if (!_instanceDataDict) {
        Log::Error("[PrefabPool] GetInstanceData: No instance data dict", Context());
        return nullptr;
    }
    if (!Platform::IsAlive(instance)) return nullptr;
    auto it = _instanceDataDict->find(instance->GetInstanceID());
    if (it == _instanceDataDict->end()) return nullptr;
    InstanceData& data = _instanceDatas[static_cast<std::size_t>(it->second)];
    // The ID alone is not enough: the record must still hold this very object.
    return data._instance.Get() == instance ? &data : nullptr;
}

// The callbacks run while the copy is still in its allocated state. The record is freed last, so
// an allocation made by a callback does not find it in the free list.
void PrefabPool::ReturnToPool(const Ref<SceneObject>& instance) {
    InstanceData* data = GetInstanceData(instance.Get());
    if (data == nullptr) {
        Log::Error("[PrefabPool] ReturnToPool: Unexpected instance: " + TextOf(instance.Get()), Context());
        return;
    }
    CallBackwards(*data, [](IPoolCallbacks& cb) { cb.OnReturnToPool(); });
    SetInstanceStateFree(*data);
    // Copies made offline can be looked up before any pool exists.
    if (_instancePool) _instancePool->Free(data);
}

void PrefabPool::ReturnAllToPool() {
    if (!_isInitialized) return;
    // Destroyed copies go first, so the later passes meet live ones. Dropping unlinks the current
    // item, which the list's iterator allows because it has already read the next.
    for (InstanceData* data : _instancePool->ActiveObjects())
        if (!data->_instance) DropDestroyed(data);
    // Each step finishes for the whole set before the next begins, so a callback sees the other
    // copies not yet deactivated by this call.
    for (InstanceData* data : _instancePool->ActiveObjects())
        CallBackwards(*data, [](IPoolCallbacks& cb) { cb.OnReturnToPool(); });
    for (InstanceData* data : _instancePool->ActiveObjects()) SetInstanceStateFree(*data);
    _instancePool->FreeAll();
}

// Needs usage tracking to be on. With 16 original copies, a size of 32 reports growth; a size of
// 16 reports full use if the lowest free count was 0, and 5 unused copies if it was 5.
void PrefabPool::ReportUsage() {
    if (!_usageData || _instanceDatas.empty()) return;
    const int size = _instancePool ? _instancePool->Size() : static_cast<int>(_instanceDatas.size());
    if (size > _origInstanceCount) {
        Log::Info(Tag() + "- Has grown " + std::to_string(_usageData->_growCount) + " times; currSize=" +
                      std::to_string(size) + ", origSize=" + std::to_string(_origInstanceCount),
                  Context());
    } else if (_usageData->_minFreeCount <= 0) {
        Log::Info(Tag() + "- Has Used ALL Allocations, Consider Raising", Context());
    } else {
        Log::Info(Tag() + "- Has NOT Used Some Allocations: " + std::to_string(_usageData->_minFreeCount), Context());
    }
}

bool PrefabPool::OfflineCreateInstances() {
    if (Platform::Runtime::Get().IsPlaying()) {
        Log::Error(Tag() + "Offline create not allowed when playing", Context());
        return false;
    }
    if (!_isCreateOffline) {
        Log::Error(Tag() + "Offline create not allowed by settings", Context());
        return false;
    }
    // Making them again must not leave the earlier set behind in the scene.
    DestroyCopies();
    // Makes the records but no pool; Initialize later builds the pool over them.
    CreateInstances();
    return true;
}

bool PrefabPool::OfflineDestroyInstances() {
    if (Platform::Runtime::Get().IsPlaying()) {
        Log::Error(Tag() + "Offline destroy not allowed when playing", Context());
        return false;
    }
    if (!_isCreateOffline) {
        Log::Error(Tag() + "Offline destroy not allowed by settings", Context());
        return false;
    }
    DestroyCopies();
    return true;
}

// Returns the component to its state before initialisation, so Initialize can run again.
// Destroying the pool releases its links without touching the records.
void PrefabPool::DestroyCopies() {
    for (InstanceData& d : _instanceDatas)
        if (SceneObject* o = d._instance.Get()) Platform::Runtime::Get().Destroy(o, true);
    // A pool initialised outside play holds the records being dropped: it goes with them.
    _instancePool.reset();
    _usageData.reset();
    _isInitialized = false;
    _instanceDatas.clear();
    _instanceDataDict.reset();
}

// Before a pool exists this counts the records; afterwards it leaves out those dropped because
// their copy was destroyed.
int PrefabPool::_pPoolSize() const {
    return _instancePool ? _instancePool->Size() : static_cast<int>(_instanceDatas.size());
}
int PrefabPool::_pActiveCount() const { return _instancePool ? _instancePool->ActiveCount() : 0; }
// Tells only what the policy allows: a pool that started without records still cannot grow.
bool PrefabPool::_pCanGrow() const {
    return _onInstantiateFailed == EInstantiateFailedPolicy::GROW_BY_ONE ||
           _onInstantiateFailed == EInstantiateFailedPolicy::GROW_BY_ORIG ||
           _onInstantiateFailed == EInstantiateFailedPolicy::GROW_DOUBLE;
}

Platform::Object* PrefabPool::CreateInstance() { return AllocateFromPool(); }
// Anything that is not a SceneObject becomes null in the cast, and ReturnToPool reports it as
// unexpected.
void PrefabPool::DestroyInstance(Platform::Object* inst) {
    ReturnToPool(dynamic_cast<SceneObject*>(inst));
}

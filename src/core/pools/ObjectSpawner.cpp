/*
 * Resolves the scene objects set on the spawner to interfaces in OnCreate and creates the record
 * list; until both an instantiator and that list exist, the spawn and despawn calls do nothing
 * beyond an optional warning. A spawn asks the instantiator for an object, records it, places it,
 * then tells the owner, the object and the caller's callback in that order. A despawn tells the
 * object before the owner, then hands the object back to the instantiator. Callbacks may call into
 * the spawner again, so announcements work on copies of records, not on pointers into the list.
 */
#include "core/pools/ObjectSpawner.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

using Platform::Log;
using Platform::SceneObject;
using Platform::Vector3;

// The resolved interface references are not registered, since OnCreate finds them again from these
// fields.
PLATFORM_REGISTER(VeltoEngine::ObjectSpawner, Platform::Component, f.Field("_owner", &Self::_owner);
                  f.Field("_objectInstantiator", &Self::_objectInstantiator);
                  f.Field("_objectContainer", &Self::_objectContainer);
                  f.Field("_defaultSpawnPoints", &Self::_defaultSpawnPoints);
                  f.Field("_isFailedSpawnError", &Self::_isFailedSpawnError));

namespace VeltoEngine {

namespace {
template <class I>
I* FindOn(SceneObject* obj) {
    return obj ? obj->GetComponent<I>() : nullptr;
}
}  // namespace

// The owner and the spawn points are optional: an unset one passes silently, and only one lacking
// the interface is an error. An unset instantiator is an error as well, because nothing can be
// spawned without it.
void ObjectSpawner::OnCreate() {
    Component::OnCreate();
    const Platform::Object* context = GetSceneObject();
    if (_owner) {
        _ownerInt.Reset(FindOn<IOwner>(_owner.Get()));
        if (!_ownerInt) Log::Error("[ObjectSpawner] Bad owner", context);
    }
    if (_objectInstantiator) {
        _objectInstantiatorInt.Reset(FindOn<IObjectInstantiator>(_objectInstantiator.Get()));
        if (!_objectInstantiatorInt) Log::Error("[ObjectSpawner] Bad object instantiator", context);
    } else {
        Log::Error("[ObjectSpawner] No object instantiator", context);
    }
    if (_defaultSpawnPoints) {
        _defaultSpawnPointsInt.Reset(FindOn<ISpawnPoints>(_defaultSpawnPoints.Get()));
        if (!_defaultSpawnPointsInt) Log::Error("[ObjectSpawner] Bad spawn points", context);
    }
    _objects.emplace();
    // FindRecord searches linearly, so spawns pay for it only when the instantiator says it can
    // reuse instances.
    if (IObjectInstantiator* inst = _objectInstantiatorInt.Get()) _isCheckRespawn = inst->_pCanReuseInstances();
}

void ObjectSpawner::OnFrame() {
    Component::OnFrame();
    if (!_objects) return;
    // Objects destroyed elsewhere leave an empty reference; their records go without a despawn
    // notice.
    std::erase_if(*_objects, [](const ObjectData& d) { return !d._gameObject; });
}

// The result points into the vector, so it lasts only until a record is added or erased.
ObjectSpawner::ObjectData* ObjectSpawner::FindRecord(const SceneObject* obj) {
    if (!_objects || obj == nullptr) return nullptr;
    for (ObjectData& d : *_objects)
        if (d._gameObject.Get() == obj) return &d;
    return nullptr;
}

// Pass a copy, not a reference into the list, because the callbacks may change the list. The
// spawner link is cleared after OnDespawn, so the object can still ask for its spawner inside that
// call.
void ObjectSpawner::AnnounceDespawn(const ObjectData& data) {
    SceneObject* obj = data._gameObject.Get();
    if (obj == nullptr) return;
    if (ISpawnObject* so = data._spawnObject.Get()) {
        so->OnDespawn();
        so->_pSpawner(nullptr);
    }
    if (IOwner* owner = _ownerInt.Get()) owner->OnDespawn(obj);
}

SceneObject* ObjectSpawner::Spawn(const Vector3& spawnPos, const OnSpawnedFn& onSpawned) {
    IObjectInstantiator* instantiator = _objectInstantiatorInt.Get();
    auto* obj = instantiator ? dynamic_cast<SceneObject*>(instantiator->CreateInstance()) : nullptr;
    if (obj == nullptr) {
        if (_isFailedSpawnError) Log::Warning("[ObjectSpawner] Failed to instantiate object", GetSceneObject());
        return nullptr;
    }
    Platform::Ref<ISpawnObject> spawnObject;
    if (ObjectData* record = _isCheckRespawn ? FindRecord(obj) : nullptr) {
        // Handed back while still spawned: it ends its old spawn before the new one.
        spawnObject = record->_spawnObject;
        AnnounceDespawn(ObjectData(*record));
    } else {
        spawnObject.Reset(obj->GetComponent<ISpawnObject>());
        _objects->push_back(ObjectData{Platform::Ref<SceneObject>(obj), spawnObject});
    }
    if (SceneObject* container = _objectContainer.Get()) obj->GetTransform()->SetParent(container->GetTransform(), true);
    // Set after the parent, so re-parenting cannot disturb it, and before activation, so an
    // inactive object wakes at its spawn position.
    obj->GetTransform()->SetPosition(spawnPos);
    obj->SetActive(true);

    if (IOwner* owner = _ownerInt.Get()) owner->OnSpawned(obj);
    if (ISpawnObject* so = spawnObject.Get()) {
        so->_pSpawner(this);
        so->OnSpawned();
    }
    if (onSpawned) onSpawned(obj);
    return obj;
}

SceneObject* ObjectSpawner::SpawnObject(const Vector3& spawnPos) {
    if (!IsUsable()) {
        if (_isFailedSpawnError) Log::Warning("[ObjectSpawner] Cannot spawn objects", GetSceneObject());
        return nullptr;
    }
    return Spawn(spawnPos, nullptr);
}

void ObjectSpawner::SpawnObjects(int count, const Vector3& spawnPos, const OnSpawnedFn& onSpawned) {
    if (!IsUsable()) {
        if (_isFailedSpawnError) Log::Warning("[ObjectSpawner] Cannot spawn objects", GetSceneObject());
        return;
    }
    for (int i = 0; i < count; ++i) Spawn(spawnPos, onSpawned);
}

void ObjectSpawner::SpawnObjects(int count, ISpawnPoints* spawnPoints, const OnSpawnedFn& onSpawned) {
    if (!IsUsable()) {
        if (_isFailedSpawnError) Log::Warning("[ObjectSpawner] Cannot spawn objects", GetSceneObject());
        return;
    }
    if (spawnPoints == nullptr) spawnPoints = _defaultSpawnPointsInt.Get();
    for (int i = 0; i < count; ++i) {
        Vector3 pos = GetTransform()->Position();
        // A refusal ends the whole batch, while a failed instantiation inside Spawn skips one
        // object. With a count of 5 and a refusal on the third, two spawns have been tried and no
        // more follow.
        if (spawnPoints != nullptr && !spawnPoints->ChooseSpawnPoint(pos)) {
            if (_isFailedSpawnError) Log::Warning("[ObjectSpawner] Failed to choose spawn point", GetSceneObject());
            return;
        }
        Spawn(pos, onSpawned);
    }
}

void ObjectSpawner::DespawnObject(SceneObject* obj) {
    if (!IsUsable()) return;
    ObjectData* record = FindRecord(obj);
    if (record == nullptr) {
        Log::Warning("[ObjectSpawner] Cannot despawn object", obj);
        return;
    }
    const ObjectData data = *record;
    AnnounceDespawn(data);
    // The announcements may have changed the list; remove the record wherever it is now.
    std::erase_if(*_objects, [&](const ObjectData& d) { return d._gameObject.Raw() == data._gameObject.Raw(); });
    // Asked again after the callbacks, since one of them may have destroyed the object.
    if (SceneObject* o = data._gameObject.Get()) _objectInstantiatorInt->DestroyInstance(o);
}

void ObjectSpawner::DespawnAll() {
    if (!IsUsable()) return;
    // Taken out first: despawn callbacks may spawn or despawn again.
    std::vector<ObjectData> taken = std::move(*_objects);
    // Objects spawned by a callback land in this emptied list and stay spawned, as the loop covers
    // only the records taken.
    _objects->clear();
    for (const ObjectData& data : taken) {
        AnnounceDespawn(data);
        if (SceneObject* o = data._gameObject.Get())
            if (IObjectInstantiator* inst = _objectInstantiatorInt.Get()) inst->DestroyInstance(o);
    }
}

}  // namespace VeltoEngine

#pragma once
// Spawns objects through any instantiator at given positions or at positions chosen by spawn
// points, tells an owner and the spawned objects, and takes objects back one by one or all at once.
#include <functional>
#include <optional>
#include <vector>

#include "core/pools/IObjectInstantiator.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Vector3.h"

namespace Platform {
class SceneObject;
}

namespace VeltoEngine {

class ObjectSpawner : public Platform::Component {
public:
    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual void OnSpawned(Platform::SceneObject* obj) = 0;
        virtual void OnDespawn(Platform::SceneObject* obj) = 0;
    };

    // Implemented by a component on spawned objects.
    class ISpawnObject {
    public:
        virtual ~ISpawnObject() = default;
        virtual Platform::SceneObject* _pSceneObject() const = 0;
        // The spawner that spawned it; none when despawned.
        virtual ObjectSpawner* _pSpawner() const = 0;
        virtual void _pSpawner(ObjectSpawner* spawner) = 0;
        virtual void OnSpawned() = 0;
        virtual void OnDespawn() = 0;
    };

    class ISpawnPoints {
    public:
        virtual ~ISpawnPoints() = default;
        // May replace `position`; false when no point can be chosen.
        virtual bool ChooseSpawnPoint(Platform::Vector3& position) = 0;
    };

    class SimpleSpawnPoint : public ISpawnPoints {
    public:
        explicit SimpleSpawnPoint(const Platform::Vector3& pos) : _pos(pos) {}
        bool ChooseSpawnPoint(Platform::Vector3& position) override {
            position = _pos;
            return true;
        }

    private:
        Platform::Vector3 _pos;
    };

    struct ObjectData {
        Platform::Ref<Platform::SceneObject> _gameObject;
        Platform::Ref<ISpawnObject> _spawnObject;
    };

    using OnSpawnedFn = std::function<void(Platform::SceneObject*)>;

    // Set in the editor.
    Platform::Ref<Platform::SceneObject> _owner;
    Platform::Ref<Platform::SceneObject> _objectInstantiator;
    Platform::Ref<Platform::SceneObject> _objectContainer;
    Platform::Ref<Platform::SceneObject> _defaultSpawnPoints;
    bool _isFailedSpawnError = false;

    Platform::SceneObject* SpawnObject(const Platform::Vector3& spawnPos);
    void SpawnObjects(int count, const Platform::Vector3& spawnPos, const OnSpawnedFn& onSpawned = nullptr);
    // Without spawn points the default ones choose; every spawn starts from the spawner's position.
    void SpawnObjects(int count, ISpawnPoints* spawnPoints, const OnSpawnedFn& onSpawned = nullptr);
    void DespawnObject(Platform::SceneObject* obj);
    void DespawnAll();

    // The spawned objects, in spawn order.
    const std::vector<ObjectData>* Objects() const { return _objects ? &*_objects : nullptr; }

protected:
    void OnCreate() override;
    void OnFrame() override;

    Platform::Ref<IOwner> _ownerInt;
    Platform::Ref<IObjectInstantiator> _objectInstantiatorInt;
    Platform::Ref<ISpawnPoints> _defaultSpawnPointsInt;
    std::optional<std::vector<ObjectData>> _objects;
    bool _isCheckRespawn = false;

private:
    bool IsUsable() const { return _objectInstantiatorInt && _objects.has_value(); }
    Platform::SceneObject* Spawn(const Platform::Vector3& spawnPos, const OnSpawnedFn& onSpawned);
    void AnnounceDespawn(const ObjectData& data);
    ObjectData* FindRecord(const Platform::SceneObject* obj);
};

}  // namespace VeltoEngine

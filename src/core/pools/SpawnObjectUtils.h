#pragma once
#include "core/pools/ObjectSpawner.h"

class SpawnObjectUtils {
public:
    SpawnObjectUtils() = delete;

    // Lets a spawned object despawn itself; nothing when no spawner is recorded in it.
    static void Despawn(VeltoEngine::ObjectSpawner::ISpawnObject* spawnObj) {
        if (spawnObj == nullptr) return;
        VeltoEngine::ObjectSpawner* spawner = spawnObj->_pSpawner();
        if (!Platform::IsAlive(spawner)) return;
        spawner->DespawnObject(spawnObj->_pSceneObject());
    }
};

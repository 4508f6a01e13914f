/*
 * Ties a ground section's world-reset membership to its time out of the pool. OnInstantiated
 * collects the plants once, OnAllocatedFromPool registers the section, and OnReturnToPool restores
 * the plants and unregisters it, so a section waiting in the pool is not shifted.
 */
#include "game/world/scenery/TerrainSection.h"

#include "game/world/WorldManager.h"
#include "game/world/scenery/Vegetation.h"
#include "game/world/scenery/WorldResetMember.h"
#include "platform/SceneObject.h"

void TerrainSection::OnInstantiated(PrefabPool* pool) {
    (void)pool;
    AddVegetation();
}

void TerrainSection::OnAllocatedFromPool() { RegisterWorldResetMember(); }

void TerrainSection::OnReturnToPool() {
    ResetVegetation();
    UnRegisterWorldResetMember();
}

void TerrainSection::OnDestroy() {
    // A section destroyed while out would stay listed and be shifted after its end.
    UnRegisterWorldResetMember();
    Platform::Component::OnDestroy();
}

void TerrainSection::RegisterWorldResetMember() { WorldManager::RegisterWorldResetMember(this); }
void TerrainSection::UnRegisterWorldResetMember() { WorldManager::UnRegisterWorldResetMember(this); }
void TerrainSection::ResetWorldPosition(float offsetPosition) { WorldResetMember::ShiftBack(*this, offsetPosition); }

void TerrainSection::AddVegetation() {
    // Emptied first, so a second call does not list the same plants twice.
    _vegetation.clear();
    if (Platform::SceneObject* o = GetSceneObject())
        for (Vegetation* v : o->GetComponentsInChildren<Vegetation>(true)) {
            _vegetation.emplace_back(v);
            v->Initialise();
        }
}

void TerrainSection::ResetVegetation() {
    // The list does not own the plants, so a reference may have gone empty since they were
    // collected.
    for (const auto& v : _vegetation)
        if (Vegetation* plant = v.Get()) plant->Reset();
}

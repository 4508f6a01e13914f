// The game manager's pickup pools and the search for scrap on the biome's terrain.
#include <string>
#include <vector>

#include "game/world/GameManager.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

namespace {

// Returns a pointer into the array itself, so taking from or returning to a pool changes the
// stored entry. With two entries of one type the first is used.
GameManager::ResourceParams* FirstOfType(Platform::Array<GameManager::ResourceParams>& params,
                                         GlobalDefines::EResourceType type) {
    for (GameManager::ResourceParams& p : params)
        if (p._resourceType == type) return &p;
    return nullptr;
}

// Gives the start of the scrap object names that FindResourcesOnBiomeFloor compares with.
const char* ScrapPrefix(GlobalDefines::EResourceType type) {
    switch (type) {
        case GlobalDefines::EResourceType::WOOD: return "Scrap_Wood";
        case GlobalDefines::EResourceType::METAL: return "Scrap_Metal";
        case GlobalDefines::EResourceType::ROPE: return "Scrap_Rope";
        default: return "";
    }
}

}  // namespace

// Null when the type has no entry, so callers must check the result.
Platform::SceneObject* GameManager::AllocateResourceFromPool(GlobalDefines::EResourceType resourceType) {
    ResourceParams* p = FirstOfType(_resourceParams, resourceType);
    return p ? p->AllocateFromPool() : nullptr;
}

void GameManager::ReturnResourceToPool(GlobalDefines::EResourceType resourceType, Platform::SceneObject* obj) {
    // An object whose type has no entry is left untouched.
    if (ResourceParams* p = FirstOfType(_resourceParams, resourceType)) p->ReturnToPool(obj);
}

// Walks two levels below the biome's pool, sections and then their children, and skips inactive
// ones at both. Without a biome or pool the list is empty.
std::vector<Platform::SceneObject*> GameManager::FindResourcesOnBiomeFloor(GlobalDefines::EResourceType resourceType,
                                                                           const Platform::Vector3& searchAreaPos,
                                                                           float searchRadius) {
    std::vector<Platform::SceneObject*> found;
    const BiomeParams* biome = _pCurrentBiomeParams();
    const PrefabPool* pool = biome ? biome->_prefabPool.Get() : nullptr;
    if (!pool) return found;
    const std::string prefix = ScrapPrefix(resourceType);
    for (Platform::Transform* section : pool->GetTransform()->Children()) {
        if (!section->GetSceneObject()->ActiveInHierarchy()) continue;
        for (Platform::Transform* child : section->Children()) {
            Platform::SceneObject* obj = child->GetSceneObject();
            // A result of 0 means the name starts with the prefix: Scrap_Wood_02 passes for wood,
            // Old_Scrap_Wood does not.
            if (obj->Name().rfind(prefix, 0) != 0 || !obj->ActiveInHierarchy()) continue;
            // A radius of 0 or less switches the distance test off. An object exactly at the
            // radius is left out.
            if (searchRadius > 0 && !(Platform::Vector3::Distance(child->Position(), searchAreaPos) < searchRadius)) continue;
            found.push_back(obj);
        }
    }
    return found;
}

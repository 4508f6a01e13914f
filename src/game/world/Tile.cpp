#include "game/world/Tile.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"

PLATFORM_REGISTER(Tile::ResourceRequirement, void,
    f.Field("_resourceType", &Self::_resourceType);
    f.Field("_amount", &Self::_amount));

std::string Tile::_pSaveKey() const {
    std::string key = "T-" + std::to_string(_xPos) + "_" + std::to_string(_zPos) + "_";
    if (const Platform::Transform* parent = GetTransform()->Parent()) key += parent->GetSceneObject()->Tag();
    return key;
}

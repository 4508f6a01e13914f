#pragma once
#include <cstdint>
#include <string>

#include "game/world/GlobalDefines.h"
#include "game/world/TileSpawner.h"
#include "platform/Component.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

// One floor tile of a carriage: what the saved tile records are made from.
class Tile : public Platform::Component {
    PLATFORM_REFLECT(Tile, Platform::Component,
        f.Field("_spawnedType", &Tile::_spawnedType);
        f.Field("_tileType", &Tile::_tileType));

    // One line of a tile's price.
    struct ResourceRequirement {
        GlobalDefines::EResourceType _resourceType = GlobalDefines::EResourceType::WOOD;
        std::int32_t _amount = 0;
        bool operator==(const ResourceRequirement&) const = default;
    };

    TileSpawner::SpawnType _spawnedType = TileSpawner::SpawnType::None;
    TileSpawner::TileType _tileType = TileSpawner::TileType::Blank;

    bool _isUnlocked = false;
    // Grid coordinates: the world x and z, rounded.
    std::int32_t _xPos = 0;
    std::int32_t _zPos = 0;
    // What is still owed.
    Platform::Array<ResourceRequirement> _runtimeResourceRequirements;
    bool _spawnedFromBluePrint = false;

    // "T-<x>_<z>_" followed by the parent object's tag.
    std::string _pSaveKey() const;
};

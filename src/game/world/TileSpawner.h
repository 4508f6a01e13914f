#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// Spawns a tile's blueprint content; the saved tile records carry its two enumerations.
class TileSpawner : public Platform::Component {
    PLATFORM_REFLECT(TileSpawner, Platform::Component, );

    enum class SpawnType : std::int32_t { None = 0, Movement = 1, Defence = 2, Collection = 3, All = 4 };
    enum class TileType : std::int32_t {
        Blank = 0,
        Wheel = 1,
        Armory = 2,
        Claw = 3,
        JetEngine = 4,
        HPDTrap = 5,
        LeafPile = 6,
        Magnet = 7,
        Treadmill = 8,
        Tree = 9,
    };
};

#pragma once
#include <cstdint>

#include "game/world/GlobalDefines.h"

// One line of a tile's price (Tile::ResourceRequirement); in the run-time copy its amount
// counts down while the tile is paid for.
struct TileResourceRequirement {
    GlobalDefines::EResourceType _resourceType = GlobalDefines::EResourceType::WOOD;
    std::int32_t _amount = 0;
    bool operator==(const TileResourceRequirement&) const = default;
};

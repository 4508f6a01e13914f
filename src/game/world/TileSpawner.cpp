#include "game/world/TileSpawner.h"

PLATFORM_REGISTER_ENUM(TileSpawner::SpawnType, None, Movement, Defence, Collection, All);
PLATFORM_REGISTER_ENUM(TileSpawner::TileType, Blank, Wheel, Armory, Claw, JetEngine, HPDTrap, LeafPile, Magnet,
                       Treadmill, Tree);

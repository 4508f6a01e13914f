#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/world/TileResourceRequirement.h"
#include "platform/Component.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"

namespace Platform {
class Button;
class Image;
}  // namespace Platform

class Tile;
struct TileBlueprintParams;

// Remains of the blueprint tiles: a spawner on a tile would replace it with a chosen blueprint,
// but no blueprint list exists, so every lookup finds nothing.
class TileSpawner : public Platform::Component {

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[TileSpawner] ";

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

    Platform::Ref<Platform::Image> _spawnerIconImg;
    Platform::Ref<Tile> _tile;
    TileType _movementTileType = TileType::Blank;
    TileType _defenceTileType = TileType::Blank;
    TileType _collectionTileType = TileType::Blank;
    // Blueprints of the three kinds; none exists in this game.
    const TileBlueprintParams* _movementTileBlueprint = nullptr;
    const TileBlueprintParams* _defenceTileBlueprint = nullptr;
    const TileBlueprintParams* _collectionTileBlueprint = nullptr;
    // The tile whose lock rule last looked at this spawner's tile.
    Platform::Ref<Tile> _linkedTile;
    bool ShouldSetupPurchasingForStage_OnSpawn = false;

    // Every lookup finds nothing.
    const TileBlueprintParams* BlueprintFromSpawnType(SpawnType spawnType) const;
    std::vector<const TileBlueprintParams*> AllBlueprintsFromSpawnType(SpawnType spawnType) const;
    void ChooseTileTypes();
    // False only for the "Magnet" workbench up to stage 1.
    static bool IsBluePrintAllowed(const std::string& workbenchName);

    void SpawnTile(SpawnType spawnType, TileType tileType, Tile* spawnTile, bool unlocked);
    // With no spawned object it only logs, and keeps the old tile.
    void CreateNewTileFromOld(Tile* spawnTile, Platform::SceneObject* tileSpawned, bool unlocked,
                              const Platform::Array<TileResourceRequirement>* tileResources, SpawnType spawnType);

protected:
    void OnCreate() override;
};

// A choice button of a spawner; no behaviour.
class TileSpawnerOption : public Platform::Component {

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[TileSpawnerOption] ";
    Platform::Ref<Platform::Image> _spawnerIconImg;
    Platform::Ref<Platform::Button> _spawnerButton;
};

// Editor tool: puts its object on the 8-unit grid at height 0.
class TileSnapper : public Platform::Component {

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[TileSnapper] ";
    void SnapToGrid();
};

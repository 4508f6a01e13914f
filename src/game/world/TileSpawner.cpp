/*
 * Swaps a tile for a spawned object at the same position, and snaps objects to the tile grid. The
 * blueprint lookups return nothing and SpawnTile passes no spawned object, so that route ends in a
 * log line with the old tile kept; a swap needs a caller that hands an object to
 * CreateNewTileFromOld. There the new tile is initialised before the game manager's reference
 * moves to it. The old object is destroyed last, because its position, type and address are used
 * until then.
 */
#include "game/world/TileSpawner.h"

#include "game/world/BlueprintParams.h"
#include "game/world/GameManager.h"
#include "game/world/Tile.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Runtime.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/tween/Tweens.h"

PLATFORM_REGISTER_ENUM(TileSpawner::SpawnType, None, Movement, Defence, Collection, All);
PLATFORM_REGISTER_ENUM(TileSpawner::TileType, Blank, Wheel, Armory, Claw, JetEngine, HPDTrap, LeafPile, Magnet,
                       Treadmill, Tree);

PLATFORM_REGISTER(TileSpawner, Platform::Component,
    f.Field("_spawnerIconImg", &Self::_spawnerIconImg);
    f.Field("_movementTileType", &Self::_movementTileType);
    f.Field("_defenceTileType", &Self::_defenceTileType);
    f.Field("_collectionTileType", &Self::_collectionTileType);
    f.Field("ShouldSetupPurchasingForStage_OnSpawn", &Self::ShouldSetupPurchasingForStage_OnSpawn));

PLATFORM_REGISTER(TileSpawnerOption, Platform::Component,
    f.Field("_spawnerIconImg", &Self::_spawnerIconImg);
    f.Field("_spawnerButton", &Self::_spawnerButton));

PLATFORM_REGISTER(TileSnapper, Platform::Component, );

void TileSpawner::OnCreate() {
    Component::OnCreate();
    // The spawner must sit on the same object as its tile. Without one, ChooseTileTypes falls back
    // to None and changes nothing.
    _tile.Reset(GetComponent<Tile>());
}

const TileBlueprintParams* TileSpawner::BlueprintFromSpawnType(SpawnType spawnType) const {
    (void)spawnType;
    return nullptr;
}

std::vector<const TileBlueprintParams*> TileSpawner::AllBlueprintsFromSpawnType(SpawnType spawnType) const {
    (void)spawnType;
    return {};
}

void TileSpawner::ChooseTileTypes() {
    const Tile* tile = _tile.Get();
    const SpawnType type = tile ? tile->_bluePrintSpawnType : SpawnType::None;
    const bool all = type == SpawnType::All;
    // The blueprint pointer is overwritten even when the lookup returns null, but the tile type
    // changes only when a blueprint was found. A failed lookup so keeps the authored type.
    auto choose = [this](SpawnType kind, const TileBlueprintParams*& blueprint, TileType& tileType) {
        blueprint = BlueprintFromSpawnType(kind);
        if (blueprint) tileType = blueprint->_pTileType();
    };
    // These are separate tests rather than an else chain, because All must run all three. Defence
    // runs only the second, and None runs none.
    if (all || type == SpawnType::Movement) choose(SpawnType::Movement, _movementTileBlueprint, _movementTileType);
    if (all || type == SpawnType::Defence) choose(SpawnType::Defence, _defenceTileBlueprint, _defenceTileType);
    if (all || type == SpawnType::Collection)
        choose(SpawnType::Collection, _collectionTileBlueprint, _collectionTileType);
}

bool TileSpawner::IsBluePrintAllowed(const std::string& workbenchName) {
    return !(workbenchName == "Magnet" && GameManager::GetStage() <= 1);
}

void TileSpawner::SpawnTile(SpawnType spawnType, TileType tileType, Tile* spawnTile, bool unlocked) {
    (void)tileType;
    CreateNewTileFromOld(spawnTile, nullptr, unlocked, nullptr, spawnType);
}

void TileSpawner::CreateNewTileFromOld(Tile* spawnTile, Platform::SceneObject* tileSpawned, bool unlocked,
                                       const Platform::Array<TileResourceRequirement>* tileResources,
                                       SpawnType spawnType) {
    if (!tileSpawned) {
        // Nothing to put in its place: the old tile stays, or a stored blueprint type would
        // take a tile off the train.
        Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) +
                            " SpawnTile, tileSpawned == NULL, Check Gamemanger blueprint lists.");
        return;
    }
    if (spawnTile) tileSpawned->GetTransform()->SetPosition(spawnTile->GetTransform()->Position());
    Tile* newTile = tileSpawned->GetComponent<Tile>();
    if (newTile) {
        if (unlocked) {
            // An unlocked replacement initialises with loading on, and is registered under the
            // caller's spawn type and the old tile's type, or Blank when there is no old tile.
            newTile->Initialise(true, false);
            GameManager::UpdateTileRef(spawnTile, newTile, spawnType, spawnTile ? spawnTile->_tileType : TileType::Blank);
        } else {
            // A locked replacement gets its price before Initialise runs, with a null price list
            // passed on as an empty one. It is then registered under its own types, not the
            // caller's.
            newTile->SetSpawnedFromBluePrint(newTile->_bluePrintSpawnType,
                                             tileResources ? *tileResources : Platform::Array<TileResourceRequirement>(),
                                             false);
            newTile->Initialise(false, false);
            GameManager::UpdateTileRef(spawnTile, newTile, newTile->_bluePrintSpawnType, newTile->_tileType);
            // Each entry of the linked tile's unlock path that pointed at the old tile now points
            // at the new one, duplicates included; otherwise the path would still refer to the
            // object destroyed below.
            if (Tile* linked = _linkedTile.Get())
                for (auto& entry : linked->_linearTilePathUnlocks)
                    if (entry.Get() == spawnTile) entry.Reset(newTile);
        }
        // Subscribed after Initialise, so an unlock event raised during initialisation doesn't
        // reach this handler.
        if (ShouldSetupPurchasingForStage_OnSpawn)
            newTile->_OnUnlock.Add([](bool flag) { GameManager::SetupPurchasingForStageOnTileUnlock(flag); });
    }
    if (spawnTile) {
        // Tweens on the old transform are stopped first, so none keeps running on a destroyed
        // object.
        Platform::Tweens::Current().Kill(spawnTile->GetTransform());
        if (Platform::Runtime* rt = Platform::Runtime::Current()) rt->Destroy(spawnTile->GetSceneObject());
    }
}

void TileSnapper::SnapToGrid() {
    Platform::Transform* t = GetTransform();
    const Platform::Vector3 p = t->Position();
    const float size = static_cast<float>(GlobalDefines::TILE_SIZE);
    // Divides by the tile size, rounds half to even and scales back. With size 8, x = 13 gives
    // 1.625, then 2, then 16; the midpoint x = 4 gives 0.5 and goes to 0, while x = 12 gives 1.5
    // and goes to 16.
    t->SetPosition(Platform::Vector3(static_cast<float>(Tile::RoundToGrid(p.x / size)) * size, 0,
                                     static_cast<float>(Tile::RoundToGrid(p.z / size)) * size));
}

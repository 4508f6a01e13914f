// The game manager's tile array and its grid queries.
#include <algorithm>

#include "game/characters/CharacterBase.h"
#include "game/characters/HelperAssigner.h"
#include "game/train/Carriage.h"
#include "game/train/Seat.h"
#include "game/world/GameManager.h"
#include "game/world/Tile.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

// A reference shared by all tiles. EnableAllTilesForPurchasing empties it before it opens them,
// and so does the reset below.
Platform::Ref<Tile> GameManager::conditionTile;

namespace {

[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { GameManager::conditionTile.Reset(); });

std::string Prefixed(const std::string& text) { return std::string(GameManager::DEBUG_LOG_PREFIX) + " " + text; }

std::string TileText(const Tile* tile) { return tile ? tile->GetSceneObject()->Name() + " (Tile)" : "null"; }

// Passes over entries whose tile no longer exists, so callbacks get a live tile. A callback must
// not add or remove entries, since that would upset the loop over the array.
template <class F>
void ForEachTile(F&& f) {
    for (const auto& ref : GameManager::_tiles)
        if (Tile* t = ref.Get()) f(t);
}

// The empty case is caught first because the draw needs at least one index to choose from.
Tile* RandomOf(const std::vector<Tile*>& candidates) {
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(candidates.size())))];
}

}  // namespace

void GameManager::OnCarriagesChanged() {
    Platform::Runtime* rt = Platform::Runtime::Current();
    std::vector<Tile*> found = rt ? rt->FindObjectsOfType<Tile>() : std::vector<Tile*>();
    // The search promises no useful order, so sorting by id makes first-match lookups repeatable.
    // Tiles with equal ids keep the order they were found in.
    std::stable_sort(found.begin(), found.end(), [](const Tile* a, const Tile* b) { return a->_id < b->_id; });
    _tiles.clear();
    for (Tile* t : found) _tiles.emplace_back(t);
    // The list is complete before the first tile is initialised, so a tile that asks about its
    // neighbours can find them all. Purchasing and visuals follow once every tile is ready.
    ForEachTile([](Tile* t) { t->Initialise(true, true); });
    EnableAllTilesForPurchasing();
    UpdateAllTileLockedVisuals();
}

// The result has four fixed slots, +z, +x, -z and -x, with null where no tile lies exactly one
// tile size away. For a null tile or an empty array it has no slots at all, so check the size
// before indexing.
std::vector<Tile*> GameManager::GetTileNeighbours(const Tile* tile) {
    if (_tiles.empty() || !tile) return {};
    std::vector<Tile*> slots(4, nullptr);
    const int size = GlobalDefines::TILE_SIZE;
    ForEachTile([&](Tile* t) {
        if (t == tile) return;
        const int x = t->_xPos, z = t->_zPos;
        if (x == tile->_xPos && z == tile->_zPos + size) slots[0] = t;
        if (x == tile->_xPos + size && z == tile->_zPos) slots[1] = t;
        if (x == tile->_xPos && z == tile->_zPos - size) slots[2] = t;
        if (x == tile->_xPos - size && z == tile->_zPos) slots[3] = t;
    });
    return slots;
}

Tile* GameManager::GetNearestUnlockedTile(const Platform::Vector3& from) {
    Tile* best = nullptr;
    float bestDistance = 0;
    ForEachTile([&](Tile* t) {
        if (!t->_pIsUnlocked()) return;
        // Squared distances rank the same as real ones and save the root. At equal distance the
        // earlier tile stays.
        const float d = (t->GetTransform()->Position() - from).SqrMagnitude();
        if (!best || d < bestDistance) best = t, bestDistance = d;
    });
    return best;
}

Tile* GameManager::GetRandomUnlockedTileInCarriage(const Carriage* carriage, bool excludeSeats) {
    std::vector<Tile*> candidates;
    ForEachTile([&](Tile* t) {
        // A null carriage therefore selects the unlocked tiles that stand in no carriage.
        if (!t->_pIsUnlocked() || t->GetComponentInParent<Carriage>(true) != carriage) return;
        if (excludeSeats && t->GetComponentInChildren<Seat>(true)) return;
        candidates.push_back(t);
    });
    return RandomOf(candidates);
}

Tile* GameManager::GetTileById(const std::string& id) {
    for (const auto& ref : _tiles)
        if (Tile* t = ref.Get(); t && t->_id == id) return t;
    return nullptr;
}

// Several tiles may share an id; the search goes on past a locked or unspawned one until one fits.
bool GameManager::GetTileHasSpawnedByID(const std::string& id) {
    for (const auto& ref : _tiles)
        if (Tile* t = ref.Get();
            t && t->_pIsUnlocked() && t->_id == id && t->_bluePrintSpawnType != TileSpawner::SpawnType::None)
            return true;
    return false;
}

// Blank means unlocked and without a helper assigner beneath it. SpawnChest relies on the null it
// gives when there is no such tile.
Tile* GameManager::GetRandomBlankTile() {
    std::vector<Tile*> candidates;
    ForEachTile([&](Tile* t) {
        if (t->_pIsUnlocked() && !t->GetComponentInChildren<HelperAssigner>(true)) candidates.push_back(t);
    });
    return RandomOf(candidates);
}

int GameManager::NumTilesUnlocked() {
    int n = 0;
    ForEachTile([&](Tile* t) { n += t->_pIsUnlocked() ? 1 : 0; });
    return n;
}

// Covers locked tiles too. The limits are tile positions, not outer edges. With no tiles it
// returns false and all four values are 0.
bool GameManager::GetTilePosRange(int& xPosMinOut, int& zPosMinOut, int& xPosMaxOut, int& zPosMaxOut) {
    xPosMinOut = zPosMinOut = xPosMaxOut = zPosMaxOut = 0;
    bool any = false;
    ForEachTile([&](Tile* t) {
        // The first tile sets all four limits; starting from 0 would wrongly draw the origin into
        // the range.
        if (!any) {
            xPosMinOut = xPosMaxOut = t->_xPos;
            zPosMinOut = zPosMaxOut = t->_zPos;
            any = true;
            return;
        }
        xPosMinOut = std::min(xPosMinOut, t->_xPos);
        xPosMaxOut = std::max(xPosMaxOut, t->_xPos);
        zPosMinOut = std::min(zPosMinOut, t->_zPos);
        zPosMaxOut = std::max(zPosMaxOut, t->_zPos);
    });
    return any;
}

bool GameManager::GetTileRowColumn(const Tile* tile, int& rowIdxOut, int& columnIdxOut) {
    rowIdxOut = columnIdxOut = 0;
    int xMin = 0, zMin = 0, xMax = 0, zMax = 0;
    if (!tile || !GetTilePosRange(xMin, zMin, xMax, zMax)) return false;
    // Columns count up from the smallest x and rows down from the largest z. A tile one tile size
    // right of the left edge and two below the top is in column 1, row 2.
    columnIdxOut = (tile->_xPos - xMin) / GlobalDefines::TILE_SIZE;
    rowIdxOut = (zMax - tile->_zPos) / GlobalDefines::TILE_SIZE;
    return true;
}

// Averages x and z over the unlocked tiles and leaves the height at 0. With none unlocked it
// returns early, which avoids a division by zero.
Platform::Vector3 GameManager::GetTilesAverageCenter() {
    Platform::Vector3 sum;
    int n = 0;
    ForEachTile([&](Tile* t) {
        if (!t->_pIsUnlocked()) return;
        const Platform::Vector3 p = t->GetTransform()->Position();
        sum.x += p.x;
        sum.z += p.z;
        ++n;
    });
    if (n == 0) return {};
    return Platform::Vector3(sum.x / static_cast<float>(n), 0, sum.z / static_cast<float>(n));
}

bool GameManager::IsAdjacentTile(const Tile* from, const Tile* to) {
    if (!from || !to) {
        Platform::Log::Error(Prefixed("IsAdjacentTile null fromTile:[" + TileText(from) + "] toTile:[" +
                                      TileText(to) + "]"));
        return false;
    }
    // True for two different positions in the same row or column, however far apart. Diagonal
    // tiles and a tile compared with itself give false.
    return (from->_zPos == to->_zPos && from->_xPos != to->_xPos) ||
           (from->_xPos == to->_xPos && from->_zPos != to->_zPos);
}

void GameManager::EnableAllTilesForPurchasing() {
    if (_tiles.empty()) return;
    conditionTile.Reset();
    ForEachTile([](Tile* t) { t->EnablePurchasing(true); });
}

// The list is complete: tiles not named in it are closed, so an empty list closes them all. Ids
// without a tile have no effect.
void GameManager::EnableTilesForPurchasing(const std::vector<std::string>& ids) {
    ForEachTile([&](Tile* t) {
        if (std::find(ids.begin(), ids.end(), t->_id) != ids.end())
            t->EnablePurchasing(true);
        else
            t->DisablePurchasing(true);
    });
}

void GameManager::UpdateAllTileLockedVisuals() {
    if (_tiles.empty()) return;
    Platform::Log::Info("UpdateAllTileLockedVisuals: START");
    ForEachTile([](Tile* t) { t->UpdateLockedVisual(true); });
}

void GameManager::ToggleAllTileLockedVisuals(bool isShown) {
    // Until the manager is initialised, calls to show or hide have no effect.
    if (!_isInitialised || _tiles.empty()) return;
    if (isShown) {
        UpdateAllTileLockedVisuals();
        return;
    }
    ForEachTile([](Tile* t) { t->HideLockedVisual(); });
}

void GameManager::ShakeTiles() {
    const CharacterBase* player = _player.Get();
    ForEachTile([&](Tile* t) {
        if (!t->_pIsUnlocked()) return;
        const float distance =
            player ? (t->GetTransform()->Position() - player->GetTransform()->Position()).Magnitude() : 0.0f;
        // The second value grows with the distance from the player: 3 for a tile 6 units away, and
        // 0 for all tiles when there is no player.
        t->Shake(0.5f, distance * 0.5f);
    });
}

void GameManager::UpdateTileRef(Tile* tileSrc, Tile* tileDest, TileSpawner::SpawnType spawnType,
                                TileSpawner::TileType tileType) {
    for (auto& ref : _tiles) {
        // A null source matches nothing; otherwise it would hit the first entry whose tile is
        // gone.
        if (ref.Get() != tileSrc || !tileSrc) continue;
        // The new tile takes over from the old one before the entry is switched. The entry keeps
        // its place in the array, and a null destination leaves it empty, which the loops skip.
        if (tileDest) tileDest->SetupInherrited(*tileSrc, spawnType, tileType);
        ref.Reset(tileDest);
        return;
    }
}

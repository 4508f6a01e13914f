// Features of the game manager that nothing in this game starts: reward chests, the enemy
// horde, the left-for-dead camera and level selection.
#include <algorithm>
#include <cmath>
#include <map>

#include "core/seams/UpdateManager.h"
#include "game/ftue/FtueController.h"
#include "game/screens/ScreenOverlayFadeToBlack.h"
#include "game/characters/CharacterBase.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/ResourceManager.h"
#include "game/world/Tile.h"
#include "game/world/rewards/Chest.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/assets/Instantiate.h"
#include "platform/tween/Tweens.h"
#include "startup/DefaultSceneLoader.h"

using ECurrencyType = GlobalDefines::ECurrencyType;
using EResourceType = GlobalDefines::EResourceType;
using ERewardType = GlobalDefines::ERewardType;
using VeltoEngine::SaveData::SaveDataFacade;

// Each string is the key a field is registered under, apart from the member's own name. A member
// can be renamed freely, but a changed string is a different key.
PLATFORM_REGISTER(GameManager::BlueprintParams, void,
    f.Field("_prefab", &Self::_blueprintPrefab);
    f.Field("_pWorkbenchAttributes", &Self::_workbenchAttributes);
    f.Field("_pTileType", &Self::_tileType);
    f.Field("_icon", &Self::_icon);
    f.Field("_resources", &Self::_resources));

// These statics are shared by the horde methods below. The size is the target set at the start of
// a horde, the current size is what AddToZombieHoarde has counted towards it, and the left-to-kill
// number falls with OnZombieKilled.
int GameManager::_zombieHoardeSize = 0;
int GameManager::_currentZombieHoardeSize = 0;
int GameManager::_zombieHoardeLeftToKill = 0;
bool GameManager::_zombieHoardInProgress = false;
bool GameManager::_zombieHoardForming = false;
int GameManager::NTestMapping::resource_chest_reward_amount = 1;
int GameManager::NTestMapping::coin_reward_at_wood_shop = 1;
int GameManager::NTestMapping::coin_reward_at_rope_shop = 1;
int GameManager::NTestMapping::coin_reward_at_metal_shop = 1;

namespace {
constexpr const char* kWorkbenchTileId = "3B_WORKBENCH";
constexpr const char* kRaftSosTileId = "RAFT_SOS";

// Repeats the starting values given above, because statics outlive a reset of the game. A static
// added above needs its line here too, or it keeps its old value.
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] {
    GameManager::_zombieHoardeSize = 0;
    GameManager::_currentZombieHoardeSize = 0;
    GameManager::_zombieHoardeLeftToKill = 0;
    GameManager::_zombieHoardInProgress = false;
    GameManager::_zombieHoardForming = false;
    GameManager::NTestMapping::resource_chest_reward_amount = 1;
    GameManager::NTestMapping::coin_reward_at_wood_shop = 1;
    GameManager::NTestMapping::coin_reward_at_rope_shop = 1;
    GameManager::NTestMapping::coin_reward_at_metal_shop = 1;
});

std::string Prefixed(const std::string& text) { return std::string(GameManager::DEBUG_LOG_PREFIX) + " " + text; }
}  // namespace

// --- reward chests ---------------------------------------------------------------------------

void GameManager::UpdateRewardChest() {
    // Stage 0 gets no timed chests, and neither does a manager whose state is not set yet.
    if (_currentStage <= 0 || _gameState == EGameState::NULL_) return;
    // An ordinary chest that still exists holds the timer where it is. A beacon chest does not, so
    // time keeps adding up beside it.
    if (Chest* chest = _currentChest.Get(); chest && !chest->_pIsBeaconChest) return;
    _rewardChestSpawnTimer += Platform::Time::DeltaTime();
    // SpawnChest sets the timer back itself. When it turns back for want of a prefab or tiles, the
    // timer stays over the interval and the next update tries again.
    if (_rewardChestSpawnTimer >= _chestSpawnInterval) SpawnChest(nullptr);
}

// A caller may name the tile; with null a random blank one is drawn. The tile's id then decides
// where the chest stands and whether one is made at all.
void GameManager::SpawnChest(Tile* spawnTile) {
    if (!_chestPrefab || _tiles.empty()) return;
    // Cleared before the tile is chosen, so a draw that finds no blank tile costs a full interval
    // before the next try.
    _rewardChestSpawnTimer = 0;
    Tile* tile = spawnTile ? spawnTile : GetRandomBlankTile();
    if (!tile) return;
    Platform::Vector3 pos = tile->GetTransform()->Position() + Platform::Vector3(0, 0.5f, 0);
    const bool workbench = tile->_pId() == kWorkbenchTileId;
    if (workbench) {
        // Beside the workbench the place is fixed: 8 * 0.618 = 4.944 units back and 8 * 0.25 = 2
        // units left of the tile's position.
        pos = pos + Platform::Vector3::Back() * (8 * 0.618f) + Platform::Vector3::Left() * (8 * 0.25f);
    } else {
        static constexpr Platform::Vector3 kDirections[] = {Platform::Vector3::Forward(), Platform::Vector3::Right(),
                                                            Platform::Vector3::Back(), Platform::Vector3::Left()};
        // The draw gives an index from 0 to 3, so the chest stands 2 units from the tile's
        // position in one of four directions.
        pos = pos + kDirections[Platform::Random::Range(0, 4)] * 2.0f;
    }
    // On this tile no chest is created, and the reference to the current chest stays as it was.
    if (tile->_pId() != kRaftSosTileId) {
        // With the train as parent the chest travels along with it. Without a train it has no
        // parent.
        Platform::Transform* parent = _train ? _train->GetTransform() : nullptr;
        Platform::SceneObject* copy =
            Platform::Instantiate(_chestPrefab.Get(), pos, Platform::Quaternion::Identity(), parent);
        // A failed copy, or one without a Chest component, leaves the reference empty, and
        // UpdateRewardChest then goes on counting.
        _currentChest.Reset(copy ? copy->GetComponent<Chest>() : nullptr);
    }
    // The two tile ids differ, so a workbench tile has been through the creation step above and
    // the reference holds the new chest, if it could be made.
    if (workbench)
        if (Chest* chest = _currentChest.Get()) chest->SetAdvertChest_WorkbenchSA();
}

// Decides the kind of reward from the place and the player's needs. Only the type fields are
// filled in here; other fields of the reward keep their initial values. The resource branch
// prefers something the player lacks and falls back to a random type in use.
GlobalDefines::Reward GameManager::GetChestReward(const Platform::Vector3& rewardedPos, bool isBeaconChest) const {
    GlobalDefines::Reward reward;
    if (IsAtHomeSafeArea()) {
        const Tile* workbench = GetTileById(kWorkbenchTileId);
        // Exactly 16 units away no longer counts as near, and without a workbench tile nothing
        // does, so the home reward is then a resource.
        const bool near = workbench && (rewardedPos - workbench->GetTransform()->Position()).Magnitude() < 16.0f;
        reward.rewardType = near ? ERewardType::CURRENCY : ERewardType::RESOURCE;
    } else {
        reward.rewardType = isBeaconChest ? ERewardType::SOS_BEACON_COINS : ERewardType::RESOURCE;
    }
    // Both other reward types are paid in coins and need no look at the tiles.
    if (reward.rewardType != ERewardType::RESOURCE) {
        reward.currencyType = ECurrencyType::COIN;
        return reward;
    }
    // Summed per type in order of first appearance; the first the player lacks wins.
    std::vector<std::pair<EResourceType, int>> needed;
    // Only tiles that show their lock count as a need. If two of them ask for 3 and 4 wood and one
    // for 2 rope, the sums are wood 7 and rope 2. A player with 7 wood and 1 rope has enough wood,
    // so rope is chosen.
    for (const auto& ref : _tiles) {
        const Tile* t = ref.Get();
        if (!t || !t->GetLockedVisible()) continue;
        for (const Tile::ResourceRequirement& req : t->_pRuntimeResourceRequirements()) {
            auto it = std::find_if(needed.begin(), needed.end(), [&](const auto& e) { return e.first == req._resourceType; });
            if (it == needed.end())
                needed.emplace_back(req._resourceType, req._amount);
            else
                it->second += req._amount;
        }
    }
    for (const auto& [type, amount] : needed) {
        const int* held = ResourceManager::_pResources().Find(type);
        // A type the player has no entry for counts as 0 held. Holding exactly the needed amount
        // is enough. The test for at least 1 makes a difference only when the held count is
        // negative.
        if (amount >= 1 && amount > (held ? *held : 0)) {
            reward.resourceType = type;
            return reward;
        }
    }
    // Nothing is lacking, so the choice widens to the requirements of all tiles, whether their
    // lock shows or not. Each type is listed once, so a type asked for by many tiles is no
    // likelier than another.
    std::vector<EResourceType> types;
    for (const auto& ref : _tiles)
        if (const Tile* t = ref.Get())
            for (const Tile::ResourceRequirement& req : t->_pRuntimeResourceRequirements())
                if (std::find(types.begin(), types.end(), req._resourceType) == types.end())
                    types.push_back(req._resourceType);
    // The draw needs at least one entry; wood stands in when no tile asks for anything.
    reward.resourceType = types.empty()
                              ? EResourceType::WOOD
                              : types[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(types.size())))];
    return reward;
}

void GameManager::OnChestRemoved(Chest* chest) {
    // The comparison matters when a newer chest has taken the place of the removed one: the newer
    // reference must survive.
    if (_currentChest.Get() == chest) _currentChest.Reset();
}

// --- the enemy horde -------------------------------------------------------------------------

void GameManager::StartZombieHoarde(float duration) { Platform::StartRoutine(*this, ZombieHoarde(duration)); }

// Runs one horde from start to end: it sets the counters, shakes the camera while the horde forms,
// waits for boarding, blocks further boarding during the fight, then clears up. It is a coroutine,
// so the static counters can be changed by the other horde methods during each wait.
Platform::Routine GameManager::ZombieHoarde(float duration) {
    // A second start during a running horde ends here, before it can overwrite the counters.
    if (_zombieHoardInProgress) co_return;
    // The size grows with the unlocked tiles and stays between 10 and 20. For 4 tiles, 6.472 is
    // floored to 6 and doubled to 12; 3 tiles give 8, raised to 10; 7 tiles give 22, cut to 20.
    const int size = std::clamp(2 * static_cast<int>(std::floor(NumTilesUnlocked() * 1.618)), 10, 20);
    _zombieHoardeSize = size;
    _zombieHoardeLeftToKill = size;
    _zombieHoardInProgress = true;
    _zombieHoardForming = true;
    Platform::Log::Info("HOARDE START!");
    ShakeCamera(0.25f, 1.0f, 5.0f);
    co_await Platform::WaitForSeconds(1.0f);
    _zombieHoardForming = false;
    // A horde shorter than 4 s would wait and shake for negative times.
    const float d = std::max(0.0f, (duration - 4.0f) * 0.5f);
    // For a duration of 20 seconds d is 8: this shake is given 8 seconds, the wait below takes 4,
    // and the stronger shake then starts with 10 seconds.
    ShakeCamera(1.0f, d, 5.0f);
    co_await Platform::WaitForSeconds(d * 0.5f);
    ShakeCamera(1.375f, std::max(0.0f, duration * 0.5f), 5.0f);
    Platform::Log::Info("HOARDE:" + std::to_string(_zombieHoardeLeftToKill));
    // The condition captures nothing and reads the statics anew at each check, so it sees zombies
    // that board during the wait.
    auto boarded = [] { return Train::_pZombiesBoardedCount() >= _zombieHoardeSize; };
    co_await Platform::WaitUntil(boarded);
    Platform::Log::Info("HOARDE FINISHED BOARDING");
    // Set only once the full number is aboard. Set earlier, it would hold up the boarding that the
    // wait above depends on.
    Train::_pIsZombieBoardingBlocked = true;
    // The fight ends when the count falls to 1 or when the in-progress flag is cleared from
    // elsewhere. Kills made during boarding have already lowered the count.
    auto fighting = [] { return _zombieHoardeLeftToKill > 1 && _zombieHoardInProgress; };
    co_await Platform::WaitWhile(fighting);
    Train::_pIsZombieBoardingBlocked = false;
    _zombieHoardInProgress = false;
    _zombieHoardForming = false;
    _currentZombieHoardeSize = 0;
    // The manager may have gone during the waits, so the instance is looked up again before its
    // countdown setting is read.
    if (GameManager* gm = _instance.Get()) _currentZombieHoardeCountdown = gm->_zombieHoardeCountdown;
    Platform::Log::Info("HOARDE FINISHED FIGHTING");
}

bool GameManager::AddToZombieHoarde() {
    // The count stops at the size: with a size of 10 the tenth call brings it to 10 and later
    // calls leave it there. Before the first horde the size is 0 and nothing is added.
    if (_zombieHoardeSize > 0 && _currentZombieHoardeSize < _zombieHoardeSize) ++_currentZombieHoardeSize;
    return _zombieHoardeSize >= _currentZombieHoardeSize;
}

void GameManager::OnZombieKilled() {
    // Kills outside a horde do not count, and the count is held at 0 from below. ZombieHoarde is
    // waiting on this number.
    if (!_zombieHoardInProgress) return;
    _zombieHoardeLeftToKill = std::max(0, _zombieHoardeLeftToKill - 1);
    Platform::Log::Info("HOARDE ZOMBIE KILLED:" + std::to_string(_zombieHoardeLeftToKill));
}

void GameManager::ResetZombieHoardeRVCountdown(bool useAlternateCountdown) {
    // Refills the countdown from one of two settings. The counter is emptied with it, but the
    // in-progress flag and the kill count are left alone, so a running horde goes on.
    _currentZombieHoardeCountdown = useAlternateCountdown ? _timeBetweenZombieHoardes : _zombieHoardeCountdown;
    _currentZombieHoardeSize = 0;
}

// --- the left-for-dead camera ----------------------------------------------------------------

void GameManager::SetLeftForDeadCameraTarget(Platform::Transform* target) {
    if (Platform::VirtualCamera* cam = _leftForDeadCamera.Get()) cam->SetFollow(target);
}

void GameManager::SetLeftForDeadCameraPriority(int priority) {
    if (Platform::VirtualCamera* cam = _leftForDeadCamera.Get()) cam->SetPriority(priority);
}

void GameManager::SetLeftForDeadFov(float fov, float duration) {
    Platform::VirtualCamera* cam = _leftForDeadCamera.Get();
    if (!cam) return;
    // The tween reads the current field of view through the first function and writes each step
    // through the second. The whole lens is fetched anew at each step, so other lens settings
    // changed meanwhile are kept.
    Platform::Tweens::Current().To([cam] { return cam->Lens().fieldOfView; },
                                   [cam](float v) {
                                       Platform::CameraLens lens = cam->Lens();
                                       lens.fieldOfView = v;
                                       cam->SetLens(lens);
                                   },
                                   fov, duration, cam);
}

void GameManager::OnSeenLeftForDeadCutscene() {
    // The flag makes this a one-time step: later calls neither write nor save again.
    if (_hasSeenLeftForDeadCutscene) return;
    _hasSeenLeftForDeadCutscene = true;
    SaveDataFacade::SetBool(GlobalDefines::SK_SEEN_LEFT_FOR_DEAD_CUTSCENE, true);
    SaveDataFacade::Save();
}

// --- levels ----------------------------------------------------------------------------------

void GameManager::SetLevelIndex(int levelIndex) {
    // Levels count from 1 and stages from 0.
    const int stage = levelIndex - 1;
    auto position = [stage](const std::vector<int>& order) {
        const int n = static_cast<int>(order.size());
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again. With five entries, stage 7 gives 2 and stage -1 gives 4. For an empty order
        // the stage is returned, and only the log uses it.
        return n == 0 ? stage : ((stage % n) + n) % n;
    };
    const int biomePos = position(_shuffledIndexesBiomes);
    const int trainPos = position(_shuffledIndexesTrains);
    // An empty order has no entry to take: the index stays.
    if (_shuffledIndexesBiomes.empty())
        Platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "SetLevelIndex: empty biome order");
    else
        _currentBiomeIndex = _shuffledIndexesBiomes[static_cast<std::size_t>(biomePos)];
    if (_shuffledIndexesTrains.empty())
        Platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "SetLevelIndex: empty train order");
    else
        _currentTrainIndex = _shuffledIndexesTrains[static_cast<std::size_t>(trainPos)];
    _currentStage = stage;
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + "SetLevelIndex:" + std::to_string(levelIndex) +
                        " StageIndex:" + std::to_string(stage) + " _currentTrainInListIndex:" + std::to_string(trainPos) +
                        " _currentBiomeInListIndex:" + std::to_string(biomePos));
    // Saved last, when stage, biome and train indexes have all been set.
    Save();
}

void GameManager::ReloadCurrentLevel() {
    // A fade that is still under way jumps to full black, so the level change below happens behind
    // it.
    if (ScreenOverlayFadeToBlack* fade = ScreenOverlayFadeToBlack::_pInstance(); fade && fade->_pIsShowing())
        fade->SetBlack();
    if (Platform::Runtime* rt = Platform::Runtime::Current())
        if (FtueController* ftue = rt->FindFirstObjectOfType<FtueController>()) ftue->SkipToLastStageOfFTUE();
    SwitchGameState(EGameState::LOAD_CURRENT_LEVEL);
}

void GameManager::ReloadCurrentBiomeLevel() {
    // Updates are taken out first, before the references to tiles, train and player are dropped.
    UpdateManager::RemoveAllUpdates();
    if (!IsAtHomeSafeArea()) _hasShownOpeningCutScene = true;
    // Has to run before the tile list is cleared, since it walks that list.
    if (IsAtHomeSafeArea())
        for (const auto& ref : _tiles)
            if (Tile* t = ref.Get()) t->Load();
    _tiles.clear();
    _currentStation.Reset();
    _train.Reset();
    _player.Reset();
    // From here ToggleAllTileLockedVisuals does nothing until the manager is initialised again.
    _isInitialised = false;
    _shakeDuration = 0;
    _stationSpawnCount = 0;
    Platform::Log::Info(Prefixed("LOAD_CURRENT_LEVEL " + std::to_string(_currentBiomeIndex)));
    // Both saves come before the scene load, so the changed state is stored before the scene goes.
    Save();
    SaveDataFacade::Save();
    DefaultSceneLoader::LoadLevel(GlobalDefines::EMPTY_SCENE_NAME, true, false, true, nullptr, false, false);
    // The tiles are forgotten above, so this finds none to open.
    EnableAllTilesForPurchasing();
}

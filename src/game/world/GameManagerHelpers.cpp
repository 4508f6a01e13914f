// The game manager's helper roster: spawned at every start from the saved size, riding the
// train, handed out to tiles that ask for one.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/characters/CharacterBase.h"
#include "game/characters/Helper.h"
#include "game/characters/HelperAssigner.h"
#include "game/ftue/DirectionArrow.h"
#include "game/screens/ScreenGame.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/Tile.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/assets/Instantiate.h"
#include "ui/audio/AudioHelper.h"

using VeltoEngine::SaveData::SaveDataFacade;
using EBehaviour = BehaviourBase::EBehaviour;

// Set by ResetExtraHelpersRVCountdown and put back to false by the reset registered below.
bool GameManager::_extraHelpersCountdownLockedUntilNextArrival = false;

namespace {

[[maybe_unused]] const bool kReset =
    Platform::ResetRegistry::Add([] { GameManager::_extraHelpersCountdownLockedUntilNextArrival = false; });

// Draws in [0, 1).
float Unit() { return std::min(Platform::Random::Value(), 0.99999994f); }

// The helper boards before it is told to move about the train, and joins the roster last, so
// listeners to the roster event find it already aboard. The behaviour set here is the one
// TryGetFreeHelper looks for.
void StartRiding(CharacterBase* helper) {
    GameManager::AddHelperToTrain(helper, true);
    helper->TryStartBehaviour(EBehaviour::HELPER_MOVE_ON_TRAIN);
    GameManager::AddHelper(helper);
}

}  // namespace

void GameManager::InitialiseHelpers(bool resetHelpers) {
    _helpersWithPlayer.clear();
    if (resetHelpers) {
        // The train's own count and both saved numbers go to 0 together. The reads below then give
        // a total of 0 and no helper is spawned.
        if (Train* train = _train.Get()) train->_helpersTakenToNextLevelCount = 0;
        SaveDataFacade::SetInt(GlobalDefines::SK_NUM_HELPERS_TAKEN_NEXT_LEVEL, 0);
        SaveDataFacade::SetInt(GlobalDefines::SK_NUM_HELPERS_ON_ZOMBIE_RAFT, 0);
    }
    // With 5 saved in all and 2 of them taken on, 3 + 2 = 5 are spawned. With 1 and 2 the first
    // part stops at 0 and the total is 2.
    const int n = SaveDataFacade::GetInt(GlobalDefines::SK_NUM_HELPERS_ON_ZOMBIE_RAFT, 0);
    const int t = SaveDataFacade::GetInt(GlobalDefines::SK_NUM_HELPERS_TAKEN_NEXT_LEVEL, 0);
    // Those left on this train first, then those taken on from the last level.
    const int total = std::max(0, n - t) + std::max(0, t);
    // Helpers go straight into the list, without the HUD pulse and event of AddHelper. A failed
    // spawn is left out, so the list can be shorter than the total.
    for (int i = 0; i < total; ++i)
        if (CharacterBase* helper = SpawnHelper(false)) _helpersWithPlayer.emplace_back(helper);
}

// Creates a helper at the player's position, or at the origin without a player. It does not enter
// it in the roster or put it on the train; that is up to the caller. The result is null when the
// template is missing, the copy fails or the copy has no CharacterBase.
CharacterBase* GameManager::SpawnHelper(bool spawnFX) {
    GameManager* gm = _pInstance();
    Platform::SceneObject* prefab = gm ? gm->_helperPrefab.Get() : nullptr;
    if (!prefab) {
        Platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + " SpawnHelper: no helper template");
        return nullptr;
    }
    Platform::Vector3 position = _player ? _player->_pPosition() : Platform::Vector3::Zero();
    if (spawnFX) {
        // Moves the helper and its effect together to a random point at most 8 * 0.618 = 4.944
        // units away.
        position = position + Platform::Random::InsideUnitSphere() * 8.0f * 0.618f;
        if (Platform::SceneObject* fxPrefab = gm->_spawnHelperFX.Get()) {
            Platform::SceneObject* fx = Platform::Instantiate(fxPrefab, position, Platform::Quaternion::Identity());
            if (fx) {
                // Two draws give a factor from 1 to just under 3, with values near 2 the
                // likeliest.
                const float scale = 1.0f + Unit() + Unit();
                fx->GetTransform()->SetLocalScale(fx->GetTransform()->LocalScale() * scale);
                Platform::StartRoutine(*gm, gm->DestroyAfter(Platform::Ref<Platform::SceneObject>(fx), 5.0f));
            }
        }
    }
    Platform::SceneObject* copy = Platform::Instantiate(prefab, position, Platform::Quaternion::Identity());
    return copy ? copy->GetComponent<CharacterBase>() : nullptr;
}

// The reference is taken by value because the coroutine outlives the call. It is checked after the
// wait, as the object may have been destroyed by then.
Platform::Routine GameManager::DestroyAfter(Platform::Ref<Platform::SceneObject> obj, float seconds) {
    co_await Platform::WaitForSeconds(seconds);
    if (Platform::SceneObject* o = obj.Get())
        if (Platform::Runtime* rt = Platform::Runtime::Current()) rt->Destroy(o);
}

void GameManager::AddHelperToTrain(CharacterBase* helper, bool persistent) {
    Train* train = _train.Get();
    if (train && helper && helper->_pNavMeshAgent()) train->AddAgent(helper->_pNavMeshAgent(), persistent);
}

// The event is raised after the helper is in the list, so listeners see the new size. Pass a real
// helper: an empty entry is skipped by the searches but still counts in the size that
// IsHelperRequiredOnTrain compares.
void GameManager::AddHelper(CharacterBase* character) {
    if (ScreenGame* hud = ScreenGame::_pInstance()) hud->PulseHelpers();
    _helpersWithPlayer.emplace_back(character);
    _OnHelpersChanged().Raise();
}

void GameManager::HelperAssignmentChanged() { _OnHelpersChanged().Raise(); }

void GameManager::CheatAddHelperToTrain() {
    CharacterBase* helper = SpawnHelper(false);
    if (!helper) return;
    StartRiding(helper);
    if (Train* train = _train.Get()) train->OnSaveHelper(helper);
}

// Free here means moving about the train, judged by behaviour. At home the train's own list is
// searched, elsewhere the roster. The output is null whenever the result is false.
bool GameManager::TryGetFreeHelper(CharacterBase*& helper) {
    helper = nullptr;
    Train* train = _train.Get();
    if (IsAtHomeSafeArea() && !train) return false;
    const auto& list = IsAtHomeSafeArea() ? train->_pHelpersOnTrain() : _helpersWithPlayer;
    for (const auto& ref : list) {
        CharacterBase* h = ref.Get();
        if (h && h->GetBehaviour() == EBehaviour::HELPER_MOVE_ON_TRAIN) {
            helper = h;
            return true;
        }
    }
    return false;
}

// Counts by work tile, not by behaviour. A helper without a tile that is doing something else is
// counted here, yet TryGetFreeHelper does not hand it out.
int GameManager::GetNumFreeHelpers() {
    int n = 0;
    for (const auto& ref : _helpersWithPlayer)
        if (CharacterBase* h = ref.Get(); h && !h->_pWorkTile()) ++n;
    return n;
}

bool GameManager::IsHelperWorkingTile(const Tile* tile) {
    // The test for a null tile is needed: without it, each idle helper would match, since its work
    // tile is null too.
    for (const auto& ref : _helpersWithPlayer)
        if (CharacterBase* h = ref.Get(); h && tile && h->_pWorkTile() == tile) return true;
    return false;
}

// --- dormant ---------------------------------------------------------------------------------

void GameManager::AddExtraHelpers(int amount) {
    if (GameManager* gm = _pInstance()) Platform::StartRoutine(*gm, gm->AddExtraHelpersRoutine(amount));
}

Platform::Routine GameManager::AddExtraHelpersRoutine(int amount) {
    // One second passes before the first helper and 0.75 between helpers. For an amount of 4 they
    // appear at about 1, 1.75, 2.5 and 3.25 seconds. An amount of 0 or less spawns none.
    co_await Platform::WaitForSeconds(1.0f);
    for (int i = 0; i < amount; ++i) {
        AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_ASSIGN);
        if (CharacterBase* helper = SpawnHelper(true)) StartRiding(helper);
        co_await Platform::WaitForSeconds(0.75f);
    }
}

void GameManager::OnSaveHelper(CharacterBase* helper) {
    if (helper) {
        AddHelperToTrain(helper, true);
        AddHelper(helper);
        if (Train* train = _train.Get()) train->OnSaveHelper(helper);
    }
    // Checked for a null helper as well, so the train can leave a station in its saving state even
    // if nobody was picked up.
    if (Station* station = _currentStation.Get(); station && station->_pState() == Station::EState::SAVE_HELPER)
        SwitchGameState(EGameState::MOVE_TRAIN);
}

void GameManager::PopulateHomeTrain() {
    Train* train = _train.Get();
    const int taken = train ? train->_pHelpersTakenToNextLevelCount() : 0;
    // Helpers taken to the next level are subtracted. With 7 at home and 2 taken, 5 are spawned:
    // the first three visit the town hall and ride, and the other two enter it and lower the
    // roaming count. None joins the roster.
    const int count = Train::_helpersAtHomeTrainCount - taken;
    for (int i = 0; i < count; ++i) {
        auto* helper = dynamic_cast<Helper*>(SpawnHelper(false));
        // A failed spawn still uses up its index, so fewer than three may end up riding.
        if (!helper) continue;
        if (i < 3) {
            helper->VisitTownHall();
            AddHelperToTrain(helper, false);
            helper->TryStartBehaviour(EBehaviour::HELPER_MOVE_ON_TRAIN);
        } else {
            --Train::_helpersRoamingHomeTrainCount;
            helper->EnterTownHall();
            AddHelperToTrain(helper, false);
        }
    }
}

void GameManager::ResetExtraHelpersRVCountdown() {
    GameManager* gm = _pInstance();
    // The random part lies between 7 and 10 seconds and the manager's setting wins if larger. A
    // draw of 0.5 with a setting of 5 gives 8.5, or 18.5 away from home.
    float countdown = std::max(7.0f + 3.0f * Unit(), gm ? gm->_extraHelpersCountdown : 0.0f);
    if (!IsAtHomeSafeArea()) countdown += 10.0f;
    _currentExtraHelpersCountdown = countdown;
    _extraHelpersCountdownLockedUntilNextArrival = true;
}

bool GameManager::IsHelperRequiredOnTrain() {
    int asking = 0;
    for (const auto& ref : _tiles)
        if (Tile* t = ref.Get(); t && t->_pIsUnlocked() && t->GetComponentInChildren<HelperAssigner>(true)) ++asking;
    // True while the roster is smaller than the number of unlocked tiles with an assigner: 3
    // helpers for 4 tiles is true, 4 for 4 is false.
    return static_cast<int>(_helpersWithPlayer.size()) < asking;
}

// The player is the only other character looked at. When the player is the one asking, the answer
// is false.
bool GameManager::IsAnyOtherCharacterPoweringTrain(const CharacterBase* requestingCharacter) {
    CharacterBase* player = _player.Get();
    return player && player != requestingCharacter && player->GetBehaviour() == EBehaviour::POWERING_WHEEL;
}

DirectionArrow* GameManager::GetDirectionArrow() {
    // The arrow is kept after the first find. If it is gone or was not found, the next call
    // searches the player again, and the result is null until one turns up.
    if (DirectionArrow* arrow = _directionArrow.Get()) return arrow;
    if (CharacterBase* player = _player.Get())
        if (DirectionArrow* found = player->GetComponentInChildren<DirectionArrow>(false)) _directionArrow.Reset(found);
    return _directionArrow.Get();
}

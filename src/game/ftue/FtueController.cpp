/*
 * Runs the guided lessons as routines on this component. StartFtue picks the safe area lesson or
 * the level lesson, and the level lesson can pass on to GuidanceLoop, which repeats for as long as
 * it is left running. Progress lives in class-wide fields: game events write _ftueStageType and
 * _waitForNextTileUnlock, and the routines wait on them. Requests such as _resetFtue are raised as
 * flags and carried out in OnFrame, since class-wide code has no component to start or stop
 * routines on. The stages are loaded in OnCreate before a lesson may begin.
 */
#include "game/ftue/FtueController.h"

#include <algorithm>
#include <string>

#include "game/characters/CharacterBase.h"
#include "game/ftue/DirectionArrow.h"
#include "game/screens/ScreenGame.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/ResourceManager.h"
#include "game/world/Tile.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Callback.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/assets/Instantiate.h"

using VeltoEngine::SaveData::SaveDataFacade;
using EStage = FtueStageModifier::EFtueStageType;
using EBehaviour = BehaviourBase::EBehaviour;
using EGameState = GameManager::EGameState;

bool FtueController::_movementBlocked = false;
// -1 stands for not loaded yet; the getters below then read the saved value.
int FtueController::_stage = -1;
int FtueController::_stageSafeArea = -1;
Platform::Vector3 FtueController::_playerStartMovePos;
bool FtueController::_isFtueActive = false;
bool FtueController::_firstBlueprintHasBeenPlaced = false;
bool FtueController::_waitForNextTileUnlock = false;
bool FtueController::_clearFtue = false;
FtueStageModifier::EFtueStageType FtueController::_ftueStageType = FtueStageModifier::EFtueStageType::NONE;
bool FtueController::_resetFtue = false;
bool FtueController::_hideJumpIcon = false;

namespace {

// Repeats the starting values given above, so a field added or changed there needs the same change
// here, or a reset leaves it with its old value.
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] {
    FtueController::_movementBlocked = false;
    FtueController::_stage = -1;
    FtueController::_stageSafeArea = -1;
    FtueController::_playerStartMovePos = Platform::Vector3();
    FtueController::_isFtueActive = false;
    FtueController::_firstBlueprintHasBeenPlaced = false;
    FtueController::_waitForNextTileUnlock = false;
    FtueController::_clearFtue = false;
    FtueController::_ftueStageType = EStage::NONE;
    FtueController::_resetFtue = false;
    FtueController::_hideJumpIcon = false;
});

// Subscriptions are told apart by these tags on the component.
enum : std::uintptr_t { kTagStart = 1, kTagTileUnlocked };

std::string Prefixed(const std::string& text) { return std::string(FtueController::DEBUG_LOG_PREFIX) + text; }

// Builds an equal subscription each time it is called: the component and the tag identify it, so
// OnDestroy can remove what OnCreate added without storing it.
Platform::Callback<void()> StartCallback(FtueController* c) {
    return Platform::Callback<void()>::Bound(c, kTagStart, [c] { c->StartFtue(); });
}

bool TilesExist() { return !GameManager::_pTiles().empty(); }
bool PlayerExists() { return GameManager::_pPlayer() != nullptr; }
bool HudShowing() {
    ScreenGame* hud = ScreenGame::_pInstance();
    return hud && hud->_pIsShowing();
}
bool AtStation() { return GameManager::_pGameState() == EGameState::STATION; }
bool PlayerBehaviourIs(EBehaviour behaviour) {
    CharacterBase* player = GameManager::_pPlayer();
    return player && player->GetBehaviour() == behaviour;
}
int WoodHeld() {
    // A resource without an entry counts as 0, so the lesson simply goes on waiting.
    const int* count = ResourceManager::_pResources().Find(GlobalDefines::EResourceType::WOOD);
    return count ? *count : 0;
}
// Four is the least that passes; 3 does not.
bool EnoughWood() { return WoodHeld() > 3; }
bool StationResourcesCollected() {
    // Without a station there is nothing left to collect.
    Station* station = GameManager::_pCurrentStation();
    return !station || station->_pIsAllResourcesCollected();
}

void SetFtueCompleteInRecord() {
    if (SaveData* record = GameManager::_pSaveData(); record && record->_data) record->_data->_isFtueComplete = true;
}

}  // namespace

// --- class-wide queries ----------------------------------------------------------------------

int FtueController::GetFtueStage() {
    // Lets callers ask before a controller has been created. A player without a saved value starts
    // at 1, while the safe area stage starts at 0.
    if (_stage == -1) _stage = SaveDataFacade::GetInt(SAVE_KEY_STAGE, 1);
    return _stage;
}

int FtueController::GetSafeAreaFtueStage() {
    if (_stageSafeArea == -1) _stageSafeArea = SaveDataFacade::GetInt(SAVE_KEY_STAGE_SAFEAREA, 0);
    return _stageSafeArea;
}

bool FtueController::ShouldShowFtueArrows(bool onStation) {
    const int stage = GameManager::GetStage();
    // In stage 1 the arrows stay on until a station has been spawned and the caller is on it: on a
    // station with a spawn count of 0 they still show, with 1 they do not. Stage 2 shows them in
    // either case, and later stages show none.
    if (stage == 1) return !(onStation && GameManager::_pStationSpawnCount() > 0);
    return stage == 2;
}

void FtueController::FirstBlueprintPlaced() {
    _firstBlueprintHasBeenPlaced = true;
    SaveDataFacade::SetBool(SAVE_KEY_FIRST_BLUEPRINT, true);
}

bool FtueController::GetFirstBlueprintHasBeenPlaced() {
    // The field is only the fallback for a missing key, so a saved value wins over it.
    return SaveDataFacade::GetBool(SAVE_KEY_FIRST_BLUEPRINT, _firstBlueprintHasBeenPlaced);
}

void FtueController::GetBackOnWheelReminder() {
    // Only raises the flag: OnFrame stops the running lesson and starts a fresh one. In stage 1
    // the call has no effect.
    if (GameManager::GetStage() > 1) _resetFtue = true;
}

void FtueController::OnResourceNeeded() {
    // Away from a station this ends the tile wait at the bottom of GuidanceLoop. At a station the
    // change is ignored, so the marker phase chosen there is kept.
    if (!AtStation()) _ftueStageType = EStage::RESOURCE;
}

void FtueController::OnTrainResourceCollected() {
    // The counterpart of OnResourceNeeded: TILES is the value that lets GuidanceLoop leave its
    // resource phase before a station is reached.
    if (!AtStation()) _ftueStageType = EStage::TILES;
}

void FtueController::Save() {
    // Writes both stages as they stand, so both must have been loaded first; otherwise the -1
    // would be stored as progress. OnCreate loads the pair together.
    SaveDataFacade::SetInt(SAVE_KEY_STAGE, _stage);
    SaveDataFacade::SetInt(SAVE_KEY_STAGE_SAFEAREA, _stageSafeArea);
}

// --- lifecycle -------------------------------------------------------------------------------

void FtueController::OnCreate() {
    Component::OnCreate();
    HideArrow();
    HideJumpIcon();
    // Loaded ahead of the start below, because the lessons read these fields directly and not
    // through the getters.
    _stage = SaveDataFacade::GetInt(SAVE_KEY_STAGE, 1);
    _stageSafeArea = SaveDataFacade::GetInt(SAVE_KEY_STAGE_SAFEAREA, 0);
    // The event is used only when initialisation is still to come; if it is already over, the
    // lesson starts right here.
    if (GameManager::_pIsInitialised())
        StartFtue();
    else
        GameManager::_OnInitialised() += StartCallback(this);
    // Bound to this component: the event, which outlives level loads, drops it with us.
    Tile::_OnAnyTileUnlocked_SurvivesLevelLoad() += Platform::Callback<void(Tile*, bool)>::Bound(
        this, kTagTileUnlocked, [this](Tile* tile, bool duringGameplay) { OnTileUnlocked(tile, duringGameplay); });
}

void FtueController::OnDestroy() {
    GameManager::_OnInitialised() -= StartCallback(this);
    Component::OnDestroy();
}

void FtueController::OnFrame() {
    // Flags raised before initialisation are not lost: they stay set until the first frame that
    // gets past this line.
    if (!GameManager::_pIsInitialised()) return;
    // Handled before the reset, so when both flags are set the lesson is cleared and then started
    // again, not started and then cleared.
    if (_clearFtue) {
        _clearFtue = false;
        StopLevelLesson();
        HideArrow();
        HideJumpIcon();
        _ftueStageType = EStage::NONE;
    }
    if (_resetFtue) {
        _resetFtue = false;
        // The old routine has to end before the new one starts, or two level lessons would write
        // the same stage fields and move the same markers.
        StopLevelLesson();
        HideArrow();
        HideJumpIcon();
        StartLevelLesson();
    }
    if (_hideJumpIcon) {
        _hideJumpIcon = false;
        HideJumpIcon();
    }
}

void FtueController::StartFtue() {
    if (GameManager::IsAtHomeSafeArea())
        _safeAreaLesson = Platform::StartRoutine(*this, FtueSafeArea());
    else
        StartLevelLesson();
}

void FtueController::StartLevelLesson() { _levelLesson = Platform::StartRoutine(*this, FtueLevel()); }

void FtueController::StopLevelLesson() {
    if (_levelLesson) Platform::StopRoutine(_levelLesson);
    // The handle is emptied so that a second stop finds nothing to do.
    _levelLesson = {};
}

void FtueController::SkipToLastStageOfFTUE() {
    // Also spares a save when the last stage has already been reached.
    if (_stage == LAST_STAGE) return;
    _stage = LAST_STAGE;
    SetFtueCompleteInRecord();
    Save();
}

void FtueController::SkipToLastStageOfSafeAreaFTUE() {
    if (_stageSafeArea == LAST_STAGE_SAFE_AREA) return;
    _stageSafeArea = LAST_STAGE_SAFE_AREA;
    Save();
}

// --- lessons ---------------------------------------------------------------------------------

bool FtueController::TakeTiles() {
    // Copies the list as it is now: tiles added later are not in it until a lesson starts again.
    // Entries may lose their tile meanwhile, which is why the loops below test each one.
    _tiles = GameManager::_pTiles();
    _isFtueActive = true;
    Train::_pIsZombieBoardingBlocked = true;
    if (_tiles.empty()) {
        Platform::Log::Error(Prefixed(" _tiles reference is missing."), this);
        return false;
    }
    return true;
}

Platform::Routine FtueController::FtueLevel() {
    // Tiles and player may appear after initialisation, and the steps below need both, so the
    // lesson holds here until they exist.
    co_await Platform::WaitUntil(&TilesExist);
    co_await Platform::WaitUntil(&PlayerExists);
    if (!TakeTiles()) co_return;
    Platform::Log::Info(Prefixed("_tiles: " + std::to_string(_tiles.size()) + " stage:" + std::to_string(_stage)),
                        this);
    // The present station goes first, so that the one spawned two steps on takes its place. The
    // tests overlap: stage 5 removes, sets the index to 1 and spawns; stage 7 removes and sets the
    // index but spawns nothing.
    if (_stage != 9 && GameManager::_pCurrentStation()) GameManager::RemoveStation();
    if (_stage >= 4) GameManager::_pStationFtueIndex = 1;
    if (_stage <= 6) GameManager::SpawnStation();
    // Closes each tile whose id is not on this list, so nothing else can be bought while the first
    // purchase is being taught.
    if (_stage <= 1) EnableTilesForPurchasing({"NULL"});

    if (_stage != LAST_STAGE) {
        Tile* found = GetTileById(START_TILE_ID);
        if (!found) {
            // Without the start tile there is nothing to teach: the stage jumps to its end and is
            // saved, and the code below completes the lesson as usual.
            SkipToLastStageOfFTUE();
        } else {
            // The plain pointer is used only up to the first wait. After that the reference is
            // tested instead, because the tile can go while the routine sleeps.
            const Platform::Ref<Tile> tile(found);
            Platform::Array<Tile::ResourceRequirement> owed;
            Tile::ResourceRequirement wood;
            wood._resourceType = GlobalDefines::EResourceType::WOOD;
            wood._amount = START_TILE_WOOD;
            owed.push_back(wood);
            // The wood price is put in place before the lock and the refresh, so both are called
            // with the lesson's requirement already set.
            found->OverrideResourcesForFtue(owed);
            found->Lock(true);
            found->TryUnlockOrRefreshUI(true);

            if (GameManager::_pGameState() == EGameState::MOVE_TRAIN) {
                co_await Platform::WaitUntil(&HudShowing);
                co_await Platform::WaitForEndOfFrame();
            }
            Train* train = GameManager::_pTrain();
            if (Platform::SceneObject* pickups = _woodPickupsPrefab.Get(); pickups && train) {
                // Made under the train and moved to its local origin, so the pickups sit where the
                // train is and not at the place stored in the prefab.
                Platform::SceneObject* copy = Platform::Instantiate(pickups, train->GetTransform());
                if (copy) copy->GetTransform()->SetLocalPosition(Platform::Vector3::Zero());
            }
            GameManager::_pStationFtueIndex = 0;

            co_await Platform::WaitUntil(&EnoughWood);
            // A tile gone with its level ends the lesson unfinished: the next start teaches again.
            if (!tile) co_return;
            // Opened only now that the wood is in hand; until here a first-stage player cannot buy
            // this tile or another one.
            EnableTilesForPurchasing({START_TILE_ID});
            ShowArrow(tile->GetTransform()->Position() + Platform::Vector3::Up() * 4.0f +
                          Platform::Vector3::Right() * 2.0f,
                      nullptr);
            // Also true once the tile is gone, since a wait for the unlock alone would then never
            // end. Capturing by reference works because tile lives in the routine's frame across
            // the wait.
            const auto unlockedOrGone = [&tile] { return !tile || tile->_pIsUnlocked(); };
            co_await Platform::WaitUntil(unlockedOrGone);
            if (!tile) co_return;
            HideArrow();
            // Saved only after the unlock, so a player who leaves earlier meets the lesson again
            // from its start.
            _stage = LAST_STAGE;
            Save();
        }
    }
    CompleteLevelLesson();
    // This is the game's own stage, a different number from _stage, which by now stands at its
    // last value. Beyond stage 1 the lesson ends without the guidance.
    if (GameManager::GetStage() != 1) co_return;
    co_await GuidanceLoop();
}

void FtueController::CompleteLevelLesson() {
    // At home only the active mark is dropped; elsewhere the blocks on movement, boarding and
    // spawning are lifted as well.
    if (GameManager::IsAtHomeSafeArea()) {
        _isFtueActive = false;
    } else {
        GameManager::SetupPurchasingForStage();
        GameManager::_pBlockHavenSpawning = false;
        Train::_pIsMovementBlocked = false;
        Train::_pIsZombieBoardingBlocked = false;
        _isFtueActive = false;
        // A lesson entered past stage 6 may have removed the station without spawning another, so
        // one is made here if none is present.
        if (!GameManager::_pCurrentStation()) GameManager::SpawnStation();
    }
    SetFtueCompleteInRecord();
    Platform::Log::Info(Prefixed(" COMPLETE at stage " + std::to_string(_stage)), this);
}

Platform::Routine FtueController::GuidanceLoop() {
    // CompleteLevelLesson has just cleared this mark; the guidance sets it again and keeps it set
    // while it loops.
    _isFtueActive = true;
    if (!GetFirstBlueprintHasBeenPlaced()) {
        _ftueStageType = EStage::TILES;
        // Raised before the wait, so it takes an unlock from now on to end it. OnTileUnlocked
        // lowers it for whichever tile is unlocked.
        _waitForNextTileUnlock = true;
        co_await Platform::WaitWhile([] { return _waitForNextTileUnlock; });
    }
    for (;;) {
        _ftueStageType = EStage::RESOURCE;
        // Reaching a station or having the train's resource collected ends this phase, so arriving
        // early skips the rest of the gathering hint.
        co_await Platform::WaitUntil([] { return AtStation() || _ftueStageType == EStage::TILES; });
        _ftueStageType = EStage::STATION;
        co_await Platform::WaitUntil(&AtStation);
        if (Station* station = GameManager::_pCurrentStation())
            ShowJumpIcon(station->GetTransform()->Position() - Platform::Vector3::Forward() * 12.0f +
                             Platform::Vector3::Up() * 2.0f + Platform::Vector3::Left() * 2.5f,
                         true);
        // No behaviour jumps the player to the station: leaving it ends the wait as well.
        co_await Platform::WaitUntil([] { return PlayerBehaviourIs(EBehaviour::JUMP_TO_STATION) || !AtStation(); });
        // Hidden before the next marker is shown, because both icons steer the same direction
        // arrow.
        HideJumpIcon();
        co_await Platform::WaitUntil(&StationResourcesCollected);
        _ftueStageType = EStage::NONE;
        if (Train* train = GameManager::_pTrain())
            ShowJumpIcon(train->GetTransform()->Position() + Platform::Vector3::Up() + Platform::Vector3::Left() * 5.0f,
                         true);
        co_await Platform::WaitUntil([] { return PlayerBehaviourIs(EBehaviour::PLAYER_MOVE_ON_TRAIN); });
        HideJumpIcon();
        _ftueStageType = EStage::TILES;
        _waitForNextTileUnlock = true;
        // Two ways on: a tile is unlocked, or the train needs resources again and the hint has to
        // go back to gathering.
        co_await Platform::WaitUntil([] { return !_waitForNextTileUnlock || _ftueStageType == EStage::RESOURCE; });
        // Gives up the rest of the frame, so a pass whose waits are all met already cannot run on
        // into the next without a pause.
        co_await Platform::WaitForEndOfFrame();
    }
}

Platform::Routine FtueController::FtueSafeArea() {
    co_await Platform::WaitUntil(&TilesExist);
    co_await Platform::WaitUntil(&PlayerExists);
    if (!TakeTiles()) co_return;
    Platform::Log::Info(
        Prefixed("_tiles: " + std::to_string(_tiles.size()) + " _stageSafeArea:" + std::to_string(_stageSafeArea)),
        this);
    // A finished lesson only opens the tiles again; the walk is not asked for twice.
    if (_stageSafeArea == LAST_STAGE_SAFE_AREA) {
        EnableAllTilesForPurchasing();
        _isFtueActive = false;
        co_return;
    }
    // No rating prompt exists to answer and nothing would lift a block: the walk starts at once.
    SaveDataFacade::SetBool(std::string(GlobalDefines::SK_WORKBENCH_PURCHASED_PREFIX) + "Claw", true);
    SaveDataFacade::SetBool(std::string(GlobalDefines::SK_WORKBENCH_PURCHASED_PREFIX) + "Wheel", true);
    co_await Platform::WaitUntil(
        [] { return PlayerBehaviourIs(EBehaviour::PLAYER_MOVE_ON_TRAIN) && !_movementBlocked; });
    // Noted only once the player moves freely on the train, so the distance below leaves out
    // whatever happened before control was given.
    if (CharacterBase* player = GameManager::_pPlayer()) _playerStartMovePos = player->_pPosition();
    co_await Platform::WaitUntil([] {
        CharacterBase* player = GameManager::_pPlayer();
        // Measured in a straight line from the noted point, not along the path: ending 2 and 2
        // units away on two axes is about 2.83 and not enough, 3 and 1 is about 3.16 and passes.
        return player && Platform::Vector3::Distance(player->_pPosition(), _playerStartMovePos) > 3.0f;
    });
    _stageSafeArea = LAST_STAGE_SAFE_AREA;
    Save();
    EnableAllTilesForPurchasing();
    _isFtueActive = false;
}

// --- tiles -----------------------------------------------------------------------------------

void FtueController::OnTileUnlocked(Tile* tile, bool duringGameplay) {
    (void)tile, (void)duringGameplay;
    // The guidance loop waits on this; nothing else would ever clear it.
    _waitForNextTileUnlock = false;
    // Asked with onStation false, this holds in stages 1 and 2. Writing RESOURCE away from a
    // station also fits the tile wait in GuidanceLoop, which accepts that value as its end.
    if (ShouldShowFtueArrows(false)) _ftueStageType = AtStation() ? EStage::STATION : EStage::RESOURCE;
}

// The list is the full set of open tiles, not an addition: a tile opened earlier and not named now
// is closed.
void FtueController::EnableTilesForPurchasing(const std::vector<std::string>& ids) {
    for (const auto& ref : _tiles) {
        Tile* t = ref.Get();
        if (!t) continue;
        if (std::find(ids.begin(), ids.end(), t->_pId()) != ids.end())
            t->EnablePurchasing(true);
        else
            t->DisablePurchasing(true);
    }
}

void FtueController::EnableAllTilesForPurchasing() {
    Platform::Log::Info(Prefixed(" EnableAllTilesForPurchasing : _tiles " + std::to_string(_tiles.size())), this);
    for (const auto& ref : _tiles)
        if (Tile* t = ref.Get()) t->EnablePurchasing(true);
}

void FtueController::ForceUnlockTiles(const std::vector<std::string>& ids, bool duringGameplay) {
    for (const auto& ref : _tiles)
        if (Tile* t = ref.Get(); t && std::find(ids.begin(), ids.end(), t->_pId()) != ids.end())
            t->Unlock(duringGameplay);
}

void FtueController::UnlockAllConnectedTiles(const Tile* masterTile, bool duringGameplay) {
    for (const auto& ref : _tiles) {
        Tile* t = ref.Get();
        // Pointers are compared, so a null masterTile would match the tiles that have no master.
        if (!t || t->_pMasterTile() != masterTile) continue;
        // Switched on before the unlock, so Unlock runs on an active object.
        t->GetSceneObject()->SetActive(true);
        t->Unlock(duringGameplay);
    }
}

Tile* FtueController::GetTileById(const std::string& id) const {
    // If two tiles share an id, the first in list order is returned; an id that is not found gives
    // null, which FtueLevel treats as nothing to teach.
    for (const auto& ref : _tiles)
        if (Tile* t = ref.Get(); t && t->_pId() == id) return t;
    return nullptr;
}

// --- markers ---------------------------------------------------------------------------------

void FtueController::ShowArrow(const Platform::Vector3& position, Platform::Transform* parent) {
    Platform::SceneObject* arrow = _arrow.Get();
    if (!arrow) return;
    arrow->SetActive(true);
    arrow->GetTransform()->SetPosition(position);
    // The world placement is kept, so the position set above holds whether or not a parent is
    // given.
    if (parent) arrow->GetTransform()->SetParent(parent, true);
    if (DirectionArrow* direction = GameManager::GetDirectionArrow()) {
        // The direction arrow follows this marker's transform, not the tile, so it must be given
        // the marker after it has been moved.
        direction->SetTarget(arrow->GetTransform());
        direction->Show();
    }
}

void FtueController::HideArrow() {
    Platform::SceneObject* arrow = _arrow.Get();
    if (!arrow) return;
    arrow->SetActive(false);
    if (DirectionArrow* direction = GameManager::GetDirectionArrow()) {
        // The target is dropped as well as the arrow hidden, because a target left in place would
        // let a later UpdateArrow switch it on again.
        direction->SetTarget(nullptr);
        direction->Hide();
    }
}

void FtueController::ShowJumpIcon(const Platform::Vector3& position, bool showDirectionArrow) {
    Platform::SceneObject* icon = _jumpIcon.Get();
    if (!icon) return;
    icon->SetActive(true);
    icon->GetTransform()->SetPosition(position);
    // Without the direction arrow only the icon changes, and an aim set earlier stays as it was.
    if (!showDirectionArrow) return;
    if (DirectionArrow* direction = GameManager::GetDirectionArrow()) {
        direction->SetTarget(icon->GetTransform());
        direction->Show();
    }
}

void FtueController::HideJumpIcon() {
    Platform::SceneObject* icon = _jumpIcon.Get();
    if (!icon) return;
    icon->SetActive(false);
    // The direction arrow is shared with the other marker: hiding this icon also ends an aim that
    // ShowArrow has set, so hide first and show afterwards.
    if (DirectionArrow* direction = GameManager::GetDirectionArrow()) {
        direction->SetTarget(nullptr);
        direction->Hide();
    }
}

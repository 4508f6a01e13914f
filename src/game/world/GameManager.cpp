/*
 * Runs a level from start-up to teardown. startInitialising loads the progress, builds biome, fog,
 * train, tiles, player and helpers in that order, then switches to RESUME_LEVEL, whose routine
 * finishes the start-up job and sets the train moving. Later changes go through SwitchGameState,
 * and the two LOAD_ states save, drop the references to the level's objects and load the empty
 * scene. Progress and level state are class-wide and so outlive the manager component. Save and
 * Load carry the progress between runs as indexes and list positions.
 */
#include "game/world/GameManager.h"

#include "game/world/GameSceneCheck.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/data/CollectionExtensions.h"
#include "core/seams/Facades.h"
#include "core/seams/UpdateManager.h"
#include "diagnostics/DebugFPSDisplay.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Player.h"
#include "game/ftue/DirectionArrow.h"
#include "game/screens/ScreenGame.h"
#include "game/screens/ScreenOverlayFadeToBlack.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/HudLink.h"
#include "game/world/Tile.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/assets/Instantiate.h"
#include "platform/device/Device.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/input/Joystick.h"
#include "platform/navigation/Navigation.h"
#include "platform/tween/Tweens.h"
#include "startup/AppOpenCloseEvents.h"
#include "startup/AppSessionEvents.h"
#include "startup/DefaultSceneLoader.h"
#include "ui/audio/AudioHelper.h"
#include "ui/audio/SoundFacade.h"
#include "ui/rendering/LowFidelity.h"
#include "ui/screens/ScreenFacade.h"
#include "ui/widgets/Faders.h"

using VeltoEngine::SaveData::SaveDataFacade;

PLATFORM_REGISTER_ENUM(GameManager::EGameState, NULL_, RESUME_LEVEL, MOVE_TRAIN, STATION, LOAD_RANDOM_LEVEL,
                       LOAD_CURRENT_LEVEL);
PLATFORM_REGISTER_ENUM(GameManager::ECamera, FOLLOW, FRONT, OPENING_CUT_SCENE_1, OPENING_CUT_SCENE_2,
                       RESCUE_CUT_SCENE_1, RESCUE_CUT_SCENE_2, RESCUE_CUT_SCENE_3, RESCUE_CUT_SCENE_4,
                       OPENING_CUT_SCENE_3, STATION);
// BiomeParams and ResourceParams name ParamBase as their base below and leave _prefabPool to this
// entry.
PLATFORM_REGISTER(GameManager::ParamBase, void, f.Field("_prefabPool", &Self::_prefabPool));
PLATFORM_REGISTER(GameManager::BiomeParams, GameManager::ParamBase,
    f.Field("_biome", &Self::_biome);
    f.Field("_startTerrain", &Self::_startTerrain);
    f.Field("_fogColour", &Self::_fogColour));
PLATFORM_REGISTER(GameManager::ResourceParams, GameManager::ParamBase,
    f.Field("_resourceType", &Self::_resourceType);
    f.Field("_icon", &Self::_icon));
PLATFORM_REGISTER(GameManager::TrainParams, void,
    f.Field("_raftPrefab", &Self::_raftPrefab);
    f.Field("_stationPrefabs", &Self::_stationPrefabs));
PLATFORM_REGISTER(GameManager::TrainParam, void,
    f.Field("_biome", &Self::_biome);
    f.Field("_raftPrefab", &Self::_raftPrefab));

// These statics survive a scene change. TeardownFirstHalf clears those tied to the old scene, such
// as the tiles, train and player, while the stage, indexes and shuffle lists carry on into the
// next level. A static added here also needs a line in the reset handler below, or its value leaks
// past a reset.
Platform::Ref<GameManager> GameManager::_instance;
GameManager::EGameState GameManager::_gameState = GameManager::EGameState::NULL_;
bool GameManager::_isInitialised = false;
Platform::Ref<CharacterBase> GameManager::_player;
Platform::Ref<Train> GameManager::_train;
std::vector<Platform::Ref<Tile>> GameManager::_tiles;
Platform::Ref<Station> GameManager::_currentStation;
int GameManager::_stationSpawnCount = 0;
int GameManager::_currentStationIndex = 0;
int GameManager::_pStationFtueIndex = 0;
bool GameManager::_pBlockHavenSpawning = false;
Platform::Ref<DirectionArrow> GameManager::_directionArrow;
std::optional<GameManager::BiomeParams> GameManager::_currentBiomeParams;
std::optional<GameManager::TrainParams> GameManager::_currentTrainParams;
int GameManager::_currentStage = 0;
int GameManager::_currentBiomeIndex = 0;
int GameManager::_currentTrainIndex = 0;
int GameManager::_currentBiomeInListIndex = 0;
int GameManager::_currentTrainInListIndex = 0;
std::vector<int> GameManager::_shuffledIndexesBiomes;
std::vector<int> GameManager::_shuffledIndexesTrains;
std::vector<Platform::Ref<CharacterBase>> GameManager::_helpersWithPlayer;
bool GameManager::_hasShownOpeningCutScene = false;
bool GameManager::_hasShownArriveAtSaveAreaCutScene = false;
bool GameManager::_hasSeenLeftForDeadCutscene = false;
bool GameManager::_hasAddedDebug = false;
Platform::Ref<Platform::SceneObject> GameManager::_debugFPSObj;
int GameManager::screenWidth = 0;
int GameManager::screenHeight = 0;
Platform::Ref<Platform::Camera> GameManager::_mainCamera;
float GameManager::_shakeDuration = 0;
float GameManager::_currentExtraHelpersCountdown = 0;
float GameManager::_currentZombieHoardeCountdown = 0;

namespace {
struct Shared {
    std::unique_ptr<SaveData> record;
    Platform::Event<> onInitialised;
    Platform::Event<GameManager::EGameState> onGameStateChanged;
    Platform::Event<> onHelpersChanged;
};
// A local static is built on first use, so the events and the record exist even if another source
// file's static initialiser asks for them before this file's own statics have run.
Shared& S() {
    static Shared s;
    return s;
}
// Subscriptions are told apart by these tags on their component.
enum : std::uintptr_t { kTagAppClose = 1, kTagBeginSession, kTagSave };

// The constant exists for the side effect of its initialiser, which registers the handler.
// Clearing the two shuffle lists matters beyond tidiness: an empty list is what makes
// InitialiseBiomes and InitialiseTrain read the order from the save data again.
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] {
    S().record.reset();
    S().onInitialised.Clear();
    S().onGameStateChanged.Clear();
    S().onHelpersChanged.Clear();
    GameManager::_instance.Reset();
    GameManager::_gameState = GameManager::EGameState::NULL_;
    GameManager::_isInitialised = false;
    GameManager::_player.Reset();
    GameManager::_train.Reset();
    GameManager::_tiles.clear();
    GameManager::_currentStation.Reset();
    GameManager::_stationSpawnCount = 0;
    GameManager::_currentStationIndex = 0;
    GameManager::_pStationFtueIndex = 0;
    GameManager::_pBlockHavenSpawning = false;
    GameManager::_directionArrow.Reset();
    GameManager::_currentBiomeParams.reset();
    GameManager::_currentTrainParams.reset();
    GameManager::_currentStage = 0;
    GameManager::_currentBiomeIndex = 0;
    GameManager::_currentTrainIndex = 0;
    GameManager::_currentBiomeInListIndex = 0;
    GameManager::_currentTrainInListIndex = 0;
    GameManager::_shuffledIndexesBiomes.clear();
    GameManager::_shuffledIndexesTrains.clear();
    GameManager::_helpersWithPlayer.clear();
    GameManager::_hasShownOpeningCutScene = false;
    GameManager::_hasShownArriveAtSaveAreaCutScene = false;
    GameManager::_hasSeenLeftForDeadCutscene = false;
    GameManager::_hasAddedDebug = false;
    GameManager::_debugFPSObj.Reset();
    GameManager::screenWidth = 0;
    GameManager::screenHeight = 0;
    GameManager::_mainCamera.Reset();
    GameManager::_shakeDuration = 0;
    GameManager::_currentExtraHelpersCountdown = 0;
    GameManager::_currentZombieHoardeCountdown = 0;
});

// Puts a space after the prefix. Call sites that join DEBUG_LOG_PREFIX themselves get none.
std::string Prefixed(const std::string& text) { return std::string(GameManager::DEBUG_LOG_PREFIX) + " " + text; }

// Built in one place so that OnCreate and OnDestroy pass the same component and tag; the removal
// relies on that match, as the two calls make separate callback objects.
Platform::Callback<void()> AppCloseCallback(GameManager* gm) {
    return Platform::Callback<void()>::Bound(gm, kTagAppClose, [] { GameManager::OnAppClose(); });
}
Platform::Callback<void()> BeginSessionCallback(GameManager* gm) {
    return Platform::Callback<void()>::Bound(gm, kTagBeginSession, [] { GameManager::OnBeginSession(); });
}

// Half-way sizes go to the even neighbour.
int ReducedSize(int size) { return static_cast<int>(std::lrint(static_cast<double>(size) * 0.625)); }

// Among the children only, hidden ones too: the setting may have hidden it in an earlier start.
Platform::SceneObject* FindFrameRateDisplay(const Platform::SceneObject* root) {
    for (Platform::Transform* child : root->GetTransform()->Children())
        if (DebugFPSDisplay* display = child->GetSceneObject()->GetComponentInChildren<DebugFPSDisplay>(true))
            return display->GetSceneObject();
    return nullptr;
}
}  // namespace

std::string GameManager::StateName(EGameState state) {
    switch (state) {
        case EGameState::NULL_: return "NULL";
        case EGameState::RESUME_LEVEL: return "RESUME_LEVEL";
        case EGameState::MOVE_TRAIN: return "MOVE_TRAIN";
        case EGameState::STATION: return "STATION";
        case EGameState::LOAD_RANDOM_LEVEL: return "LOAD_RANDOM_LEVEL";
        case EGameState::LOAD_CURRENT_LEVEL: return "LOAD_CURRENT_LEVEL";
    }
    // Reached only by a value outside the enumerators, which is then shown as its number. The
    // switch has no default, so a compiler can warn when a new state is left out.
    return std::to_string(static_cast<int>(state));
}

Platform::Event<>& GameManager::_OnInitialised() { return S().onInitialised; }
Platform::Event<GameManager::EGameState>& GameManager::_OnGameStateChanged() { return S().onGameStateChanged; }
Platform::Event<>& GameManager::_OnHelpersChanged() { return S().onHelpersChanged; }

// Creates the record on first use, and again after a reset. The shared block keeps ownership:
// callers must not delete the pointer or hold it across a reset.
SaveData* GameManager::_pSaveData() {
    if (!S().record) S().record = std::make_unique<SaveData>();
    return S().record.get();
}

// Tries the stored instance, then a search of the scene, then a new object. An instance found or
// created here is not stored by this method; startInitialising does that. The result is null when
// there is no current runtime.
GameManager* GameManager::_pInstance() {
    if (GameManager* gm = _instance.Get()) return gm;
    Platform::Runtime* rt = Platform::Runtime::Current();
    if (!rt) return nullptr;
    if (GameManager* found = rt->FindFirstObjectOfType<GameManager>()) return found;
    return Platform::SceneObject::Create("GameManager")->AddComponent<GameManager>();
}

// --- lifecycle -------------------------------------------------------------------------------

void GameManager::OnCreate() {
    InitialisationObject::OnCreate();
    if (SoundFacade::_pExists())
        if (SoundFacade* sound = SoundFacade::_pInstance()) sound->PlayMusic(GlobalDefines::AUDIO_MUSC, 0, false);
    _mainCamera.Reset(Platform::Camera::Main());
    // The flag is class-wide and the teardown leaves it alone, so the manager of a later scene
    // does not add the menu a second time.
    if (!_hasAddedDebug) {
        AddDebugMenu();
        _hasAddedDebug = true;
    }
    VeltoEngine::AppOpenCloseEvents::_pOnAppClose() += AppCloseCallback(this);
    VeltoEngine::AppSessionEvents::_pOnBeginSession() += BeginSessionCallback(this);
}

void GameManager::OnDestroy() {
    InitialisationObject::OnDestroy();
    // At shutdown the runtime or the tween service may already be gone, so both are looked up and
    // checked instead of being taken through Tweens::Current().
    if (Platform::Runtime* rt = Platform::Runtime::Current())
        if (Platform::Tweens* tweens = rt->FindService<Platform::Tweens>()) tweens->KillAll(false);
    VeltoEngine::AppOpenCloseEvents::_pOnAppClose() -= AppCloseCallback(this);
    VeltoEngine::AppSessionEvents::_pOnBeginSession() -= BeginSessionCallback(this);
    // The save subscription stays; bound to this component, it is dropped, never called.
}

void GameManager::OnFrame() {
    UpdateCameraShake();
    UpdateRewardChest();
}

void GameManager::startInitialising() {
    // Data the load check found broken would fail later in ways far from their cause.
    if (GameSceneCheck::_pHasFindings()) {
        // The job is left at INITIALISING. CompleteInitialisation is what sets FINISHED, and this
        // return skips the state switch that leads to it, as well as the save subscription, so a
        // scene that failed its check writes no progress through that hook.
        InitialisationObject::startInitialising();
        _currentState = InitialisationState::INITIALISING;
        Platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "Not started: the game scene failed its load check");
        return;
    }
    if (LowFidelity::IsLowFidelity()) {
        // The size is worked out once and kept across scenes. Measured again after SetResolution
        // it would shrink a second time: 1920 becomes 1200, and 1200 would become 750.
        if (screenWidth == 0) {
            // A height of 1080 gives exactly 675, while 1084 gives 677.5 and rounds to 678. The
            // factor 0.625 has an exact binary form, so such halves are true ties.
            screenWidth = ReducedSize(Platform::Screen::Width());
            screenHeight = ReducedSize(Platform::Screen::Height());
        }
        // A width reported as 0 leaves the resolution alone, and since 0 also means "not measured
        // yet", the next start tries again.
        if (screenWidth > 0) Platform::Screen::SetResolution(screenWidth, screenHeight);
    }
    InitialisationObject::startInitialising();
    _currentState = InitialisationState::INITIALISING;
    if (!_instance) _instance.Reset(this);

    if (!_debugFPSObj) _debugFPSObj.Reset(FindFrameRateDisplay(GetSceneObject()));
    if (Platform::SceneObject* fps = _debugFPSObj.Get())
        fps->SetActive(_pSaveData()->_data->_showFPS);
    else
        Platform::Log::Warning(Prefixed("startInitialising: no frame-rate display below the game manager"), this);

    // Read through _pInstance, so the arrow comes from the registered manager, which is not this
    // one if another was registered first.
    _directionArrow = _pInstance()->_ftueArrow;
    // The save event runs the same function as closing the app, so both write the tile records and
    // the progress.
    SaveDataFacade::_pOnSave() += Platform::Callback<void()>::Bound(this, kTagSave, [] { GameManager::OnAppClose(); });
    // Load has to come before the set-up calls, which use the indexes it fills. Among those,
    // InitialiseBiomes picks the entry InitialiseFog takes its colour from, and InitialiseTrain
    // makes the train that the tile step looks for and the player is attached to.
    Load();
    Platform::Tweens& tweens = Platform::Tweens::Current();
    tweens.Init(true, true, Platform::Tweens::LogLevel::ErrorsOnly);
    tweens.SetCapacity(500, 10);
    Platform::Log::Info(Prefixed("startInitialising"), this);
    InitialiseBiomes();
    InitialiseFog();
    InitialiseTrain();
    // The camera found in OnCreate may be missing or gone by now, so the main camera is looked up
    // again as a fallback.
    if (Platform::Camera* camera = _mainCamera ? _mainCamera.Get() : Platform::Camera::Main())
        _brain.Reset(camera->GetComponent<Platform::CameraBrain>());
    InitialiseTiles(false);
    // The player becomes a child of the train, so it is carried along when the train moves.
    // Without a train it has no parent.
    InitialisePlayer(Platform::Vector3::Zero(), _train ? _train->GetTransform() : nullptr);
    SetCameraFollowTarget();
    InitialiseHelpers(IsAtHomeSafeArea() && _hasShownOpeningCutScene && _hasShownArriveAtSaveAreaCutScene);
    // Comes last because the routine started here uses the train, player and helpers made above,
    // and because it completes the start-up job.
    SwitchGameState(EGameState::RESUME_LEVEL);
}

void GameManager::CompleteInitialisation() {
    if (CharacterBase* player = _player.Get(); player && SoundFacade::_pExists())
        SoundFacade::_pAudioListenerFollowTransform(player->GetTransform());
    // Both the job state and _isInitialised are set before the event is raised, so a listener that
    // checks either one already sees the start-up as done.
    if (GameManager* gm = _instance.Get()) gm->_currentState = InitialisationState::FINISHED;
    _isInitialised = true;
    _OnInitialised().Raise();
}

void GameManager::ToggleFPSDisplay() {
    Platform::Log::Info("ToggleFPSDisplay");
    SaveData::Data& data = *_pSaveData()->_data;
    // The choice is stored even when no display can be found; startInitialising applies it on the
    // next start.
    data._showFPS = !data._showFPS;
    // The display belongs to a scene, so the reference may have gone empty since start-up and is
    // searched for again.
    if (!_debugFPSObj)
        if (GameManager* gm = _instance.Get()) _debugFPSObj.Reset(FindFrameRateDisplay(gm->GetSceneObject()));
    if (Platform::SceneObject* fps = _debugFPSObj.Get()) fps->SetActive(data._showFPS);
}

// --- progression keys ------------------------------------------------------------------------

void GameManager::Load() {
    // Once the flag is true, later starts in the same run keep the values in memory, which
    // LoadRandomLevelStart may have advanced. While it is false, each start reads the keys again
    // and so depends on the Save done in TeardownFirstHalf.
    if (_hasSeenLeftForDeadCutscene) return;
    _hasSeenLeftForDeadCutscene = SaveDataFacade::GetBool(GlobalDefines::SK_SEEN_LEFT_FOR_DEAD_CUTSCENE, false);
    // The defaults agree with each other: list position 0 holds entry 1 in an unshuffled list, so
    // a new player starts at position 0 with biome 1 and train 1.
    _currentBiomeIndex = SaveDataFacade::GetInt(GlobalDefines::SK_CURRENT_BIOME, 1);
    _currentTrainIndex = SaveDataFacade::GetInt(GlobalDefines::SK_CURRENT_RAFT, 1);
    _currentStage = SaveDataFacade::GetInt(GlobalDefines::SK_CURRENT_STAGE, 0);
    _currentBiomeInListIndex = SaveDataFacade::GetInt(GlobalDefines::SK_CURRENT_BIOME_LIST_INDEX, 0);
    _currentTrainInListIndex = SaveDataFacade::GetInt(GlobalDefines::SK_CURRENT_RAFT_LIST_INDEX, 0);
}

void GameManager::Save() {
    // Without a train its count is unknown; the stored one is kept rather than overwritten.
    if (Train* train = _train.Get()) {
        const int taken = train->_pHelpersTakenToNextLevelCount();
        SaveDataFacade::SetInt(GlobalDefines::SK_NUM_HELPERS_TAKEN_NEXT_LEVEL, taken);
        Platform::Log::Info("[SET] _helpersTakenToNextLevelCount:" + std::to_string(taken));
    }
    SaveDataFacade::SetInt(GlobalDefines::SK_NUM_HELPERS_ON_ZOMBIE_RAFT, static_cast<int>(_helpersWithPlayer.size()));
    SaveDataFacade::SetInt(GlobalDefines::SK_CURRENT_BIOME, _currentBiomeIndex);
    SaveDataFacade::SetInt(GlobalDefines::SK_CURRENT_BIOME_LIST_INDEX, _currentBiomeInListIndex);
    SaveDataFacade::SetInt(GlobalDefines::SK_CURRENT_RAFT, _currentTrainIndex);
    SaveDataFacade::SetInt(GlobalDefines::SK_CURRENT_RAFT_LIST_INDEX, _currentTrainInListIndex);
    SaveDataFacade::SetInt(GlobalDefines::SK_CURRENT_STAGE, _currentStage);
    SaveDataFacade::SetFloat(GlobalDefines::SK_COUNTDOWN_EXTRA_HELPERS_RV, _currentExtraHelpersCountdown);
    SaveDataFacade::SetFloat(GlobalDefines::SK_COUNTDOWN_ZOMBIE_HOARDE_RV, _currentZombieHoardeCountdown);
    // The order is written only at position 0. LoadRandomLevelStart reorders a list just as its
    // position returns to 0, and the teardown that follows saves, so the new order is stored then
    // and later saves need not repeat it. List position p goes under the prefix followed by p.
    if (_currentTrainInListIndex == 0)
        for (std::size_t p = 0; p < _shuffledIndexesTrains.size(); ++p)
            SaveDataFacade::SetInt(GlobalDefines::SK_PREFIX_LEVEL_RAFT + std::to_string(p), _shuffledIndexesTrains[p]);
    if (_currentBiomeInListIndex == 0)
        for (std::size_t p = 0; p < _shuffledIndexesBiomes.size(); ++p)
            SaveDataFacade::SetInt(GlobalDefines::SK_PREFIX_LEVEL_BIOME + std::to_string(p), _shuffledIndexesBiomes[p]);
}

void GameManager::OnAppClose() {
    // No tiles yet means nothing to write: an empty list would wipe the stored records.
    if (!_tiles.empty()) {
        // References whose tile is gone are left out, so SetLevelTileData receives no null
        // pointers.
        std::vector<Tile*> tiles;
        for (const auto& t : _tiles)
            if (Tile* tile = t.Get()) tiles.push_back(tile);
        _pSaveData()->SetLevelTileData(tiles);
    }
    Save();
}

// --- level set-up ----------------------------------------------------------------------------

void GameManager::InitialiseBiomes() {
    // Taken before the loop, because the first push_back makes the list non-empty and a test
    // inside the loop would stop after one entry.
    const bool build = _shuffledIndexesBiomes.empty();
    if (build) Platform::Log::Info(Prefixed("build indexes"), this);
    for (std::size_t i = 0; i < _biomeParams.size(); ++i) {
        // Runs on each start, not only when the list is built; InitialisePool skips a pool that is
        // already set up.
        _biomeParams[i].InitialisePool(false);
        // Entry 0 stays out of the rotation. With four biomes the list has three places, read from
        // keys 0, 1 and 2 with defaults 1, 2 and 3.
        if (build && i >= 1) {
            const int value = SaveDataFacade::GetInt(GlobalDefines::SK_PREFIX_LEVEL_BIOME + std::to_string(i - 1),
                                                     static_cast<int>(i));
            _shuffledIndexesBiomes.push_back(value);
            Platform::Log::Info(Prefixed("LOAD BIOME INDEX " + std::to_string(i) + " = " + std::to_string(value)),
                                this);
        }
    }
    for (ResourceParams& r : _resourceParams) r.InitialisePool(false);
    // The saved index may not fit the present list, for example 5 with four entries. With an empty
    // list any index fails this test, and the check below then leaves the current biome unset.
    if (_currentBiomeIndex < 0 || _currentBiomeIndex >= static_cast<int>(_biomeParams.size())) {
        Platform::Log::Error(Prefixed("currentIndexBiome out of range! Setting to 0"), this);
        _currentBiomeIndex = 0;
    }
    if (!_biomeParams.empty())
        _currentBiomeParams = _biomeParams[static_cast<std::size_t>(_currentBiomeIndex)];
    else
        Platform::Log::Error(Prefixed("biomeParams missing!"), this);
}

void GameManager::InitialiseFog() {
    // Without a biome entry there is no colour to take: camera and fog stay as they are.
    if (!_currentBiomeParams) return;
    const Platform::Color colour = _currentBiomeParams->_fogColour;
    if (Platform::Camera* camera = _mainCamera.Get()) {
        // The background takes the same colour as the fog, so distant geometry fades into it
        // without a visible edge.
        camera->SetClearFlags(Platform::Camera::ClearFlags::SolidColor);
        camera->SetBackgroundColor(colour);
    }
    Platform::RenderSettings::SetFogColor(colour);
}

void GameManager::InitialisePlayer(const Platform::Vector3& position, Platform::Transform* parent) {
    if (Platform::SceneObject* prefab = _playerPrefab.Get()) {
        Platform::SceneObject* copy = Platform::Instantiate(prefab, position, Platform::Quaternion::Identity(), parent);
        // A failed copy, or one without a Player component, leaves _player empty, which is why the
        // code here tests it before each use.
        _player.Reset(copy ? copy->GetComponent<Player>() : nullptr);
    }
    if (DirectionArrow* arrow = _directionArrow.Get())
        arrow->GetSceneObject()->SetActive(false);
    else
        Platform::Log::Error("_directionArrow not found in InitialisePlayer:", this);
}

Platform::Vector3 GameManager::_pPlayerInputVector() {
    // This getter has a side effect: it also passes the length of the input to the player's
    // animator. The stick's vertical axis becomes z, so the vector lies in the ground plane: a
    // stick at 0.6 and 0.8 gives (0.6, 0, 0.8) with length 1.
    Platform::Joystick* stick = Platform::Joystick::Find(JOYSTICK_NAME);
    const Platform::Vector3 v = stick ? Platform::Vector3(stick->Horizontal(), 0, stick->Vertical()) : Platform::Vector3();
    if (CharacterBase* player = _player.Get())
        if (Platform::Animator* animator = player->_pAnimator())
            animator->SetFloat(GlobalDefines::ANIM_INPUT_MAGNITUDE(), v.Magnitude());
    return v;
}

// --- game states -----------------------------------------------------------------------------

void GameManager::SwitchGameState(EGameState state) {
    GameManager* gm = _instance.Get();
    // A routine needs an active object to run on. Without one, the change is carried out within
    // this call and none of the timed steps of RESUME_LEVEL take place.
    if (gm && gm->GetSceneObject() && gm->GetSceneObject()->ActiveInHierarchy()) {
        Platform::StartRoutine(*gm, SwitchGameStateRoutine(state));
        return;
    }
    if (state == _gameState) return;
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + "SwitchGameState: " + StateName(_gameState) + " --> " +
                        StateName(state));
    _gameState = state;
    RunStateActionsAtOnce(state);
    _OnGameStateChanged().Raise(_gameState);
}

Platform::Routine GameManager::SwitchGameStateRoutine(EGameState state) {
    // A switch to the state already held does nothing and raises no event, so repeated requests
    // are harmless.
    if (state == _gameState) co_return;
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + "SwitchGameState: " + StateName(_gameState) + " --> " +
                        StateName(state));
    // Set before the actions run, so code called from them already sees the new state, and a
    // second request for it ends at the test above.
    _gameState = state;
    if (state == EGameState::RESUME_LEVEL && _instance) {
        ResumeLevelStart();
        // The flag is cleared by TeardownFirstHalf, so the start-up job is completed once per
        // loaded level and not on a later resume within it.
        if (!_isInitialised) CompleteInitialisation();
        AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_TRAIN_STEAM);
        // Holds the front camera chosen by ResumeLevelStart for 2.25 seconds before the view moves
        // to the player.
        co_await Platform::WaitForSeconds(2.25f);
        // Looked up after the wait, since the player may have been replaced or removed in the
        // meantime.
        Platform::Transform* playerTransform = _player ? _player->GetTransform() : nullptr;
        SetCameraTarget(ECamera::FOLLOW, playerTransform, playerTransform);
        SwitchCamera(ECamera::FOLLOW);
        // This nested switch does its own logging and raises its own event for MOVE_TRAIN. It is
        // made before the station is spawned, so that step already runs in the new state.
        SwitchGameState(EGameState::MOVE_TRAIN);
        SpawnStation();
        if (JoystickFader::_pExists()) JoystickFader::_pInstance()->Fade(1, 0, true);
        co_await Platform::WaitForSeconds(1.125f);
        // The train starts 3.375 seconds after the resume, 2.25 plus 1.125. Its reference is read
        // again because a teardown during the waits empties it.
        if (Train* train = _train.Get()) train->Move();
    } else {
        RunStateActionsAtOnce(state);
    }
    // Passes the field and not the parameter, so listeners get the state held at this moment,
    // which the waits above may have let change.
    _OnGameStateChanged().Raise(_gameState);
}

void GameManager::RunStateActionsAtOnce(EGameState state) {
    switch (state) {
        // The routine handles this state itself while an instance is registered; this branch
        // serves a switch made without a running routine.
        case EGameState::RESUME_LEVEL:
            ResumeLevelStart();
            if (ScreenOverlayFadeToBlack* fade = ScreenOverlayFadeToBlack::_pInstance(); fade && fade->_pIsShowing())
                fade->FadeIn();
            break;
        // Nothing to do on entry: the train is set moving by the resume routine, or is already
        // moving when OnTrainMove asks for this state.
        case EGameState::MOVE_TRAIN:
        case EGameState::NULL_:
            break;
        case EGameState::STATION:
            SwitchCamera(ECamera::FRONT);
            if (Train* train = _pTrain()) train->Stop();
            break;
        case EGameState::LOAD_RANDOM_LEVEL:
            // Has to precede the teardown, which saves: the stage and indexes stored must be those
            // of the next level, not of the one just left.
            LoadRandomLevelStart();
            TeardownFirstHalf();
            TeardownSecondHalf();
            break;
        case EGameState::LOAD_CURRENT_LEVEL:
            // Stage and indexes are untouched here, so the scene load brings back the same level,
            // biome and train.
            UpdateManager::RemoveAllUpdates();
            _hasShownOpeningCutScene = false;
            TeardownFirstHalf();
            ShowHud(false);
            TeardownSecondHalf();
            break;
    }
}

void GameManager::ResumeLevelStart() {
    Platform::Log::Info(Prefixed("RESUME LEVEL: " + std::to_string(_currentStage)));
    Platform::Log::Info(Prefixed("RESUME BIOME: " + std::to_string(_currentBiomeIndex)));
    Platform::Log::Info(Prefixed("RESUME RAFT: " + std::to_string(_currentTrainIndex)));
    Train* train = _train.Get();
    if (train) train->ToggleInitialResources(false);
    if (CharacterBase* player = _player.Get()) player->TryStartBehaviour(BehaviourBase::EBehaviour::PLAYER_MOVE_ON_TRAIN);
    // Helpers that no longer exist are skipped. Each remaining one is added to the train before
    // its on-train behaviour starts.
    for (const auto& h : _helpersWithPlayer) {
        CharacterBase* helper = h.Get();
        if (!helper) continue;
        AddHelperToTrain(helper, true);
        helper->TryStartBehaviour(BehaviourBase::EBehaviour::HELPER_MOVE_ON_TRAIN);
    }
    SwitchCamera(ECamera::FRONT);
    ShowHud(true);
}

void GameManager::ShowHud(bool turnContentOn) {
    ScreenGame* hud = ScreenGame::_pInstance();
    if (!hud) return;
    if (hud->_pIsShowing()) {
        // With turnContentOn false, content that is showing is left as it is; the flag can turn
        // content on but never off.
        if (turnContentOn) hud->ToggleContent(true);
        return;
    }
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    if (!facade) return;
    // The callback may run after the screen has been destroyed. Holding a Ref instead of the raw
    // pointer lets it notice that and do nothing.
    Platform::Ref<ScreenGame> shown(hud);
    facade->ShowScreen(hud, false, true, [shown, turnContentOn] {
        if (turnContentOn && shown) shown->ToggleContent(true);
    });
}

void GameManager::LoadRandomLevelStart() {
    UpdateManager::RemoveAllUpdates();
    if (ScreenOverlayFadeToBlack* fade = ScreenOverlayFadeToBlack::_pInstance(); fade && fade->_pIsShowing())
        fade->SetBlack();
    ++_currentStage;
    _hasShownOpeningCutScene = false;
    // Moves one place along the shuffled list. With {2, 1, 3}, going from position 1 to 2 selects
    // biome 3; the next step reaches 3, the list size, so the position returns to 0, the list is
    // shuffled and its new first entry is used.
    ++_currentBiomeInListIndex;
    Platform::Log::Info(Prefixed("LOAD LEVEL: " + std::to_string(_currentStage) +
                                 " _currentBiomeInListIndex:" + std::to_string(_currentBiomeInListIndex)));
    if (!_shuffledIndexesBiomes.empty() &&
        _currentBiomeInListIndex >= static_cast<int>(_shuffledIndexesBiomes.size())) {
        _currentBiomeInListIndex = 0;
        Platform::Log::Info(Prefixed("SHUFFLE BIOMES"));
        IListExtensions::PartialShuffle(_shuffledIndexesBiomes);
    }
    // With an empty list nothing is selected and _currentBiomeIndex keeps its value.
    if (_currentBiomeInListIndex < static_cast<int>(_shuffledIndexesBiomes.size()))
        _currentBiomeIndex = _shuffledIndexesBiomes[static_cast<std::size_t>(_currentBiomeInListIndex)];
    Platform::Log::Info(Prefixed("LOAD BIOME LEVEL: " + std::to_string(_currentBiomeIndex)));
    // The trains advance by a position of their own, so lists of different lengths wrap at
    // different levels and the pairing of biome and train shifts.
    ++_currentTrainInListIndex;
    if (_currentTrainInListIndex >= static_cast<int>(_shuffledIndexesTrains.size())) {
        _currentTrainInListIndex = 0;
        Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + "SHUFFLE RAFTS");
        IListExtensions::PartialShuffle(_shuffledIndexesTrains);
    }
    if (_currentTrainInListIndex < static_cast<int>(_shuffledIndexesTrains.size()))
        _currentTrainIndex = _shuffledIndexesTrains[static_cast<std::size_t>(_currentTrainInListIndex)];
    Platform::Log::Info(Prefixed("LOAD RAFT LEVEL: " + std::to_string(_currentTrainIndex)));
}

void GameManager::TeardownFirstHalf() {
    _tiles.clear();
    // Makes the next RESUME_LEVEL complete the start-up job and raise _OnInitialised again for the
    // new scene.
    _isInitialised = false;
    _shakeDuration = 0;
    _currentStation.Reset();
    _train.Reset();
    _player.Reset();
    // Runs after the train and tiles have been dropped, so Save leaves the stored count of helpers
    // taken along untouched. The facade is called after it, once the keys hold the new values.
    Save();
    SaveDataFacade::Save();
}

void GameManager::TeardownSecondHalf() {
    DefaultSceneLoader::LoadLevel(GlobalDefines::EMPTY_SCENE_NAME, true, false, true, nullptr, false, false);
    SetupPurchasingForStage();
}

// --- train -----------------------------------------------------------------------------------

void GameManager::InitialiseTrain() {
    GameManager* gm = _pInstance();
    const int entries = static_cast<int>(gm->_trainParams.size());
    // Filled once and then kept across levels, in the same layout as the biome list: entry 0 is
    // left out, and list position i - 1 defaults to entry i.
    if (_shuffledIndexesTrains.empty()) {
        for (int i = 1; i < entries; ++i) {
            const int value = SaveDataFacade::GetInt(GlobalDefines::SK_PREFIX_LEVEL_RAFT + std::to_string(i - 1), i);
            _shuffledIndexesTrains.push_back(value);
            Platform::Log::Info(Prefixed("LOAD RAFT INDEX " + std::to_string(i) + " = " + std::to_string(value)));
        }
    }
    // At stage 1 away from the home area, the parameters already held stay in place and the index
    // is neither checked nor used.
    if (IsAtHomeSafeArea() || _currentStage != 1) {
        if (entries > 0 && (_currentTrainIndex < 0 || _currentTrainIndex >= entries)) {
            Platform::Log::Error(Prefixed("currentIndexTrain out of range! Setting to 0"));
            _currentTrainIndex = 0;
        }
        Platform::Log::Info("_trainParams:" + std::to_string(entries) +
                            " _currentTrainIndex:" + std::to_string(_currentTrainIndex));
        if (entries > 0)
            _currentTrainParams = gm->_trainParams[static_cast<std::size_t>(_currentTrainIndex)];
        else
            _currentTrainParams.reset();
    }
    // Covers both an unset parameter block and an entry without a prefab. The early return leaves
    // _train as it was, and startInitialising goes on without a train if it is empty.
    Platform::SceneObject* prefab = _currentTrainParams ? _currentTrainParams->_raftPrefab.Get() : nullptr;
    if (!prefab) {
        Platform::Log::Error(Prefixed("raft prefab not found"));
        return;
    }
    Platform::SceneObject* copy =
        Platform::Instantiate(prefab, Platform::Vector3::Zero(), Platform::Quaternion::Identity());
    if (!copy) return;
    // Gives the copy the prefab's own name, whatever name Instantiate chose.
    copy->SetName(prefab->Name());
    _train.Reset(copy->GetComponent<Train>());
    gm->_stationIndexs.clear();
}

Train* GameManager::_pTrain() {
    // Searches the scene only when the stored reference is empty and keeps what it finds. Code
    // that reads _train directly does no search and may see no train where this method would find
    // one.
    if (!_train)
        if (Platform::Runtime* rt = Platform::Runtime::Current()) _train.Reset(rt->FindFirstObjectOfType<Train>());
    return _train.Get();
}

bool GameManager::IsTrainMoving() {
    Train* train = _train.Get();
    // No train counts as not moving.
    return train && train->_pIsMoving();
}

// These four getters hand out the prefab itself, not a copy, so callers must instantiate it before
// changing anything. They use the result of _pInstance unchecked and therefore need a current
// runtime.
Platform::SceneObject* GameManager::GetStandardCarriagePreFab() { return _pInstance()->_standardCarriagePrefab.Get(); }
Platform::SceneObject* GameManager::GetLiveStockCarriagePreFab() { return _pInstance()->_farmCarriagePrefab.Get(); }
Platform::SceneObject* GameManager::GetFirstClassCarriagePreFab() { return _pInstance()->_poshCarriagePrefab.Get(); }
Platform::SceneObject* GameManager::GetControlRoomCarriagePreFab() { return _pInstance()->_frontCompartmentPrefab.Get(); }

void GameManager::OnTrainMove() { SwitchGameState(EGameState::MOVE_TRAIN); }

void GameManager::InitialiseTiles(bool bypassHomeBaseTiles) {
    // With the bypass set, the call does nothing but log.
    if (!bypassHomeBaseTiles) {
        Platform::Runtime* rt = Platform::Runtime::Current();
        if (Train* train = rt ? rt->FindFirstObjectOfType<Train>() : nullptr) {
            // The train sets itself up before OnCarriagesChanged runs, so that call works on an
            // initialised train.
            train->Initialise();
            OnCarriagesChanged();
        }
    }
    Platform::Log::Info(Prefixed(std::string("Initialise ALL tiles, bypass HomeBase Tiles:") +
                                 (bypassHomeBaseTiles ? "true" : "false")));
}

// --- queries ---------------------------------------------------------------------------------

void GameManager::ParamBase::InitialisePool(bool bypassAnyShuffling) {
    PrefabPool* pool = _prefabPool.Get();
    // A pool is set up once. A later call with another shuffle choice has no effect, because this
    // test returns first.
    if (!pool || pool->_pIsInitialised()) return;
    // The parameter is the reverse of the pool's flag: the calls in InitialiseBiomes pass false,
    // which turns shuffling on. It is set before Initialize so that the choice is in place when
    // the pool is built.
    pool->_isShuffleInstances = !bypassAnyShuffling;
    pool->Initialize();
}

Platform::SceneObject* GameManager::ParamBase::AllocateFromPool() {
    PrefabPool* pool = _prefabPool.Get();
    // Null when the entry has no pool, so callers have to check the result.
    return pool ? pool->AllocateFromPool() : nullptr;
}

void GameManager::ParamBase::ReturnToPool(Platform::SceneObject* obj) {
    if (PrefabPool* pool = _prefabPool.Get()) pool->ReturnToPool(Platform::Ref<Platform::SceneObject>(obj));
}

Platform::Sprite* GameManager::GetResourceIcon(GlobalDefines::EResourceType resourceType) const {
    // The first matching entry wins if a type is listed twice. Null means either that no entry
    // matches or that the matching one has no icon.
    for (const ResourceParams& p : _resourceParams)
        if (p._resourceType == resourceType) return p._icon.Get();
    return nullptr;
}

Platform::Sprite* GameManager::GetCurrencyIcon(GlobalDefines::ECurrencyType currencyType) const {
    // COIN is the one currency with a sprite here; callers get null for others.
    return currencyType == GlobalDefines::ECurrencyType::COIN ? HudLink::CurrencySprite() : nullptr;
}

bool GameManager::TryGetValidPositionOnNavMesh(const Platform::Vector3& fromPos, float maxDistance, int layerMask,
                                               Platform::Vector3& validPos) {
    if (Platform::Navigation::SampleNearest(fromPos, maxDistance, layerMask, validPos)) return true;
    // The output is overwritten on failure too, so an earlier value does not survive. Callers must
    // go by the returned bool, because the default vector is also an ordinary position.
    validPos = Platform::Vector3();
    Platform::Log::Warning(Prefixed("GetValidPositionOnNavMesh - Unable to find a valid position on NavMesh"));
    return false;
}

int GameManager::GetTrainNavMeshLayerMask() {
    Train* train = _train.Get();
    // Without a train the mask covers all areas, so a search that uses it is not limited to the
    // train's own surface.
    return train ? train->GetNavMeshLayerMask() : Platform::Navigation::kAllAreas;
}

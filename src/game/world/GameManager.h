#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pools/PrefabPool.h"
#include "game/ftue/DirectionArrow.h"
#include "game/world/BlueprintParams.h"
#include "game/world/GlobalDefines.h"
#include "game/world/SaveData.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraNoise.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Sprite.h"
#include "startup/InitialisationObject.h"

class Carriage;
class Chest;
class CharacterBase;
class Station;
class Tile;
class Train;

// The central component of the game scene, one of its start-up jobs: it sets up the level in
// a fixed chain and then drives the game states. Most of its state is class-wide, so the other
// gameplay code reads the player, the train, the tiles, the state and the settings record
// through it.
class GameManager : public InitialisationObject {
    PLATFORM_REFLECT(GameManager, InitialisationObject,
        f.Field("_biomeParams", &Self::_biomeParams);
        f.Field("_resourceParams", &Self::_resourceParams);
        f.Field("_trainParams", &Self::_trainParams);
        f.Field("_playerPrefab", &Self::_playerPrefab);
        f.Field("_ftueArrow", &Self::_ftueArrow);
        f.Field("_playerCarryLimitOverride", &Self::_playerCarryLimitOverride);
        f.Field("PassengerRequireServiceTime", &Self::PassengerRequireServiceTime);
        f.Field("PassengerGiveCashDelay", &Self::PassengerGiveCashDelay);
        f.Field("PassengerUseItemTime", &Self::PassengerUseItemTime);
        f.Field("_standardCarriagePrefab", &Self::_standardCarriagePrefab);
        f.Field("_farmCarriagePrefab", &Self::_farmCarriagePrefab);
        f.Field("_poshCarriagePrefab", &Self::_poshCarriagePrefab);
        f.Field("_frontCompartmentPrefab", &Self::_frontCompartmentPrefab);
        f.Field("_activeButton", &Self::_activeButton);
        f.Field("_inactiveButton", &Self::_inactiveButton);
        f.Field("_stationDist", &Self::_stationDist);
        f.Field("_stationssFtue", &Self::_stationssFtue);
        f.Field("_stationDistsFtue", &Self::_stationDistsFtue);
        f.Field("_cameraParams", &Self::_cameraParams);
        f.Field("_helperPrefab", &Self::_helperPrefab);
        f.Field("_spawnHelperFX", &Self::_spawnHelperFX);
        f.Field("_extraHelpersCountdown", &Self::_extraHelpersCountdown);
        f.Field("_chestPrefab", &Self::_chestPrefab);
        f.Field("_chestSpawnInterval", &Self::_chestSpawnInterval);
        f.Field("_workbenchCoinChestSpawnInterval", &Self::_workbenchCoinChestSpawnInterval);
        f.Field("_numChestResources", &Self::_numChestResources);
        f.Field("_collectionTiles", &Self::_collectionTiles);
        f.Field("_zombieHoardeCountdown", &Self::_zombieHoardeCountdown);
        f.Field("_timeBetweenZombieHoardes", &Self::_timeBetweenZombieHoardes);
        f.Field("_leftForDeadCamera", &Self::_leftForDeadCamera);
        f.Method("SetCameraFollowTarget", &Self::SetCameraFollowTarget));

    static constexpr const char* DEBUG_LOG_PREFIX = "[GameManager] ";
    static constexpr const char* JOYSTICK_NAME = "Joystick";

    enum class EGameState : std::int32_t {
        NULL_ = 0,
        RESUME_LEVEL = 1,
        MOVE_TRAIN = 2,
        STATION = 3,
        LOAD_RANDOM_LEVEL = 4,
        LOAD_CURRENT_LEVEL = 5,
    };
    // The name as the log spells it ("NULL", not "NULL_").
    static std::string StateName(EGameState state);

    enum class ECamera : std::int32_t {
        FOLLOW = 0,
        FRONT = 1,
        OPENING_CUT_SCENE_1 = 2,
        OPENING_CUT_SCENE_2 = 3,
        RESCUE_CUT_SCENE_1 = 4,
        RESCUE_CUT_SCENE_2 = 5,
        RESCUE_CUT_SCENE_3 = 6,
        RESCUE_CUT_SCENE_4 = 7,
        OPENING_CUT_SCENE_3 = 8,
        STATION = 9,
    };

    // An editor entry with a pool of objects.
    struct ParamBase {
        Platform::Ref<PrefabPool> _prefabPool;

        // Nothing without a pool or when it is already initialised.
        void InitialisePool(bool bypassAnyShuffling);
        Platform::SceneObject* AllocateFromPool();
        void ReturnToPool(Platform::SceneObject* obj);
    };

    // One per biome; its pool holds the biome's terrain sections.
    struct BiomeParams : ParamBase {
        GlobalDefines::EBiomeType _biome = GlobalDefines::EBiomeType::GRASS;
        Platform::Ref<Platform::SceneObject> _startTerrain;
        Platform::Color _fogColour;
    };

    // One per resource type: its icon, and a pool of pickups.
    struct ResourceParams : ParamBase {
        GlobalDefines::EResourceType _resourceType = GlobalDefines::EResourceType::WOOD;
        Platform::Ref<Platform::Sprite> _icon;
    };

    // An editor entry: a virtual camera of the scene under a camera id; ids may repeat.
    struct CameraParams {
        ECamera _camera = ECamera::FOLLOW;
        Platform::Ref<Platform::VirtualCamera> _virtualCamera;
    };

    // One per train: its template and its stations.
    struct TrainParams {
        Platform::Ref<Platform::SceneObject> _raftPrefab;
        Platform::Array<Platform::Ref<Platform::SceneObject>> _stationPrefabs;
    };
    // Not used.
    struct TrainParam {
        GlobalDefines::EBiomeType _biome = GlobalDefines::EBiomeType::GRASS;
        Platform::Ref<Platform::SceneObject> _raftPrefab;
    };

    // Editor fields.
    Platform::Array<BiomeParams> _biomeParams;
    Platform::Array<ResourceParams> _resourceParams;
    Platform::Array<TrainParams> _trainParams;
    Platform::Ref<Platform::SceneObject> _playerPrefab;
    Platform::Ref<DirectionArrow> _ftueArrow;
    int _playerCarryLimitOverride = 0;
    float PassengerRequireServiceTime = 0;
    float PassengerGiveCashDelay = 0;
    float PassengerUseItemTime = 0;
    Platform::Ref<Platform::SceneObject> _standardCarriagePrefab;
    Platform::Ref<Platform::SceneObject> _farmCarriagePrefab;
    Platform::Ref<Platform::SceneObject> _poshCarriagePrefab;
    Platform::Ref<Platform::SceneObject> _frontCompartmentPrefab;
    Platform::Ref<Platform::Sprite> _activeButton;
    Platform::Ref<Platform::Sprite> _inactiveButton;
    // How far ahead of the train a station is placed; the first-time-user experience's stations
    // with their own distances.
    float _stationDist = 0;
    Platform::Array<Platform::Ref<Platform::SceneObject>> _stationssFtue;
    Platform::Array<float> _stationDistsFtue;
    // The helper characters' template and the effect shown where one appears.
    Platform::Ref<Platform::SceneObject> _helperPrefab;
    Platform::Ref<Platform::SceneObject> _spawnHelperFX;
    float _extraHelpersCountdown = 0;
    // The shuffled order of the current train entry's station templates.
    std::vector<int> _stationIndexs;
    Platform::Array<CameraParams> _cameraParams;
    // Reward chests: the timer places one only at a stage above 0.
    Platform::Ref<Platform::SceneObject> _chestPrefab;
    float _chestSpawnInterval = 30;
    float _workbenchCoinChestSpawnInterval = 0;
    int _numChestResources = 3;
    float _rewardChestSpawnTimer = 0;
    Platform::Ref<Chest> _currentChest;
    // Blueprint tiles; no list is filled in this game.
    Platform::Array<TileBlueprintParams> _collectionTiles;
    // The enemy horde and its cut-scene camera; nothing in this game starts either.
    float _zombieHoardeCountdown = 120;
    float _timeBetweenZombieHoardes = 60;
    Platform::Ref<Platform::VirtualCamera> _leftForDeadCamera;

    // Class-wide state; every run starts from the values given here.
    static Platform::Ref<GameManager> _instance;
    static EGameState _gameState;
    static bool _isInitialised;
    static Platform::Ref<CharacterBase> _player;
    static Platform::Ref<Train> _train;
    static std::vector<Platform::Ref<Tile>> _tiles;
    static Platform::Ref<Station> _currentStation;
    static int _stationSpawnCount;
    static int _currentStationIndex;
    static int _pStationFtueIndex;
    static bool _pBlockHavenSpawning;
    static Platform::Ref<DirectionArrow> _directionArrow;
    static std::optional<BiomeParams> _currentBiomeParams;
    static std::optional<TrainParams> _currentTrainParams;
    static int _currentStage;
    static int _currentBiomeIndex;
    static int _currentTrainIndex;
    static int _currentBiomeInListIndex;
    static int _currentTrainInListIndex;
    static std::vector<int> _shuffledIndexesBiomes;
    static std::vector<int> _shuffledIndexesTrains;
    static std::vector<Platform::Ref<CharacterBase>> _helpersWithPlayer;
    static bool _hasShownOpeningCutScene;
    static bool _hasShownArriveAtSaveAreaCutScene;
    static bool _hasSeenLeftForDeadCutscene;
    static bool _hasAddedDebug;
    static Platform::Ref<Platform::SceneObject> _debugFPSObj;
    static int screenWidth;
    static int screenHeight;
    static Platform::Ref<Platform::Camera> _mainCamera;
    static Platform::Ref<Platform::CameraBrain> _brain;
    static Platform::Ref<Platform::CameraNoise> _channelPerlin;
    static float _shakeDuration;
    static float _currentExtraHelpersCountdown;
    static bool _extraHelpersCountdownLockedUntilNextArrival;
    static float _currentZombieHoardeCountdown;
    static int _zombieHoardeSize;
    static int _currentZombieHoardeSize;
    static int _zombieHoardeLeftToKill;
    static bool _zombieHoardInProgress;
    static bool _zombieHoardForming;

    // Reward amounts of an earlier test; all 1.
    struct NTestMapping {
        static int resource_chest_reward_amount;
        static int coin_reward_at_wood_shop;
        static int coin_reward_at_rope_shop;
        static int coin_reward_at_metal_shop;
    };

    // Raised once the game scene has finished starting.
    static Platform::Event<>& _OnInitialised();
    // Carries the state current when a switch's actions end.
    static Platform::Event<EGameState>& _OnGameStateChanged();
    static Platform::Event<>& _OnHelpersChanged();

    // The instance; else the first in the loaded scenes; else a new object with one.
    static GameManager* _pInstance();
    static EGameState _pGameState() { return _gameState; }
    static bool _pIsInitialised() { return _isInitialised; }
    static const BiomeParams* _pCurrentBiomeParams() { return _currentBiomeParams ? &*_currentBiomeParams : nullptr; }
    static CharacterBase* _pPlayer() { return _player.Get(); }
    static Platform::Camera* _pMainCamera() { return _mainCamera.Get(); }
    static bool _pHasShownOpeningCutScene() { return _hasShownOpeningCutScene; }
    static bool _phasShownArriveAtSaveAreaCutScene() { return _hasShownArriveAtSaveAreaCutScene; }
    static bool _pHasSeenLeftForDeadCutscene() { return _hasSeenLeftForDeadCutscene; }
    static int GetBiomeIndex() { return _currentBiomeIndex; }
    static int GetStage() { return _currentStage; }
    static int _p_CurrentTrainIndex() { return _currentTrainIndex; }
    static bool IsAtHomeSafeArea() { return _currentBiomeIndex == 0; }
    // The settings record, made and loaded on the first call; it lives for the run.
    static SaveData* _pSaveData();
    // The joystick's axes as x and z; also feeds the player's animator.
    static Platform::Vector3 _pPlayerInputVector();

    // A routine on the instance, not awaited by any caller; without an instance it runs inside
    // the call.
    static void SwitchGameState(EGameState state);
    static void CompleteInitialisation();
    static void Load();
    static void Save();
    static void OnAppClose();
    static void OnBeginSession() {}
    static void UpdateShowNOADSDeffered() {}
    static void CollectorsDeleteSavedData() {}
    void InitialiseBiomes();
    void InitialiseFog();
    void InitialisePlayer(const Platform::Vector3& position, Platform::Transform* parent);

    // The train.
    static void InitialiseTrain();
    static Train* _pTrain();
    static bool IsTrainMoving();
    static Platform::SceneObject* GetStandardCarriagePreFab();
    static Platform::SceneObject* GetLiveStockCarriagePreFab();
    static Platform::SceneObject* GetFirstClassCarriagePreFab();
    static Platform::SceneObject* GetControlRoomCarriagePreFab();
    static void OnTrainMove();
    static void OnTrainStop() {}

    // The tiles: the layout, the sorted array and its grid queries.
    using BlueprintParams = TileBlueprintParams;
    // A tile whose unlock would enable every tile; never set in this game.
    static Platform::Ref<Tile> conditionTile;
    static const std::vector<Platform::Ref<Tile>>& _pTiles() { return _tiles; }
    static void InitialiseTiles(bool bypassHomeBaseTiles);
    static void RefreshTiles() { InitialiseTiles(true); }
    static void OnCarriagesChanged();
    // Four slots: +z, +x, -z, -x; empty without a tile array.
    static std::vector<Tile*> GetTileNeighbours(const Tile* tile);
    static Tile* GetNearestUnlockedTile(const Platform::Vector3& from);
    static Tile* GetRandomUnlockedTileInCarriage(const Carriage* carriage, bool excludeSeats);
    static Tile* GetTileById(const std::string& id);
    static bool GetTileHasSpawnedByID(const std::string& id);
    static Tile* GetRandomBlankTile();
    static int NumTilesUnlocked();
    static bool GetTilePosRange(int& xPosMinOut, int& zPosMinOut, int& xPosMaxOut, int& zPosMaxOut);
    static bool GetTileRowColumn(const Tile* tile, int& rowIdxOut, int& columnIdxOut);
    static Platform::Vector3 GetTilesAverageCenter();
    static bool IsAdjacentTile(const Tile* from, const Tile* to);
    static void SetupPurchasingForStage() { EnableAllTilesForPurchasing(); }
    static void SetupPurchasingForStageOnTileUnlock(bool flag) { (void)flag, EnableAllTilesForPurchasing(); }
    static void EnableAllTilesForPurchasingOnTileUnlock(bool flag) { (void)flag, EnableAllTilesForPurchasing(); }
    static void EnableAllTilesForPurchasing();
    static void EnableTilesForPurchasing(const std::vector<std::string>& ids);
    static void UpdateAllTileLockedVisuals();
    static void ToggleAllTileLockedVisuals(bool isShown);
    static void ShakeTiles();
    // The source's entry of the array becomes the new tile, which inherits its id and place.
    static void UpdateTileRef(Tile* tileSrc, Tile* tileDest, TileSpawner::SpawnType spawnType,
                              TileSpawner::TileType tileType);
    static std::vector<const BlueprintParams*> GetUnlockedWorkbenchBlueprintsForType(TileSpawner::SpawnType spawnType) {
        (void)spawnType;
        return {};
    }

    // Cameras. The chosen id's cameras get priority 1, all others 0; FRONT and STATION first
    // return every icon in flight, FOLLOW first gives the player its navigation back.
    static void SwitchCamera(ECamera camera);
    // Logs "SetCameraTarget:" + the id's name for each entry of that id.
    static void SetCameraTarget(ECamera camera, Platform::Transform* follow, Platform::Transform* lookAt);
    // The FOLLOW, STATION and OPENING_CUT_SCENE_3 cameras follow and look at the player; also
    // called by name after a pan's hold.
    void SetCameraFollowTarget();
    // The player jumped by `delta`: every camera jumps with it.
    static void WarpCameras(const Platform::Vector3& delta);
    // Shakes the active camera through its noise for `duration` unscaled seconds; a shake
    // running already wins. Without a brain, an active camera or its noise, nothing happens.
    static void ShakeCamera(float intensity, float duration, float frequency);
    // The FOLLOW cameras go to the target, and back to the player after the hold; a newer pan
    // replaces the pending return.
    static void PanFollowCameraToTarget(Platform::Transform* targetTrans, float holdTime);
    static Platform::VirtualCamera* GetActiveCamera();
    static Platform::Transform* GetActiveFollowTarget();
    static std::string CameraName(ECamera camera);

    // Reward chests.
    void UpdateRewardChest();
    void SpawnChest(Tile* spawnTile);
    GlobalDefines::Reward GetChestReward(const Platform::Vector3& rewardedPos, bool isBeaconChest) const;
    void OnChestRemoved(Chest* chest);
    int _pNumChestResources() const { return _numChestResources; }
    Chest* _pCurrentChest() const { return _currentChest.Get(); }

    // The enemy horde.
    void StartZombieHoarde(float duration);
    static bool AddToZombieHoarde();
    static void OnZombieKilled();
    void ResetZombieHoardeRVCountdown(bool useAlternateCountdown);
    static int _pZombieHoardeSize() { return _zombieHoardeSize; }
    static int _pCurrentZombieHoardeSize() { return _currentZombieHoardeSize; }
    static int _pZombieHoardeLeftToKill() { return _zombieHoardeLeftToKill; }
    static bool _p_ZombieHoardInProgress() { return _zombieHoardInProgress; }
    static bool _pZombieHoardForming() { return _zombieHoardInProgress; }

    // The left-for-dead camera; each does nothing without it.
    void SetLeftForDeadCameraTarget(Platform::Transform* target);
    void SetLeftForDeadCameraPriority(int priority);
    void SetLeftForDeadFov(float fov, float duration);
    static void OnSeenLeftForDeadCutscene();

    // Levels count from 1.
    static void SetLevelIndex(int levelIndex);
    static void ReloadCurrentLevel();
    void ReloadCurrentBiomeLevel();

    // Debug pages, registered once per run from the creation hook.
    void AddDebugMenu();
    static void ToggleFPSDisplay();
    // Flips the visuals of the on-screen joystick named "Joystick"; false without one.
    static bool ToggleJoystickVisuals();
    // Through the joystick fader, when there is one.
    static void FadeJoystick(float finalAlpha, float duration, bool isInteractable);
    // The carriage shop's purchase, not awaited: the type joins the saved carriage list at once
    // (stored with the next save), the follow camera pans to the train's front for 2.75 s, and
    // 0.25 s of real time later the train builds the carriage with its animation.
    static void OnPurchaseCarriageByType(Carriage::ECarriageType carriageType);
    // Stations: the newest is current.
    static void SpawnStation();
    void SpawnHaven();
    static void RemoveStation();
    static Station* _pCurrentStation();
    static void _pCurrentStation(Station* station);
    static int _pStationSpawnCount() { return _stationSpawnCount; }

    // The helper roster, its size saved as "sk_nh".
    static const std::vector<Platform::Ref<CharacterBase>>& _pHelpersOnTrain() { return _helpersWithPlayer; }
    static void InitialiseHelpers(bool resetHelpers);
    // A helper at the player's position; with the effect, somewhere within 4.944 units of it.
    static CharacterBase* SpawnHelper(bool spawnFX);
    static void AddHelperToTrain(CharacterBase* helper, bool persistent);
    static void AddHelper(CharacterBase* character);
    static void HelperAssignmentChanged();
    // The debug page's "Add Helper".
    static void CheatAddHelperToTrain();
    // The first riding helper: the train's own list at the home area, the roster elsewhere.
    static bool TryGetFreeHelper(CharacterBase*& helper);
    // Roster helpers without a work tile; no behaviour here sets one, so all of them.
    static int GetNumFreeHelpers();
    static bool IsHelperWorkingTile(const Tile* tile);
    // Reached by nothing in the game.
    static void AddExtraHelpers(int amount);
    static void OnSaveHelper(CharacterBase* helper);
    static void PopulateHomeTrain();
    static void ResetExtraHelpersRVCountdown();
    static bool IsHelperRequiredOnTrain();
    static bool IsAnyOtherCharacterPoweringTrain(const CharacterBase* requestingCharacter);
    static bool IsAnyJetEnginePoweringTrain() { return false; }
    // The first-time-user experience's arrow: the editor's, else the first active one on the player.
    static DirectionArrow* GetDirectionArrow();

    // The icon of the first entry of that type, or none.
    Platform::Sprite* GetResourceIcon(GlobalDefines::EResourceType resourceType) const;
    // The pickup pools of `_resourceParams`, by the first entry of the type; nothing uses them.
    Platform::SceneObject* AllocateResourceFromPool(GlobalDefines::EResourceType resourceType);
    void ReturnResourceToPool(GlobalDefines::EResourceType resourceType, Platform::SceneObject* obj);
    // The scrap objects of the type on the active terrain sections of the current biome, within
    // the radius when it is above 0; nothing calls it.
    static std::vector<Platform::SceneObject*> FindResourcesOnBiomeFloor(GlobalDefines::EResourceType resourceType,
                                                                        const Platform::Vector3& searchAreaPos,
                                                                        float searchRadius);
    // For coins the HUD's currency sprite, else none.
    Platform::Sprite* GetCurrencyIcon(GlobalDefines::ECurrencyType currencyType) const;
    Platform::Sprite* GetActiveButtonSprite() const { return _activeButton.Get(); }
    Platform::Sprite* GetInactiveButtonSprite() const { return _inactiveButton.Get(); }

    // The nearest navigation-mesh point within the distance on the areas of the mask; the zero
    // vector, a warning and false when there is none.
    static bool TryGetValidPositionOnNavMesh(const Platform::Vector3& fromPos, float maxDistance, int layerMask,
                                             Platform::Vector3& validPos);
    // The area mask the train walks on; every area while there is no train.
    static int GetTrainNavMeshLayerMask();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void startInitialising() override;

private:
    static Platform::Routine SwitchGameStateRoutine(EGameState state);
    Platform::Routine AddExtraHelpersRoutine(int amount);
    Platform::Routine DestroyAfter(Platform::Ref<Platform::SceneObject> obj, float seconds);
    static Platform::Routine PurchaseCarriageRoutine(Carriage::ECarriageType carriageType);
    // The actions without waits, for a switch with no instance to run on.
    static void RunStateActionsAtOnce(EGameState state);
    static void ResumeLevelLogs();
    static void ResumeLevelStart();
    static void ShowHud(bool turnContentOn);
    static void LoadRandomLevelStart();
    static void TeardownFirstHalf();
    static void TeardownSecondHalf();
    static void UpdateCameraShake();
    static Platform::Routine ZombieHoarde(float duration);
};

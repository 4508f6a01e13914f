#pragma once
#include <string>
#include <vector>

#include "game/ftue/FtueStageModifier.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

class CharacterBase;
class Tile;

// The first-time-user experience: on the first run it teaches the first tile purchase, and at
// the home area it lets the player take a first walk. Nearly all its state is class-wide so any
// part of the game can ask whether a lesson runs and what it points at.
class FtueController : public Platform::Component {
    PLATFORM_REFLECT(FtueController, Platform::Component,
        f.Field("_arrow", &Self::_arrow);
        f.Field("_jumpIcon", &Self::_jumpIcon);
        f.Field("_woodPickupsPrefab", &Self::_woodPickupsPrefab));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[FtueController] ";
    static constexpr const char* SAVE_KEY_STAGE = "fc_stage";
    static constexpr const char* SAVE_KEY_STAGE_SAFEAREA = "fc_stage_safe_area";
    static constexpr const char* SAVE_KEY_FIRST_BLUEPRINT = "fc_first_bp_placed";
    static constexpr int LAST_STAGE = 2;
    static constexpr int LAST_STAGE_SAFE_AREA = 1;
    // The tile the level lesson sells, and what it costs there.
    static constexpr const char* START_TILE_ID = "0_STARTWHEEL";
    static constexpr int START_TILE_WOOD = 4;

    // Editor fields.
    Platform::Ref<Platform::SceneObject> _arrow;
    Platform::Ref<Platform::SceneObject> _jumpIcon;
    Platform::Ref<Platform::SceneObject> _woodPickupsPrefab;
    // The game manager's tiles, taken when a lesson starts.
    std::vector<Platform::Ref<Tile>> _tiles;

    // Class-wide state; every run starts from these values.
    static bool _movementBlocked;
    static int _stage;
    static int _stageSafeArea;
    static Platform::Vector3 _playerStartMovePos;
    static bool _isFtueActive;
    static bool _firstBlueprintHasBeenPlaced;
    static bool _waitForNextTileUnlock;
    static bool _clearFtue;
    static FtueStageModifier::EFtueStageType _ftueStageType;
    static bool _resetFtue;
    static bool _hideJumpIcon;

    static bool _pIsFtueActive() { return _isFtueActive; }
    static FtueStageModifier::EFtueStageType _pFtueStageType() { return _ftueStageType; }
    static int GetFtueStage();
    static int GetSafeAreaFtueStage();
    static bool IsSafeAreaFtueFinished() { return GetSafeAreaFtueStage() == LAST_STAGE_SAFE_AREA; }
    // While the game's stage counter is 0, as it always is here, no arrow shows anywhere.
    static bool ShouldShowFtueArrows(bool onStation);
    static void FirstBlueprintPlaced();
    static bool GetFirstBlueprintHasBeenPlaced();
    // Requests, applied on the next frame.
    static void OnJumpToTrain() { _hideJumpIcon = true; }
    static void GetBackOnWheelReminder();
    static void ClearStage() { _clearFtue = true; }
    static void OnResourceNeeded();
    static void OnTrainResourceCollected();
    static void OnJumpToStation() { _ftueStageType = FtueStageModifier::EFtueStageType::STATION; }

    void StartFtue();
    void SkipToLastStageOfFTUE();
    void SkipToLastStageOfSafeAreaFTUE();
    static void Save();
    void OnTileUnlocked(Tile* tile, bool duringGameplay);
    void EnableTilesForPurchasing(const std::vector<std::string>& ids);
    void EnableAllTilesForPurchasing();
    void ForceUnlockTiles(const std::vector<std::string>& ids, bool duringGameplay);
    void UnlockAllConnectedTiles(const Tile* masterTile, bool duringGameplay);
    Tile* GetTileById(const std::string& id) const;
    void ShowArrow(const Platform::Vector3& position, Platform::Transform* parent);
    void HideArrow();
    void ShowJumpIcon(const Platform::Vector3& position, bool showDirectionArrow);
    void HideJumpIcon();

    // The running level lesson, if any.
    const Platform::RoutineHandle& _pLevelLesson() const { return _levelLesson; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    Platform::Routine FtueLevel();
    Platform::Routine FtueSafeArea();
    Platform::Routine GuidanceLoop();
    void CompleteLevelLesson();
    void StopLevelLesson();
    void StartLevelLesson();
    // Takes the player and the tiles and marks the lesson active; false without tiles.
    bool TakeTiles();

    Platform::RoutineHandle _levelLesson;
    Platform::RoutineHandle _safeAreaLesson;
};

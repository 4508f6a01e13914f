#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "game/characters/AnimationEvents.h"
#include "game/characters/BehaviourBase.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/Passenger.h"
#include "game/world/GameManager.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/assets/DataAsset.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/physics/Physics.h"
#include "platform/reflection/Registry.h"

class Player;

// Walking the carriages under the joystick: each frame locomotion, the carriage-end check, the
// tile underfoot and the purchase detection.
class BehaviourPlayerMoveOnTrain : public BehaviourBase {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourPlayerMoveOnTrain] ";
    static constexpr float HOOKING_EDGE_DISTANCE = 2.0f;

    bool _hookingValid = false;
    Platform::Vector3 _tileEdgeFacingPosition;
    // Never set: the hook feature is not used.
    Platform::RoutineHandle _checkForHookSpot;
    bool _isAtStation = false;

    EBehaviour _pBehaviour() const override { return EBehaviour::PLAYER_MOVE_ON_TRAIN; }
    void Start(Parameters parameters) override;
    void OnUpdate(float deltaTime) override;
    void Finish() override;
    void Abort() override;

private:
    Player* player() const;
    void StopHookSpotCheck();
};

// The hop across the gap to the next carriage, onto the train's navigation area.
class BehaviourPlayerJumpToNextTrain : public BehaviourBase {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[BehaviourPlayerJumpToNextTrain] ";

    EBehaviour _pBehaviour() const override { return EBehaviour::JUMP_TO_TRAIN; }
    void Start(Parameters parameters) override;
};

// A data-asset base for player behaviours; nothing derives from it or uses it.
class PlayerBehaviourBase : public Platform::DataAsset {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[PlayerBehaviour] ";

    Platform::Ref<Player> _player;

    virtual void Initialise(Player* player);
    virtual void Update() {}
    virtual void Finish() {}
};

// The player's character on the train: walks, jumps between carriages, knows the tile underfoot,
// buys the locked tile it faces and carries a stack of service items.
class Player : public CharacterBase {
    PLATFORM_REFLECT(Player, CharacterBase,
        f.Field("_shockEmoji", &Self::_shockEmoji);
        f.Field("_runText", &Self::_runText);
        f.Field("_ahhText", &Self::_ahhText);
        f.Field("_batInHand", &Self::_batInHand);
        f.Field("_batInHandSpiked", &Self::_batInHandSpiked);
        f.Field("_batInHandWire", &Self::_batInHandWire));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Player] ";
    static constexpr float TILE_RAY_DOWN_DIST = 5.0f;
    static constexpr float TILE_RAY_FORWARD_DIST = 1.67f;
    static constexpr float TILE_RAY_FORWARD_RAFT_TO_STATION_DIST = 8.5f;

    // Layer masks of the game's rays: tiles, what blocks buying ahead, carriage-end markers.
    static constexpr int TILE_LAYER_MASK = 64;
    static constexpr int BLOCK_PURCHASE_LAYER_MASK = 2048;
    static constexpr int CARRIAGE_END_LAYER_MASK = 8192;

    Platform::Ref<Platform::SceneObject> _shockEmoji;
    Platform::Ref<Platform::SceneObject> _runText;
    Platform::Ref<Platform::SceneObject> _ahhText;
    Platform::Ref<Platform::SceneObject> _batInHand;
    Platform::Ref<Platform::SceneObject> _batInHandSpiked;
    Platform::Ref<Platform::SceneObject> _batInHandWire;
    Platform::Vector3 _rotationDirection;
    Platform::RayHit _hit;
    Platform::Vector3 _targetPosition;
    Platform::Ref<AnimationEvents> _animationEvents;
    bool _wasAgentEnabledBeforeReset = false;
    Platform::Ref<Tile> _purchasingTile;
    Platform::Ref<Platform::NavigationAgent> _agent;
    bool _isInitialised = false;
    Platform::Ref<Tile> _prevTileUnderFoot;
    Platform::Ref<Tile> _lastwalkedTileUnderFoot;
    // Objects of a hook feature nothing uses.
    Platform::Ref<Platform::SceneObject> _hookArcLineRend;
    Platform::Ref<Platform::SceneObject> _AimObj;
    Platform::Ref<Platform::SceneObject> _LineObj;
    Platform::Ref<Platform::Transform> _castingArcStart;
    Platform::Ref<Platform::Transform> _castingArcEnd;
    Platform::Ref<Platform::Transform> _hookLineStart;
    Platform::Ref<Platform::Transform> _hookLineEnd;
    Platform::Ref<Platform::SceneObject> _resourceCollector;
    Platform::Ref<Platform::Transform> _handHoldingHook;
    Platform::Ref<Platform::SceneObject> _proceduralLine;
    Platform::Ref<Platform::Object> castingArcMaterialInstance;
    // Attack targets; never filled.
    std::vector<Platform::Ref<CharacterBase>> _zombiesInAttackRange;
    std::map<std::int64_t, Platform::Ref<CharacterBase>> _objToZombieLookUpDict;
    // Oldest first.
    std::vector<Platform::Ref<Platform::SceneObject>> _carryItems;
    // The player walked onto a tile with another id.
    static Platform::Event<>& _OnTileChanged();
    bool _hasStartedPurchasing = false;
    float _jumpCooldown = 0;
    Passenger::EServiceState _stackServiceType = Passenger::EServiceState::NONE;

    ~Player() override;

    bool _pIsInitialised() const { return _isInitialised; }
    Tile* _pTile() const { return _tileUnderFoot.Get(); }
    int _pItemsCarried() const { return static_cast<int>(_carryItems.size()); }
    Platform::SceneObject* _pLastCarryItem() const;
    Passenger::EServiceState _pStackServiceType() const { return _stackServiceType; }
    Tile* _pPurchasingTile() const { return _purchasingTile.Get(); }

    void AddCarryItem(Platform::SceneObject* item);
    void RemoveCarryItem(Platform::SceneObject* item);
    void SetStackServiceType(Passenger::EServiceState serviceState) { _stackServiceType = serviceState; }
    // The larger of the saved limit and the game manager's override.
    static int CarryLimit();
    void WarpPlayerPos(const Platform::Vector3& warpPos);
    void EquipBat(bool isEquppied);
    bool CanHookAtPos();
    void ToggleOpeningCutSceneTextActive(bool isActive) { (void)isActive; }

    void OnBehaviourStart(EBehaviour behaviour) override;
    void OnBehaviourFinish(EBehaviour behaviour) override;
    void OnAbortBehaviour(EBehaviour behaviour) override;
    void UpdateLocomotion(float deltaTime) override;
    bool UpdateCheckForStation() override;
    void UpdateCheckForTrainCarriage() override;
    void UpdateTileUnderFoot() override;
    void UpdateTilePurchasing() override;
    void TakeDamage(int damage, CharacterBase* attacker) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnAttack();
    void OnGameStateChanged(GameManager::EGameState state);
    void OnWorldResetBegin();
    void OnWorldResetEnd();
    void OnTileUnderFootChanged();
    void StopPurchasing();
};

/*
 * Runs the player's walking, carriage jumps, tile purchases and carried stack. The walking
 * behaviour calls the per-frame updates; its carriage-end ray starts the jump, and
 * OnBehaviourFinish() leads from the jump back to walking. The ray checks that need the struck
 * object share _hit, so each must read it before another cast overwrites it. The navigation agent
 * is switched off for jumps, warps, stations and world resets, and each path has its own way of
 * turning it on again. Event subscriptions made in OnCreate() are undone in OnDestroy().
 */
#include "game/characters/Player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/characters/ServiceArea.h"
#include "game/ftue/FtueController.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GlobalDefines.h"
#include "game/world/Tile.h"
#include "game/world/WorldManager.h"
#include "platform/Callback.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/math/Ease.h"
#include "platform/reflection/Registry.h"
#include "platform/Transform.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/Tweens.h"

using Platform::Vector3;
using EBehaviour = BehaviourBase::EBehaviour;

namespace {

// A function-local static is built on the first call, so it is ready however early someone
// subscribes. There is one event for the whole class, not one for each Player.
Platform::Event<>& TileChanged() {
    static Platform::Event<> event;
    return event;
}

// Gives null both for a hit without a collider and for a collider without a Tile, so callers need
// a single test.
Tile* TileOf(const Platform::RayHit& hit) {
    return hit.collider ? hit.collider->GetComponent<Tile>() : nullptr;
}

// Snaps a facing to whole components: (0.3, 0, 0.95) becomes (0, 0, 1), while (0.7, 0, 0.7)
// becomes (1, 0, 1), which is longer than a unit vector.
Vector3 Rounded(const Vector3& v) { return Vector3(std::round(v.x), std::round(v.y), std::round(v.z)); }

// Falls back to the number when the registry has no name for the value, so logging still works.
std::string BehaviourName(EBehaviour behaviour) {
    const std::string* name = Platform::Registry::TypeOf<EBehaviour>().EnumName(static_cast<std::int64_t>(behaviour));
    return name ? *name : std::to_string(static_cast<int>(behaviour));
}

}  // namespace

// --- walk --------------------------------------------------------------------------------------

Player* BehaviourPlayerMoveOnTrain::player() const { return static_cast<Player*>(_character); }

void BehaviourPlayerMoveOnTrain::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    Player* p = player();
    p->ResetAnimatorLocalTransform();
    // The jump switches the agent off and does not switch it on again itself; this call is what
    // restores it.
    p->ToggleNavAgent(true);
    p->ToggleNavAgentUpdateRotation(true);
    p->SetNavMeshAgentAreaMask(GameManager::GetTrainNavMeshLayerMask());
    GameManager::SetCameraTarget(GameManager::ECamera::FOLLOW, p->GetTransform(), p->GetTransform());
    // UpdateTilePurchasing() buys only under the follow camera, so walking has to make it the
    // active one.
    GameManager::SwitchCamera(GameManager::ECamera::FOLLOW);
    GameManager::ToggleAllTileLockedVisuals(true);
}

void BehaviourPlayerMoveOnTrain::OnUpdate(float deltaTime) {
    Player* p = player();
    // Locomotion goes first because it sets the heading that the forward rays below read. If the
    // carriage check starts a jump, the two tile updates still run in that frame.
    p->UpdateLocomotion(deltaTime);
    p->UpdateCheckForTrainCarriage();
    p->UpdateTileUnderFoot();
    p->UpdateTilePurchasing();
}

// Shared by Finish() and Abort(). Clearing the handle makes a second call do nothing.
void BehaviourPlayerMoveOnTrain::StopHookSpotCheck() {
    if (_checkForHookSpot) Platform::StopRoutine(_checkForHookSpot);
    _checkForHookSpot = {};
}

void BehaviourPlayerMoveOnTrain::Finish() {
    BehaviourBase::Finish();
    StopHookSpotCheck();
}

void BehaviourPlayerMoveOnTrain::Abort() {
    BehaviourBase::Abort();
    StopHookSpotCheck();
}

// --- jump --------------------------------------------------------------------------------------

void BehaviourPlayerJumpToNextTrain::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    auto* p = static_cast<Player*>(_character);
    p->ToggleNavAgent(false);
    Platform::Animator* animator = p->_pAnimator();
    if (animator) animator->SetBool(GlobalDefines::ANIM_IS_ATTACKING_WITH_BAT_MOVE(), false);
    Platform::Transform* t = p->GetTransform();
    // The hop runs along world Z only, and the rounded facing picks the direction. A forward z of
    // -0.6 rounds to -1 and hops backwards; -0.4 rounds to zero, so a sideways facing counts as
    // +Z.
    const float sign = Rounded(t->Forward()).z < 0 ? -1.0f : 1.0f;
    const Vector3 probe = p->_pPosition() + Vector3::Forward() * sign * 8.0f;
    Vector3 landing;
    if (!GameManager::_pTrain() ||
        !GameManager::TryGetValidPositionOnNavMesh(probe, 4.0f, GameManager::GetTrainNavMeshLayerMask(), landing)) {
        // With no train or no landing point the behaviour ends before the jump animation is set,
        // so there is no flag to undo.
        Finish();
        return;
    }
    if (animator) animator->SetBool(GlobalDefines::ANIM_IS_JUMPING(), true);
    const Vector3 from = p->_pPosition();
    // Height is left out: from (0, 0, 2) to (0, 1, 9) gives d = 7, and the tween then moves 7
    // along local Z.
    const float d = std::sqrt((landing.x - from.x) * (landing.x - from.x) + (landing.z - from.z) * (landing.z - from.z));
    // The tween completes later, when the player may be gone. The callback tests this Ref before
    // it touches the behaviour, which belongs to the player.
    Platform::Ref<Player> self(p);
    Platform::Tweens::Current()
        .LocalJump(t, t->LocalPosition() + Vector3::Forward() * sign * d, 1.382f, 1, 0.375f)
        .SetEase(Platform::Ease::Linear)
        .OnComplete([self, this] {
            Player* player = self.Get();
            if (!player) return;
            if (Platform::Animator* a = player->_pAnimator()) a->SetBool(GlobalDefines::ANIM_IS_JUMPING(), false);
            FtueController::OnJumpToTrain();
            // Comes last because finishing can start the next behaviour, which should find the
            // jump flag already cleared.
            Finish();
        });
}

// --- data asset --------------------------------------------------------------------------------

void PlayerBehaviourBase::Initialise(Player* player) { _player.Reset(player); }

// --- player ------------------------------------------------------------------------------------

Platform::Event<>& Player::_OnTileChanged() { return TileChanged(); }

Player::~Player() = default;

void Player::OnCreate() {
    CharacterBase::OnCreate();
    _transform.Reset(GetTransform());
    _animationEvents.Reset(GetComponentInChildren<AnimationEvents>(true));
    _agent.Reset(GetComponent<Platform::NavigationAgent>());
    ToggleNavAgentUpdateRotation(false);

    // Each subscription here needs its matching removal in OnDestroy(), or the event would keep a
    // callback to a destroyed player.
    if (AnimationEvents* events = _animationEvents.Get()) events->_OnAttack += Platform::Callback<void()>(this, &Player::OnAttack);
    GameManager::_OnGameStateChanged() +=
        Platform::Callback<void(GameManager::EGameState)>(this, &Player::OnGameStateChanged);
    WorldManager::_OnWorldResetBegin() += Platform::Callback<void()>(this, &Player::OnWorldResetBegin);
    WorldManager::_OnWorldResetEnd() += Platform::Callback<void()>(this, &Player::OnWorldResetEnd);

    // CanHookAtPos() looks for the walking behaviour at the front of _behaviours, so keep this one
    // added before the jump.
    InitialiseAndAddBehaviour<BehaviourPlayerMoveOnTrain>(true);
    InitialiseAndAddBehaviour<BehaviourPlayerJumpToNextTrain>(true);

    _isInitialised = true;
    SaveData::Data& data = *GameManager::_pSaveData()->_data;
    // Zero is taken as not set yet and becomes 2; any other saved limit is kept.
    if (data._playerCarryLimit == 0) data._playerCarryLimit = 2;
    EquipBat(false);
}

void Player::OnDestroy() {
    if (AnimationEvents* events = _animationEvents.Get()) events->_OnAttack -= Platform::Callback<void()>(this, &Player::OnAttack);
    GameManager::_OnGameStateChanged() -=
        Platform::Callback<void(GameManager::EGameState)>(this, &Player::OnGameStateChanged);
    WorldManager::_OnWorldResetBegin() -= Platform::Callback<void()>(this, &Player::OnWorldResetBegin);
    WorldManager::_OnWorldResetEnd() -= Platform::Callback<void()>(this, &Player::OnWorldResetEnd);
    CharacterBase::OnDestroy();
}

// The newest item is at the back. The empty test is required because back() on an empty vector is
// undefined, and the result can also be null when the last item's object is gone.
Platform::SceneObject* Player::_pLastCarryItem() const {
    return _carryItems.empty() ? nullptr : _carryItems.back().Get();
}

// Without a game manager the override counts as 0. A saved 2 with an override of 5 gives 5; a
// saved 4 with an override of 0 gives 4.
int Player::CarryLimit() {
    GameManager* gm = GameManager::_pInstance();
    return std::max(GameManager::_pSaveData()->_data->_playerCarryLimit, gm ? gm->_playerCarryLimitOverride : 0);
}

// Does not test CarryLimit(), so a caller that must respect the limit has to check it before
// adding.
void Player::AddCarryItem(Platform::SceneObject* item) {
    if (_animator) _animator->SetBool(GlobalDefines::ANIM_IS_CARRYING(), true);
    _carryItems.emplace_back(item);
    Platform::Log::Info("AddCarryItem CaryItem:" + std::to_string(_carryItems.size()));
}

// Removes one entry for the item, then sweeps out entries whose object no longer exists. With [A,
// gone, B], removing B logs 2, then 1, and leaves [A]. An unknown or null item still triggers the
// sweep.
void Player::RemoveCarryItem(Platform::SceneObject* item) {
    auto it = std::find_if(_carryItems.begin(), _carryItems.end(),
                           [item](const Platform::Ref<Platform::SceneObject>& r) { return r.Get() == item; });
    if (item && it != _carryItems.end()) _carryItems.erase(it);
    Platform::Log::Info("RemoveCarryItem CaryItemPre:" + std::to_string(_carryItems.size()));
    std::erase_if(_carryItems, [](const Platform::Ref<Platform::SceneObject>& r) { return !r.Get(); });
    Platform::Log::Info("CaryItemPost:" + std::to_string(_carryItems.size()));
    // Tested after the sweep, so dead entries can't keep the carrying pose on. Clearing the type
    // lets the next stack be of another service.
    if (_carryItems.empty()) {
        if (_animator) _animator->SetBool(GlobalDefines::ANIM_IS_CARRYING(), false);
        _stackServiceType = Passenger::EServiceState::NONE;
    }
}

// The agent is off while the position changes, and the transform is set as well so that the move
// also works without an agent. It ends by switching the agent on, even if it was off before the
// call.
void Player::WarpPlayerPos(const Vector3& warpPos) {
    ToggleNavAgent(false);
    if (Platform::NavigationAgent* agent = _navMeshAgent.Get()) agent->Warp(warpPos);
    GetTransform()->SetPosition(warpPos);
    ToggleNavAgent(true);
}

// Hides all three models first, so a changed bat level can't leave two showing. The level is
// clamped to the array: -1 picks the first model and 5 picks the third. Passing false leaves every
// bat hidden.
void Player::EquipBat(bool isEquppied) {
    Platform::SceneObject* bats[] = {_batInHand.Get(), _batInHandSpiked.Get(), _batInHandWire.Get()};
    for (Platform::SceneObject* bat : bats)
        if (bat) bat->SetActive(false);
    const int level = GameManager::_pSaveData()->_data->_armoryBatLevel;
    Platform::SceneObject* chosen = bats[std::clamp(level, 0, 2)];
    if (chosen) chosen->SetActive(isEquppied);
}

// --- behaviour chaining ------------------------------------------------------------------------

void Player::OnBehaviourStart(EBehaviour behaviour) {
    CharacterBase::OnBehaviourStart(behaviour);
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + " OnBehaviourStart :: " + BehaviourName(behaviour));
}

void Player::OnBehaviourFinish(EBehaviour behaviour) {
    CharacterBase::OnBehaviourFinish(behaviour);
    // Runs the wheel as a chain: enter, power, exit, then walk. Finishing the walk only hides the
    // bat; what follows is chosen by whoever ended it.
    switch (behaviour) {
        case EBehaviour::PLAYER_MOVE_ON_TRAIN: EquipBat(false); break;
        case EBehaviour::PLAYER_ENTER_WHEEL: TryStartBehaviour(EBehaviour::POWERING_WHEEL); break;
        case EBehaviour::POWERING_WHEEL: TryStartBehaviour(EBehaviour::PLAYER_EXIT_WHEEL); break;
        case EBehaviour::PLAYER_EXIT_WHEEL:
        case EBehaviour::JUMP_TO_TRAIN:
        case EBehaviour::ATTACK:
        case EBehaviour::EJECT_FROM_WHEEL: TryStartBehaviour(EBehaviour::PLAYER_MOVE_ON_TRAIN); break;
        case EBehaviour::JUMP_TO_STATION: TryStartBehaviour(EBehaviour::MOVE_ON_STATION); break;
        default: break;
    }
}

void Player::OnAbortBehaviour(EBehaviour behaviour) {
    CharacterBase::OnAbortBehaviour(behaviour);
    // An abort skips the rest of the wheel chain and goes straight back to walking. Behaviours not
    // listed, such as JUMP_TO_TRAIN, start nothing from here.
    switch (behaviour) {
        case EBehaviour::PLAYER_ENTER_WHEEL:
        case EBehaviour::POWERING_WHEEL:
        case EBehaviour::PLAYER_EXIT_WHEEL:
        case EBehaviour::JUMP_TO_STATION:
        case EBehaviour::ATTACK:
        case EBehaviour::USE_HOOK: TryStartBehaviour(EBehaviour::PLAYER_MOVE_ON_TRAIN); break;
        default: break;
    }
}

// --- per frame ---------------------------------------------------------------------------------

void Player::UpdateLocomotion(float deltaTime) {
    Platform::NavigationAgent* agent = _navMeshAgent.Get();
    const bool canMove = agent && agent->IsActiveAndEnabled() && !FtueController::_movementBlocked;
    const Vector3 input = GameManager::_pPlayerInputVector();
    // Turning also waits until no service items are being handed over, while the movement below
    // depends on canMove alone.
    if (ServiceArea::ITEMS_BEING_GIVEN_COUNT <= 0 && canMove && input.Magnitude() > 0) {
        _rotationDirection = input.Normalized();
        if (_rotationDirection != Vector3::Zero())
            GetTransform()->SetRotation(Platform::Quaternion::LookRotation(_rotationDirection, Vector3::Up()));
    }
    _targetPosition = _pPosition();
    // The input is not normalised here, so a half push walks at half speed: input 0.5, speed 4 and
    // a 0.02 s frame give a step of 0.04.
    if (canMove) _targetPosition = _targetPosition + input * (_moveSpeed * deltaTime);
    if (agent && agent->Enabled() && agent->IsOnNavMesh()) agent->SetNextPosition(_targetPosition);
    if (Platform::Animator* animator = _animator.Get()) {
        // Sends 0 when movement is blocked, so a held stick doesn't play the walk on the spot.
        animator->SetFloat(GlobalDefines::ANIM_MOVE_SPEED(), canMove ? input.Magnitude() : 0.0f);
        if (_zombiesInAttackRange.empty()) animator->SetBool(GlobalDefines::ANIM_IS_ATTACKING_WITH_BAT_MOVE(), false);
    }
}

void Player::UpdateTileUnderFoot() {
    Platform::Transform* t = GetTransform();
    // The ray starts 3 above the player and is 5 long, so an upright player finds tiles down to 2
    // below. A miss keeps the last known tile, as when crossing a gap.
    if (!Platform::Physics::CastRay(_pPosition() + Vector3::Up() * 3.0f, -t->Up(), _hit, TILE_RAY_DOWN_DIST,
                                    TILE_LAYER_MASK, true))
        return;
    Tile* tile = TileOf(_hit);
    if (!tile) return;
    if (tile != _prevTileUnderFoot.Get()) {
        _tileUnderFoot.Reset(tile);
        // Must run before _lastwalkedTileUnderFoot is updated, because it compares the new tile
        // with that one; the other order would make the ids equal and the event would never be
        // raised.
        OnTileUnderFootChanged();
        _lastwalkedTileUnderFoot.Reset(tile);
    }
    _prevTileUnderFoot = _tileUnderFoot;
}

// Compares ids rather than objects, so two tiles with the same id count as one. The first tile
// ever walked raises nothing, since there is no earlier one, and neither does stepping onto
// "RAFT_SOS"; stepping off it does.
void Player::OnTileUnderFootChanged() {
    const Tile* last = _lastwalkedTileUnderFoot.Get();
    const Tile* now = _tileUnderFoot.Get();
    if (last && now && now->_pId() != last->_pId() && now->_pId() != "RAFT_SOS") _OnTileChanged().Raise();
}

// Also disarms _hasStartedPurchasing, so the next purchase has to pass the arming frame again.
void Player::StopPurchasing() {
    if (Tile* tile = _purchasingTile.Get()) tile->StopPurchasing();
    _purchasingTile.Reset();
    _hasStartedPurchasing = false;
}

// Called each walking frame. A failed check either ends the purchase through StopPurchasing() or,
// with a plain return, leaves a running one as it is.
void Player::UpdateTilePurchasing() {
    if (GetBehaviour() == EBehaviour::USE_HOOK) return StopPurchasing();
    const Vector3 origin = _pPosition() + Vector3::Up() * 0.25f;
    const Vector3 forward = GetTransform()->Forward();
    if (Platform::Physics::CastRay(origin, forward, 17.0f, BLOCK_PURCHASE_LAYER_MASK, true)) return StopPurchasing();
    if (_station) return StopPurchasing();
    // Once the tile being bought is unlocked the purchase is closed here, before the ray can pick
    // the next one.
    if (Tile* buying = _purchasingTile.Get(); buying && buying->_pIsUnlocked()) return StopPurchasing();
    if (!Platform::Physics::CastRay(origin, forward, _hit, TILE_RAY_FORWARD_DIST, TILE_LAYER_MASK, true))
        return StopPurchasing();
    Tile* tile = TileOf(_hit);
    // A collider without a tile, or a tile not for sale, leaves a running purchase alone.
    if (!tile || tile->_pIsUnlocked() || tile->_pIsPurchasingDisabled()) return;
    // The first frame facing a tile for sale only arms the purchase; buying starts on the next
    // frame that passes every check.
    if (!_hasStartedPurchasing) {
        _hasStartedPurchasing = true;
        return;
    }
    const Vector3 toTile = tile->GetTransform()->Position() - _pPosition();
    // Facing +Z, a tile centre offset by (1, 0, 2) is about 27 degrees off and passes; (2, 0, 1)
    // is about 63 and stops the purchase. Height difference counts too, as the vector isn't
    // flattened.
    if (Vector3::Angle(forward, toTile) > 45.0f) return StopPurchasing();
    Platform::VirtualCamera* cam = GameManager::GetActiveCamera();
    if (!cam || cam->GetSceneObject()->Name() != GlobalDefines::CAMERA_NAME_FOLLOW) return StopPurchasing();
    if (!tile->GetLockedVisible()) return;
    // Turning from one tile to another stops the old one but keeps the armed flag, so the new tile
    // starts in this same frame.
    if (Tile* other = _purchasingTile.Get(); other && other != tile) other->StopPurchasing();
    _purchasingTile.Reset(tile);
    // Repeated on every frame that passes the checks, not just once per tile.
    tile->Purchase();
}

void Player::UpdateCheckForTrainCarriage() {
    // Walking drives this countdown. The frame that takes it below 0 resets it and goes on to the
    // ray; one that lands exactly on 0 still returns, and the next frame passes.
    if (_jumpCooldown > 0) {
        _jumpCooldown -= Platform::Time::DeltaTime();
        if (_jumpCooldown >= 0) return;
        _jumpCooldown = 0;
    }
    if (GetBehaviour() != EBehaviour::PLAYER_MOVE_ON_TRAIN) return;
    const Vector3 dir = Rounded(GetTransform()->Forward());
    const Vector3 origin = _pPosition() + Vector3::Up() * 0.25f - Vector3::Forward() * 0.5f;
    if (!Platform::Physics::CastRay(origin, dir, _hit, TILE_RAY_FORWARD_DIST, CARRIAGE_END_LAYER_MASK, true)) return;
    Platform::Log::Info("UpdateCheckForTrain:" + (_hit.collider ? _hit.collider->GetSceneObject()->Name() : std::string()));
    // The cooldown is set only when the jump was accepted, so a refused attempt is tried again
    // next frame.
    if (TryStartBehaviour(EBehaviour::JUMP_TO_TRAIN)) _jumpCooldown = 0.5f;
}

// --- game state and world reset ----------------------------------------------------------------

void Player::OnGameStateChanged(GameManager::EGameState state) {
    // Every state other than STATION switches the agent on, whatever it was before.
    ToggleNavAgent(state != GameManager::EGameState::STATION);
}

void Player::OnWorldResetBegin() {
    Platform::NavigationAgent* agent = _navMeshAgent.Get();
    if (!agent) return;
    // Stored at every begin: a reset begun with the agent off must leave it off.
    _wasAgentEnabledBeforeReset = agent->Enabled();
    if (_wasAgentEnabledBeforeReset) ToggleNavAgent(false);
}

void Player::OnWorldResetEnd() {
    Platform::NavigationAgent* agent = _navMeshAgent.Get();
    // Acts only if the reset began with the agent on.
    if (!agent || !_wasAgentEnabledBeforeReset) return;
    ToggleNavAgent(true);
    // Hands the agent the player's position after the reset, so it doesn't go on from one it held
    // before.
    agent->SetNextPosition(_pPosition());
}

// --- dormant -----------------------------------------------------------------------------------

void Player::OnAttack() {
    if (_zombiesInAttackRange.empty()) return;
    // Bat level 0 deals 1 damage and level 2 deals 3.
    const int damage = GameManager::_pSaveData()->_data->_armoryBatLevel + 1;
    // Goes from the back so that erasing is harmless to the loop: with [A, B, C], erasing B moves
    // C to index 1, already visited, and index 0 comes next. The test happens before the
    // decrement, so the unsigned index never reaches the body wrapped.
    for (auto i = _zombiesInAttackRange.size(); i-- > 0;) {
        CharacterBase* target = _zombiesInAttackRange[i].Get();
        // Skipped targets stay in the list, including those still reacting to an earlier hit.
        if (!target || target->GetBehaviour() == EBehaviour::TAKE_DAMAGE) continue;
        target->TakeDamage(damage, this);
        if (target->_pIsDead()) _zombiesInAttackRange.erase(_zombiesInAttackRange.begin() + static_cast<long>(i));
    }
    // The tile shake, camera shake and haptic come with the effects they belong to.
}

void Player::TakeDamage(int damage, CharacterBase* attacker) {
    CharacterBase::TakeDamage(damage, attacker);
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + " Take Damage");
}

bool Player::UpdateCheckForStation() {
    const Vector3 right = GetTransform()->Right();
    if (!Platform::Physics::CastRay(_pPosition() + Vector3::Right() * 0.25f, right, _hit,
                                    TILE_RAY_FORWARD_RAFT_TO_STATION_DIST, BLOCK_PURCHASE_LAYER_MASK, true)) {
        // A set _station blocks tile purchases and hooking, so a miss has to clear it to allow
        // them again.
        _station.Reset();
        return false;
    }
    _station.Reset(GameManager::_pCurrentStation());
    Station* station = _station.Get();
    if (station && GameManager::_pGameState() == GameManager::EGameState::STATION &&
        (station->_pState() == Station::EState::ROB || station->_pState() == Station::EState::BOTH) &&
        GameManager::_pPlayerInputVector().x > 0)
        TryStartBehaviour(EBehaviour::JUMP_TO_STATION);
    // Tells only that the ray hit something; it is true even when there is no current station or
    // the jump didn't start.
    return true;
}

// True when there is no tile below a point 2 ahead of the player. That point is stored on the
// walking behaviour whatever the answer. The ray starts 1 above it and is 8 long, so it looks 7
// below.
bool Player::CanHookAtPos() {
    if (!_tileUnderFoot || _station) return false;
    auto* move = _behaviours.empty() ? nullptr : dynamic_cast<BehaviourPlayerMoveOnTrain*>(_behaviours.front().get());
    Train* train = GameManager::_pTrain();
    const Vector3 trainPos = train ? train->GetTransform()->Position() : Vector3::Zero();
    const Vector3 point = _pLocalPosition() + GetTransform()->Forward() * BehaviourPlayerMoveOnTrain::HOOKING_EDGE_DISTANCE + trainPos;
    if (move) move->_tileEdgeFacingPosition = point;
    return !Platform::Physics::CastRay(point + Vector3::Up(), Vector3::Down(), 8.0f, TILE_LAYER_MASK, true);
}

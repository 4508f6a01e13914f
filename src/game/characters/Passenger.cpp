/*
 * Carries a passenger from the station through boarding, sitting and being served to leaving
 * again. Behaviours do the moving, and OnBehaviourFinish links one to the next. EnterTrain sets
 * the carriage, from which AssignToSeat derives the service kind and starts the waiting countdown.
 * Each frame the countdown leads to a request bubble, TakeItem starts the use timer, and the end
 * of use pays a coin and starts a new wait. LeaveSeat must run before LeaveTrain, which forgets
 * the seat without freeing it. Boarding passengers also share a static count on Station.
 */
#include "game/characters/Passenger.h"

#include <algorithm>
#include <string>

#include "game/characters/BehaviourPassenger.h"
#include "game/train/Carriage.h"
#include "game/train/Seat.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GlobalDefines.h"
#include "game/world/ObjectPool.h"
#include "game/world/WorldManager.h"
#include "platform/Callback.h"
#include "platform/DelayedCalls.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"

PLATFORM_REGISTER_ENUM(Passenger::EServiceState, NONE, DRINK, FOOD, LIVESTOCK);

using Platform::Vector3;
using EBehaviour = BehaviourBase::EBehaviour;

namespace {

std::string Prefixed(const std::string& text) { return std::string(Passenger::DEBUG_LOG_PREFIX) + " " + text; }

std::string BehaviourName(EBehaviour behaviour) {
    const std::string* name = Platform::Registry::TypeOf<EBehaviour>().EnumName(static_cast<std::int64_t>(behaviour));
    return name ? *name : std::to_string(static_cast<int>(behaviour));
}

void SetActive(Platform::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

void DestroyObject(Platform::SceneObject* o) {
    if (!o) return;
    // Without a current runtime nothing is destroyed, which keeps calls during shutdown from
    // failing.
    if (Platform::Runtime* rt = Platform::Runtime::Current()) rt->Destroy(o);
}

}  // namespace

Passenger::~Passenger() = default;

// --- creation ----------------------------------------------------------------------------------

void Passenger::OnCreate() {
    CharacterBase::OnCreate();
    _station.Reset(GetComponentInParent<Station>(true));
    _animationEvents.Reset(GetComponentInChildren<AnimationEvents>(true));
    // The animation events component is optional; OnDestroy looks it up through the same reference
    // to undo this.
    if (AnimationEvents* events = _animationEvents.Get())
        events->_OnAttack += Platform::Callback<void()>(this, &Passenger::OnAttack);
    ToggleProgressDial(false);
    ToggleBatActive(false);
    SetActive(_serviceItemBubble.Get(), false);

    GameManager::_OnGameStateChanged() +=
        Platform::Callback<void(GameManager::EGameState)>(this, &Passenger::OnGameStateChanged);
    WorldManager::_OnWorldResetBegin() += Platform::Callback<void()>(this, &Passenger::OnWorldResetBegin);
    WorldManager::_OnWorldResetEnd() += Platform::Callback<void()>(this, &Passenger::OnWorldResetEnd);

    // Registered once here, then started by their enum value from Initialise and
    // OnBehaviourFinish.
    InitialiseAndAddBehaviour<BehaviourPassengerMoveOnTrain>(true);
    InitialiseAndAddBehaviour<BehaviourPassengerMoveOnStation>(true);
    InitialiseAndAddBehaviour<BehaviourPassengerJumpToTrain>(true);
    InitialiseAndAddBehaviour<BehaviourPassengerJumpToStation>(true);
    InitialiseAndAddBehaviour<BehaviourPassengerTakeASeat>(true);
    InitialiseAndAddBehaviour<BehaviourPassengerLeaveTrain>(true);

    // Both walking speeds are derived from this value, so it is taken before either is applied.
    _baseMoveSpeed = _moveSpeed;
}

void Passenger::OnDestroy() {
    if (AnimationEvents* events = _animationEvents.Get())
        events->_OnAttack -= Platform::Callback<void()>(this, &Passenger::OnAttack);
    GameManager::_OnGameStateChanged() -=
        Platform::Callback<void(GameManager::EGameState)>(this, &Passenger::OnGameStateChanged);
    WorldManager::_OnWorldResetBegin() -= Platform::Callback<void()>(this, &Passenger::OnWorldResetBegin);
    WorldManager::_OnWorldResetEnd() -= Platform::Callback<void()>(this, &Passenger::OnWorldResetEnd);
    // A counted passenger that is destroyed on its way must not hold the train.
    UncountBoarding();
    CharacterBase::OnDestroy();
}

void Passenger::Initialise(EBehaviour initialBehaviour) {
    // Places the agent at the object's present position before a behaviour can give it somewhere
    // to go.
    if (Platform::NavigationAgent* agent = _navMeshAgent.Get()) agent->Warp(_pPosition());
    _askForServiceCountdown = 0;
    _seat.Reset();
    // The reference is dropped here without destroying the object it pointed to.
    _item.Reset();
    _serviceState = EServiceState::NONE;
    SetActive(_serviceItemBubble.Get(), false);
    // Started last, because the resets above would otherwise wipe what the behaviour sets up on
    // starting.
    TryStartBehaviour(initialBehaviour);
}

void Passenger::SetAnimal(bool isAnimal) {
    _isAnimal = isAnimal;
    // All models are set explicitly, so calling this again on the same passenger leaves no earlier
    // animal visible.
    SetActive(_visualManObj.Get(), !isAnimal);
    SetActive(_visualSheepObj.Get(), false);
    SetActive(_visualPigObj.Get(), false);
    SetActive(_visualDonkeyObj.Get(), false);
    // Four draws for everyone and a fifth only below the mean, so seeded runs repeat.
    float sum = 0;
    for (int i = 0; i < 4; ++i) sum += Platform::Random::Value();
    Platform::SceneObject* chosen = nullptr;
    // Draws of 0.4, 0.6, 0.7 and 0.5 average 0.55 and give the sheep. With a mean of 0.45 a fifth
    // draw of 0.7 gives the pig and 0.3 the donkey. The choice is made for people as well but
    // shown only for animals.
    if (sum / 4.0f > 0.5f) chosen = _visualSheepObj.Get();
    else chosen = Platform::Random::Value() > 0.618f ? _visualPigObj.Get() : _visualDonkeyObj.Get();
    if (isAnimal) SetActive(chosen, true);
    // Drives the model that is shown.
    Platform::Animator* first = nullptr;
    // Has to follow the switches above, as the search leaves out inactive models; with none found
    // the animator reference becomes empty.
    for (Platform::Animator* a : GetSceneObject()->GetComponentsInChildren<Platform::Animator>(false)) {
        first = a;
        break;
    }
    _animator.Reset(first);
}

// --- train and seat ----------------------------------------------------------------------------

void Passenger::EnterTrain(Carriage* boardingCarriage) {
    // AssignToSeat reads this carriage, so boarding has to come first for the service kind to be
    // chosen. Null is accepted and logged as such.
    _carriage.Reset(boardingCarriage);
    _isOnTrain = true;
    Platform::Log::Info(Prefixed("boardingCarriage: " + (boardingCarriage ? boardingCarriage->ToString() : "null")), this);
}

void Passenger::LeaveTrain() {
    if (Train* train = GameManager::_pTrain()) train->RemovePassenger(this);
    // Only the passenger's side of the link is cleared. The seat keeps its passenger and occupied
    // tag unless LeaveSeat ran earlier, and afterwards LeaveSeat returns at once because the
    // reference is empty.
    _seat.Reset();
    _carriage.Reset();
    _isOnTrain = false;
}

void Passenger::AssignToSeat(Seat* destSeat) {
    // The carriage tag decides what will be asked for. With no carriage or another tag the service
    // state stays as it was.
    if (Carriage* carriage = _carriage.Get()) {
        const Platform::SceneObject* o = carriage->GetSceneObject();
        if (o->CompareTag(GlobalDefines::TAG_CARRIAGE_STANDARD)) _serviceState = EServiceState::DRINK;
        else if (o->CompareTag(GlobalDefines::TAG_CARRIAGE_FIRSTCLASS)) _serviceState = EServiceState::FOOD;
        else if (o->CompareTag(GlobalDefines::TAG_CARRIAGE_ANIMAL)) _serviceState = EServiceState::LIVESTOCK;
    }
    // The wait begins even when the seat passed in is null.
    RequireService();
    _seat.Reset(destSeat);
    if (destSeat) {
        // The passenger link and the tag describe the same fact and are changed together;
        // LeaveSeat reverses both.
        destSeat->_pPassenger(this);
        destSeat->GetSceneObject()->SetTag(GlobalDefines::TAG_OCCUPIED_SEAT);
    }
}

void Passenger::LeaveSeat() {
    Seat* seat = _seat.Get();
    if (!seat) return;
    if (Platform::Animator* animator = _animator.Get()) {
        // All three poses are cleared, since the passenger may be interrupted while eating or
        // drinking.
        animator->SetBool(GlobalDefines::ANIM_IS_SITTING(), false);
        animator->SetBool(GlobalDefines::ANIM_IS_DRINKING(), false);
        animator->SetBool(GlobalDefines::ANIM_IS_EATING(), false);
    }
    // The _seat reference itself is kept here; LeaveTrain or Initialise clears it.
    _serviceState = EServiceState::NONE;
    seat->_pPassenger(nullptr);
    seat->GetSceneObject()->SetTag(GlobalDefines::TAG_EMPTY_SEAT);
    SetActive(_serviceItemBubble.Get(), false);
}

// --- service cycle -----------------------------------------------------------------------------

void Passenger::RequireService() {
    float extra = 0;
    // An item still held means one has just been used, so it is removed and the next wait is made
    // longer.
    if (Platform::SceneObject* item = _item.Get()) {
        DestroyObject(item);
        _item.Reset();
        extra = 2;
    }
    const float base = GameManager::_pInstance() ? GameManager::_pInstance()->PassengerRequireServiceTime : 0.0f;
    // With a base of 10 and a draw of 0.5, a first wait is 10 + 0.5 * 0.5 = 10.25 seconds. After
    // an item it is 2 + 10 + 2.5 * 0.5 = 13.25, so both the minimum and the spread grow.
    _askForServiceCountdown = extra + base + (extra + 0.5f) * Platform::Random::Value();
}

void Passenger::UpdateAskForService() {
    // Zero means that no wait is running, which is also the state after asking.
    if (!(_askForServiceCountdown > 0)) return;
    const Train* train = GameManager::_pTrain();
    // Waiting time counts only while the train moves, so a standing train brings no new requests.
    if (train && train->_pIsMoving()) _askForServiceCountdown -= Platform::Time::DeltaTime();
    // At exactly 0 too, or a countdown landing on 0 would never ask.
    if (_askForServiceCountdown <= 0) {
        // A passenger still holding an item does not ask for another.
        if (!_item) ToggleServiceItemActive(true);
        _askForServiceCountdown = 0;
    }
}

void Passenger::TakeItem(Platform::SceneObject* item) {
    // Rejected before any state changes, so a request that is showing stays open.
    if (!item) {
        Platform::Log::Error(Prefixed("TakeItem: NULL"), this);
        return;
    }
    Platform::Transform* t = item->GetTransform();
    // The service kind set in AssignToSeat, not the item itself, decides where the item goes and
    // which animation runs.
    switch (_serviceState) {
        case EServiceState::LIVESTOCK:
            if (_animator) _animator->SetBool(GlobalDefines::ANIM_IS_EATING(), true);
            t->SetLocalPosition(GetTransform()->Forward() + Vector3(0, 3.5f, 0));
            t->SetParent(GetTransform(), true);
            PlayHayLandingDustPfx();
            break;
        case EServiceState::FOOD: {
            t->SetLocalPosition(Vector3::Zero());
            Seat* seat = _seat.Get();
            // An item for a passenger without a seat ends up with no parent.
            t->SetParent(seat ? seat->_pItemHome() : nullptr, true);
            break;
        }
        case EServiceState::DRINK:
            if (_animator) _animator->Play(GlobalDefines::ANIM_IS_SITTING());
            t->SetLocalPosition(Vector3(0, 3.5f, 0));
            t->SetParent(_rightHand.Get(), true);
            t->SetLocalScale(t->LocalScale() * 0.618f);
            // Tilts the item only if its yaw is exactly zero, so one that already has a turn keeps
            // it.
            if (t->LocalEulerAngles().y == 0.0f) t->Rotate(Vector3(-90, -10, -70), true);
            if (_animator) _animator->SetBool(GlobalDefines::ANIM_IS_DRINKING(), true);
            break;
        case EServiceState::NONE: break;
    }
    _item.Reset(item);
    SetActive(_serviceItemBubble.Get(), false);
    ToggleProgressDial(true);
    // The timer is a fraction of the use that remains, starting at 1, and UpdateUseItem scales it
    // by the configured duration.
    _useItemAnimTime = 1;
    // Read after the switch, so it includes the drink's shrinking and any change from the new
    // parent.
    _itemConsumeStartScale = t->LocalScale();
}

void Passenger::UpdateUseItem() {
    if (!(_useItemAnimTime > 0)) return;
    const float useTime = GameManager::_pInstance() ? GameManager::_pInstance()->PassengerUseItemTime : 0.0f;
    // The floor of 0.5 avoids dividing by zero and sets the shortest use to half a second. A frame
    // of 0.1 seconds takes off 0.05 with a use time of 2, and 0.2 with a use time of 0.
    _useItemAnimTime -= Platform::Time::DeltaTime() / std::max(0.5f, useTime);
    const bool atStation = GameManager::_pGameState() == GameManager::EGameState::STATION;
    if (atStation) {
        // The stop interrupts the meal; its coin is still paid below.
        _useItemAnimTime = -1;
        DestroyObject(_item.Get());
        _item.Reset();
    }
    if (_useItemAnimTime < 0) {
        _useItemAnimTime = 0;
        ToggleProgressDial(false);
        if (_animator) {
            _animator->SetBool(GlobalDefines::ANIM_IS_EATING(), false);
            _animator->SetBool(GlobalDefines::ANIM_IS_DRINKING(), false);
        }
        // Paid before the next wait is set up, and equally for an interrupted and a completed use.
        DropCoin();
        // Away from a station the used item is still held at this point, so RequireService
        // destroys it and chooses the longer wait.
        if (!atStation) RequireService();
    }
    // Hay shrinks with the square of what remains: at 0.5 it has a quarter of its starting scale.
    // After the end of use the item reference is empty and nothing is scaled.
    if (_serviceState == EServiceState::LIVESTOCK)
        if (Platform::SceneObject* item = _item.Get())
            item->GetTransform()->SetLocalScale(_itemConsumeStartScale * (_useItemAnimTime * _useItemAnimTime));
    // The dial fills as the timer falls, so 0.25 remaining shows as 0.75.
    UpdateProgressDial(1 - _useItemAnimTime);
}

bool Passenger::IsInNeedOfService() const {
    // The visible bubble is itself the record of an open request; there is no separate flag, so
    // hiding it also ends the need.
    const Platform::SceneObject* bubble = _serviceItemBubble.Get();
    return bubble && bubble->ActiveSelf();
}

void Passenger::ToggleServiceItemActive(bool isActive) {
    if (isActive) {
        // Icons are cleared before one is chosen, because hiding the bubble leaves the last icon
        // switched on inside it. State NONE shows a bubble without an icon.
        SetActive(_serviceStandardIcon.Get(), false);
        SetActive(_serviceFirstClassIcon.Get(), false);
        SetActive(_serviceLivestockIcon.Get(), false);
        switch (_serviceState) {
            case EServiceState::DRINK: SetActive(_serviceStandardIcon.Get(), true); break;
            case EServiceState::FOOD: SetActive(_serviceFirstClassIcon.Get(), true); break;
            case EServiceState::LIVESTOCK: SetActive(_serviceLivestockIcon.Get(), true); break;
            case EServiceState::NONE: break;
        }
    }
    SetActive(_serviceItemBubble.Get(), isActive);
}

void Passenger::ToggleBatActive(bool isActive) { SetActive(_bat.Get(), isActive); }

void Passenger::DropCoin() {
    Platform::SceneObject* coin = ObjectPool::AllocateCoinFromPool(_pPosition());
    // The pool may have no coin to give, in which case the payment is skipped.
    if (!coin) return;
    Platform::Transform* t = coin->GetTransform();
    // Attached to the train so that the coin travels with it. The offset of 2 below is then
    // measured along the train's own axis, so the parent has to be set first.
    if (Train* train = GameManager::_pTrain()) t->SetParent(train->GetTransform(), true);
    t->SetLocalPosition(t->LocalPosition() + Vector3(0, 0, 2));
}

void Passenger::DestroySelf(float delay) { Platform::Destroy(GetSceneObject(), delay); }

void Passenger::WalkFastSpeed() {
    // Calculated from the base speed, so repeated calls do not add up. The agent is told as well,
    // since changing the field alone would not reach it.
    _moveSpeed = _baseMoveSpeed * 2.618f;
    SetNavAgentSpeed(_moveSpeed);
}

void Passenger::WalkNormalSpeed() {
    _moveSpeed = _baseMoveSpeed;
    SetNavAgentSpeed(_moveSpeed);
}

void Passenger::SetLocalLockPos(bool doLockUpdate, const Vector3& pos) {
    // Takes effect in OnLateFrame, and the position is relative to the parent, so a locked
    // passenger moves along with the train.
    _doLocalPosLock = doLockUpdate;
    _localLockPos = pos;
    Platform::Log::Info(Prefixed(std::string("SetLocalLockPos:") + (doLockUpdate ? "True" : "False") + " >> " +
                                 pos.ToString()),
                        this);
}

void Passenger::CountBoarding() {
    // The flag lets each passenger add at most one to the shared count, and lets UncountBoarding
    // take away only what was added.
    if (_countedBoarding) return;
    _countedBoarding = true;
    ++Station::passengersBoarding;
}

void Passenger::UncountBoarding() {
    if (!_countedBoarding) return;
    _countedBoarding = false;
    // The train's own wait may have cleared the count already.
    Station::passengersBoarding = std::max(0, Station::passengersBoarding - 1);
}

// --- per frame ---------------------------------------------------------------------------------

void Passenger::OnFrame() {
    // Asking runs before using, so a wait started by a finished item begins to count down on the
    // next frame.
    UpdateAskForService();
    UpdateUseItem();
}

void Passenger::OnLateFrame() {
    // Keeps a seated passenger exactly on its seat whatever the animation or the agent does.
    if (_doLocalPosLock) GetTransform()->SetLocalPosition(_localLockPos);
}

// --- behaviour chain ---------------------------------------------------------------------------

void Passenger::OnBehaviourStart(EBehaviour behaviour) {
    CharacterBase::OnBehaviourStart(behaviour);
    Platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + " OnBehaviourStart :: " + BehaviourName(behaviour) + " " +
                            Name(),
                        this);
}

void Passenger::OnBehaviourFinish(EBehaviour behaviour) {
    // The base class handles the finish before a successor is requested.
    CharacterBase::OnBehaviourFinish(behaviour);
    // A successor asked for inside another switch is refused by the framework.
    switch (behaviour) {
        case EBehaviour::PASSENGER_MOVE_ON_STATION: TryStartBehaviour(EBehaviour::PASSENGER_JUMP_TO_TRAIN); break;
        case EBehaviour::PASSENGER_JUMP_TO_TRAIN: TryStartBehaviour(EBehaviour::PASSENGER_MOVE_ON_TRAIN); break;
        case EBehaviour::PASSENGER_TAKE_A_SEAT:
            // Without releasing the lock, OnLateFrame would keep pulling the passenger back to the
            // seat while it tries to walk away.
            SetLocalLockPos(false, Vector3::Zero());
            ToggleNavAgentUpdateRotation(true);
            break;
        case EBehaviour::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION:
            // Continues the way out; the two cases at the top do the same for the way in, from
            // platform to jump to riding.
            TryStartBehaviour(EBehaviour::PASSENGER_JUMP_TO_STATION);
            break;
        default: break;
    }
}

// --- game state and world reset ----------------------------------------------------------------

void Passenger::OnGameStateChanged(GameManager::EGameState state) { (void)state; }

void Passenger::OnWorldResetBegin() {
    Platform::NavigationAgent* agent = _navMeshAgent.Get();
    // Stored at every begin: a seated or jumping passenger's agent must stay off.
    _wasAgentEnabledBeforeReset = agent && agent->Enabled();
    if (!_wasAgentEnabledBeforeReset) return;
    // The agent is off while the world is shifted, so it does not work against the new positions.
    ToggleNavAgent(false);
    ToggleNavAgentUpdateRotation(true);
}

void Passenger::OnWorldResetEnd() {
    Platform::NavigationAgent* agent = _navMeshAgent.Get();
    if (!agent) return;
    // Done even when the agent was off at the beginning, unlike the two steps after it.
    ToggleNavAgentUpdateRotation(false);
    if (!_wasAgentEnabledBeforeReset) return;
    ToggleNavAgent(true);
    // Hands over the position after the shift, so the agent does not carry on from the one it had
    // before.
    agent->SetNextPosition(_pPosition());
}

// --- dormant -----------------------------------------------------------------------------------

void Passenger::Kill() {
    // CharacterBase::Kill is not called here; the effect is switched on and detached in place,
    // free of the passenger's object.
    if (Platform::SceneObject* pfx = _deathPfx.Get()) {
        pfx->SetActive(true);
        pfx->GetTransform()->SetParent(nullptr, true);
    }
}

void Passenger::OnAttack() {
    CharacterBase* enemy = _enemy.Get();
    // One point per attack event, and none while the enemy is still in its damage behaviour.
    if (enemy && enemy->GetBehaviour() != EBehaviour::TAKE_DAMAGE) enemy->TakeDamage(1, this);
}

void Passenger::TakeDamage(int damage, CharacterBase* attacker) {
    CharacterBase::TakeDamage(damage, attacker);
    Platform::Log::Info(Prefixed("Take Damage"), this);
}

void Passenger::DropTrapLeaves(bool drop) { SetActive(_leavesDropPfx.Get(), drop); }

bool Passenger::IsShowingHelp() const {
    const Platform::SceneObject* help = _help.Get();
    // A passenger with no help object counts as not showing help.
    return help && help->ActiveSelf();
}

/*
 * Builds the train from the saved carriage list, drives it and leads it through a stop. OnFrame
 * eases the speed up or down and moves the train, its sound and its sway. Once Stop has cleared
 * _isMoving and the speed has run down, PassengersCycleThroughTrain lowers the stairs and
 * TrainWaitForPassengerToBoard waits for Station::passengersBoarding before it calls Move. Riders
 * are parented to the train and have their destinations carried along. Initialise comes before the
 * first movement, because it places the sections and records the rest angles that the sway works
 * from.
 */
#include "game/train/Train.h"

#include <algorithm>
#include <cmath>

#include "game/characters/Passenger.h"
#include "game/ftue/FtueController.h"
#include "game/train/Station.h"
#include "game/world/ResourceManager.h"
#include "game/world/WorldManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/DelayedCalls.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Time.h"
#include "platform/assets/Instantiate.h"
#include "platform/math/Ease.h"
#include "platform/math/MathUtils.h"
#include "platform/navigation/Navigation.h"
#include "ui/audio/AudioHelper.h"

using VeltoEngine::SaveData::SaveDataFacade;

PLATFORM_REGISTER_ENUM(Train::Goal::EGoalType, COLLECT_RESOURCE, SAVE_SURVIVORS, EXPAND_RAFT, SOS_BEACON);
PLATFORM_REGISTER(Train::Goal, void,
    f.Field("_type", &Self::_type);
    f.Field("_displayText", &Self::_displayText);
    f.Field("_id", &Self::_id);
    f.Field("_currentValue", &Self::_currentValue);
    f.Field("_targetValue", &Self::_targetValue);
    f.Field("_rewardValue", &Self::_rewardValue);
    f.Field("_targetResourceCollectionType", &Self::_targetResourceCollectionType));
PLATFORM_REGISTER(Train::ZombieBoardingCap, void,
    f.Field("_numTiles", &Self::_numTiles);
    f.Field("_cap", &Self::_cap));

// Raised at the end of each stop. While it is 0, Station::ResetStation raises no second crowd.
int Train::_trainStationsCompleteSinceLaunch = 0;
int Train::_helpersSavedCount = 0;
bool Train::_pIsMovementBlocked = false;
bool Train::_pIsZombieBoardingBlocked = false;
int Train::_zombiesBoardedCount = 0;
int Train::_helpersAtHomeTrainCount = 0;
int Train::_helpersRoamingHomeTrainCount = 0;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] {
    Train::_trainStationsCompleteSinceLaunch = 0;
    Train::_helpersSavedCount = 0;
    Train::_pIsMovementBlocked = false;
    Train::_pIsZombieBoardingBlocked = false;
    Train::_zombiesBoardedCount = 0;
    Train::_helpersAtHomeTrainCount = 0;
    Train::_helpersRoamingHomeTrainCount = 0;
});

constexpr float kLength = static_cast<float>(GlobalDefines::CARRIAGE_LENGTH);

std::string Prefixed(const std::string& text) { return std::string(Train::DEBUG_LOG_PREFIX) + " " + text; }

// A lambda can't be compared with another, so the callback is keyed by the train and the goal's
// address. Adding and removing both build it here, and the goal must stay at the same address in
// between.
Platform::Callback<void(GlobalDefines::EResourceType, int)> ResourceCallback(Train* train, Train::Goal* goal) {
    return Platform::Callback<void(GlobalDefines::EResourceType, int)>::Bound(
        train, reinterpret_cast<std::uintptr_t>(goal),
        [goal](GlobalDefines::EResourceType type, int delta) { goal->OnResourceChanged(type, delta); });
}

// Nearest by squared distance; the first found wins a tie.
template <class Pred>
Platform::SceneObject* Nearest(const std::vector<Platform::Ref<Platform::SceneObject>>& list,
                               const Platform::Vector3& from, float& best, Pred&& accept) {
    // best comes in as the limit to beat and goes out as the winning squared distance, so one
    // variable can carry a search across several lists. Nothing nearer than the limit gives null.
    Platform::SceneObject* found = nullptr;
    for (const auto& r : list) {
        Platform::SceneObject* o = r.Get();
        if (!o || !accept(o)) continue;
        const float d = Platform::Vector3::SqrDistance(from, o->GetTransform()->Position());
        if (d < best) {
            best = d;
            found = o;
        }
    }
    return found;
}

void SetAllActive(const std::vector<Platform::Ref<Platform::SceneObject>>& list, bool active) {
    for (const auto& r : list)
        if (Platform::SceneObject* o = r.Get()) o->SetActive(active);
}
}  // namespace

// --- goals (dormant) -------------------------------------------------------------------------

void Train::Goal::Initialise(Train* train, int locked) {
    train_ = train;
    active_ = true;
    // A goal pays at least 1, whatever the editor value says.
    _rewardValue = std::max(1, _rewardValue);
    // Helpers saved earlier count towards this goal from the start.
    if (_type == EGoalType::SAVE_SURVIVORS) _currentValue = Train::_helpersSavedCount;
    // No more tiles can be asked for than are still locked: a target of 10 with 4 locked becomes
    // 4.
    if (_type == EGoalType::EXPAND_RAFT) _targetValue = std::min(_targetValue, locked);
    if (_type == EGoalType::COLLECT_RESOURCE && train) ResourceManager::_OnResourceChanged += ResourceCallback(train, this);
}

void Train::Goal::UnInitialise() {
    if (train_) ResourceManager::_OnResourceChanged -= ResourceCallback(train_, this);
    active_ = false;
}

void Train::Goal::OnResourceChanged(GlobalDefines::EResourceType type, int delta) {
    if (_type == EGoalType::COLLECT_RESOURCE && type == _targetResourceCollectionType && delta > 0) Add(delta);
}

void Train::Goal::OnHelperSaved(int savedCount) {
    // savedCount is a running total while Add takes a step: with 3 on record and 5 saved, 2 is
    // added.
    if (_type == EGoalType::SAVE_SURVIVORS) Add(savedCount - _currentValue);
}

void Train::Goal::OnTileUnlocked(int tilesStillLocked) {
    (void)tilesStillLocked;
    if (_type == EGoalType::EXPAND_RAFT) Add(1);
}

void Train::Goal::OnSOSBeaconRepair(int cost) {
    if (_type == EGoalType::SOS_BEACON) Add(cost);
}

void Train::Goal::Add(int amount) {
    if (!active_) return;
    _currentValue += amount;
    if (_currentValue < _targetValue) return;
    // Switched off before the train is told, so progress reported during OnCompleteGoal can't
    // complete the goal a second time.
    active_ = false;
    if (train_) train_->OnCompleteGoal();
}

// --- lifecycle -------------------------------------------------------------------------------

Train::~Train() = default;

void Train::OnCreate() {
    Component::OnCreate();
    _isMoving = false;
    _transform.Reset(GetTransform());
    // The two blocks are static and outlive a train object, so a new train has to clear what the
    // last one left.
    _pIsMovementBlocked = false;
    _pIsZombieBoardingBlocked = false;
    _navMeshSurface.Reset(GetComponent<Platform::NavigationSurface>());
    GameManager::_OnGameStateChanged() += Platform::Callback<void(GameManager::EGameState)>(this, &Train::OnGameStateChanged);
    RegisterWorldResetMember();
}

void Train::OnDestroy() {
    // The goals' resource callbacks point into this train and must be gone before it is.
    for (Goal& goal : _raftGoals) goal.UnInitialise();
    GameManager::_OnGameStateChanged() -= Platform::Callback<void(GameManager::EGameState)>(this, &Train::OnGameStateChanged);
    UnRegisterWorldResetMember();
    Component::OnDestroy();
}

void Train::RegisterWorldResetMember() { WorldManager::RegisterWorldResetMember(this); }
void Train::UnRegisterWorldResetMember() { WorldManager::UnRegisterWorldResetMember(this); }

void Train::ResetWorldPosition(float offsetPosition) {
    Platform::Vector3 p = GetTransform()->Position();
    // Moves the train back along z when the world is shifted: at z 1200 an offset of 1000 leaves
    // it at 200.
    p.z -= offsetPosition;
    GetTransform()->SetPosition(p);
}

// --- building --------------------------------------------------------------------------------

void Train::Initialise() {
    Platform::Log::Info("Train::Initialise", this);
    _helpersOnTrain.clear();
    _helpersTakenToNextLevelCount = SaveDataFacade::GetInt(GlobalDefines::SK_NUM_HELPERS_TAKEN_NEXT_LEVEL, 0);
    _helpersSavedCount = SaveDataFacade::GetInt(GlobalDefines::SK_NUM_HELPERS_SAVED_COUNT, 0);
    _currentGoalIndex = SaveDataFacade::GetInt(GlobalDefines::SK_CURRENT_GOAL_INDEX, 0);

    // Sections are moved relative to where they stand, so a second Initialise would push them
    // further apart.
    if (Platform::SceneObject* back = _backSection.Get())
        back->GetTransform()->SetLocalPosition(back->GetTransform()->LocalPosition() + Platform::Vector3(0, 0, -24));
    if (Platform::SceneObject* front = _frontSection.Get()) {
        Platform::Transform* ft = front->GetTransform();
        ft->SetLocalPosition(ft->LocalPosition() + Platform::Vector3(0, 0, 15.6f));
        // The control room is a Carriage too, but it is kept out of _carriages, so its seats don't
        // add to a station's crowd. Its camera target is used for the purchase view.
        if (Platform::SceneObject* room = GameManager::GetControlRoomCarriagePreFab()) {
            Platform::SceneObject* copy = Platform::Instantiate(room, ft);
            Platform::Transform* ct = copy->GetTransform();
            ct->SetLocalPosition(ct->LocalPosition() + Platform::Vector3(-1, 5.138f, 8));
            _frontCompartmentSection.Reset(copy);
            if (Carriage* c = copy->GetComponent<Carriage>()) _purchaseCarriageTransform = c->_camTarget;
        }
        GameManager::SetCameraTarget(GameManager::ECamera::FRONT, ft, GetTransform());
    }
    LoadCarriages();
    // Recorded while the train still stands; once SwaySection has run, these angles would contain
    // sway.
    if (Platform::SceneObject* front = _frontSection.Get()) _baseFrontAngles = front->GetTransform()->LocalEulerAngles();
    if (Platform::SceneObject* room = _frontCompartmentSection.Get())
        _baseFrontCompartmentAngles = room->GetTransform()->LocalEulerAngles();
    if (Platform::SceneObject* dust = _rightWheelDustFXObj.Get()) {
        _baseRightDustPos = dust->GetTransform()->LocalPosition();
        _baseRightDustScale = dust->GetTransform()->LocalScale();
    }
    // The loop starts silent and keeps running; UpdateLocomotion sets its volume from the speed.
    _trainMoveAS.Reset(AudioHelper::PlayLoopingSfx(GlobalDefines::AUDIO_SFX_TRAIN_MOVE, 0));
    if (Platform::AudioSource* source = _trainMoveAS.Get()) source->SetVolume(0);
}

void Train::LoadCarriages() {
    std::vector<Carriage::ECarriageType>& saved = GameManager::_pSaveData()->_data->_trainCarriages;
    // An empty save gets one standard carriage, written into the save data itself through the
    // reference.
    if (saved.empty()) saved.push_back(Carriage::ECarriageType::STANDARD);
    // The copy keeps the loop valid even if something reached through OnPurchasedCarriage changes
    // the saved list.
    const std::vector<Carriage::ECarriageType> types = saved;
    for (Carriage::ECarriageType type : types) OnPurchasedCarriage(type, false);
}

// Picks the template for the type and adds the carriage at once or as an animation.
void Train::OnPurchasedCarriage(Carriage::ECarriageType carriageType, bool animate) {
    Platform::SceneObject* carriageObj = nullptr;
    switch (carriageType) {
        case Carriage::ECarriageType::FIRSTCLASS: carriageObj = GameManager::GetFirstClassCarriagePreFab(); break;
        case Carriage::ECarriageType::LIVESTOCK: carriageObj = GameManager::GetLiveStockCarriagePreFab(); break;
        case Carriage::ECarriageType::STANDARD: carriageObj = GameManager::GetStandardCarriagePreFab(); break;
    }
    if (animate)
        Platform::StartRoutine(*this, AddCarriageAnimate(Platform::Ref<Platform::SceneObject>(carriageObj)));
    else
        AddCarriage(carriageObj);
    // For an animated purchase this comes while the carriage is still on its way; the routine
    // announces the change again when it has landed.
    GameManager::OnCarriagesChanged();
}

void Train::AddCarriage(Platform::SceneObject* carriageObj) {
    // A type without a template builds nothing.
    if (!carriageObj || !_carriageSection) return;
    if (Platform::SceneObject* front = _frontSection.Get()) {
        Platform::Transform* ft = front->GetTransform();
        // The engine moves ahead by one carriage length, which opens the gap that the new carriage
        // fills.
        ft->SetLocalPosition(ft->LocalPosition() + Platform::Vector3::Forward() * kLength);
    }
    ++_carriageCount;
    Platform::SceneObject* copy = Platform::Instantiate(carriageObj, _carriageSection.Get());
    // The offset grows by kLength with each carriage, so the next one stands one length further
    // forward.
    copy->GetTransform()->SetLocalPosition(_carriageSection->LocalPosition() + _currentCarriageSectionOffset);
    Carriage* carriage = copy->GetComponent<Carriage>();
    if (carriage) {
        _boardingStairsObjs.push_back(carriage->_boardingStairs);
        _alightStairsObjs.push_back(carriage->_alightStairs);
    }
    _currentCarriageSectionOffset.z += kLength;
    // A template without a Carriage component still gets an entry, a null one, which readers such
    // as Station::ResetStation skip.
    _carriages.push_back(carriage);
}

Platform::Routine Train::AddCarriageAnimate(Platform::Ref<Platform::SceneObject> carriageObj) {
    if (!carriageObj || !_carriageSection) co_return;
    // The place is taken at once, so a purchase made while this one runs lands behind it.
    const Platform::Vector3 offset = _currentCarriageSectionOffset;
    _currentCarriageSectionOffset.z += kLength;

    // Held as a reference because the player may be gone after any of the waits below, and it is
    // tested again each time.
    Platform::Ref<CharacterBase> player = GameManager::_player;
    Platform::Transform* front = _frontSection ? _frontSection->GetTransform() : nullptr;
    const Platform::Vector3 start = front ? front->LocalPosition() : Platform::Vector3();
    const Platform::Vector3 end = start + Platform::Vector3::Forward() * kLength;
    Platform::Ref<Platform::Transform> playerParent;
    if (player && front) {
        // The player is hung on the moving engine with its agent off, so it rides along instead of
        // being steered by navigation. Its old parent is kept for afterwards.
        playerParent.Reset(player->GetTransform()->Parent());
        player->GetTransform()->SetParent(front);
        player->ToggleNavAgent(false);
    }
    float t = 1;
    // t runs from 1 to 0 in about a second. At t 0.25 the engine has covered three quarters of the
    // way.
    while (t > 0) {
        if (front && _frontSection) front->SetLocalPosition(start * t + end * (1 - t));
        t -= Platform::Time::DeltaTime();
        co_await Platform::NextFrame();
    }
    // The loop ends on the first frame at or below 0, so the last step may fall short; this sets
    // the exact end.
    if (front && _frontSection) front->SetLocalPosition(end);
    if (player) player->GetTransform()->SetParent(playerParent.Get());
    co_await Platform::WaitForSeconds(0.5f);

    // The template or the section may have been destroyed during the waits.
    if (!carriageObj || !_carriageSection) co_return;
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_WHOOSH);
    ++_carriageCount;
    Platform::SceneObject* copy = Platform::Instantiate(carriageObj.Get(), _carriageSection.Get());
    // Uses the offset taken at the start, since a later purchase may have moved the shared one on.
    const Platform::Vector3 dropEnd = _carriageSection->LocalPosition() + offset;
    const Platform::Vector3 dropStart = dropEnd + Platform::Vector3(0, 16, 0);
    Platform::Ref<Platform::SceneObject> placed(copy);
    copy->GetTransform()->SetLocalPosition(dropStart);
    t = 1;
    while (t > 0) {
        if (!placed) co_return;
        const float p = 1 - t;
        // The weight passes from the elastic curve to the expo curve as t falls: at the start the
        // elastic one decides, halfway both count for half, and at the end the expo one settles
        // the drop.
        const float e = Platform::EaseTime(Platform::Ease::OutElastic, p, 1) * t +
                        Platform::EaseTime(Platform::Ease::OutExpo, p, 1) * (1 - t);
        placed->GetTransform()->SetLocalPosition(dropStart * (1 - e) + dropEnd * e);
        // The placement effect comes from the effect pools once they exist.
        t -= Platform::Time::DeltaTime();
        co_await Platform::NextFrame();
    }
    if (!placed) co_return;
    placed->GetTransform()->SetLocalPosition(dropEnd);
    // The agent comes back on after the carriage is in place, so the player isn't steered while
    // the train is being rebuilt.
    if (player) player->ToggleNavAgent(true);
    Carriage* carriage = placed->GetComponent<Carriage>();
    if (carriage) {
        _boardingStairsObjs.push_back(carriage->_boardingStairs);
        _alightStairsObjs.push_back(carriage->_alightStairs);
    }
    // Listed after landing, so until then stations don't count its seats and its stairs aren't
    // shown.
    _carriages.push_back(carriage);
    GameManager::OnCarriagesChanged();
}

// --- every frame -----------------------------------------------------------------------------

void Train::OnFrame() {
    // Taken first because both calls below use it. Locomotion goes before agents, which are
    // shifted by the speed it has just set.
    _deltaTime = Platform::Time::DeltaTime();
    UpdateLocomotion();
    UpdateAgents();
}

void Train::UpdateLocomotion() {
    // The tutorial speed replaces base speed and jet bonus together; the bonus is added, not
    // multiplied.
    const float potential = FtueController::_pIsFtueActive() ? _ftueSpeed : _baseSpeed + _jetSpeedMultiplier;
    _potentialSpeed = potential;
    if (_isMoving) {
        // At or above the potential it is left alone, so a faster speed is kept until the stop.
        if (_currentSpeed < potential)
            _currentSpeed = Platform::Lerp(_currentSpeed, potential, _deltaTime * _accelerationFrac);
    } else if (_currentSpeed > 1.82f) {
        // The bracket is about 1.51 at speed 2 and above and grows to about 1.63 at 1.82, so
        // braking gets slightly firmer towards the end.
        _currentSpeed = Platform::Lerp(_currentSpeed, 0,
                                       _deltaTime * _accelerationFrac * (2.75f - 0.618f * std::min(_currentSpeed, 2.0f)));
    } else if (_currentSpeed > 0) {
        // Easing alone would approach 0 without reaching it, so the rest is cut off at 1.82. With
        // the speed at 0 this branch can't run again, which makes the arrival happen once per
        // stop. PassengersCycleThroughTrain is called by name after a short pause.
        _currentSpeed = 0;
        _arrivedAtStation = true;
        GameManager::SetCameraTarget(GameManager::ECamera::FOLLOW, GetTransform(), GetTransform());
        GameManager::SwitchCamera(GameManager::ECamera::FOLLOW);
        Platform::Invoke(*this, "PassengersCycleThroughTrain", 0.82f);
    }
    if (Platform::AudioSource* source = _trainMoveAS.Get()) {
        // Silent at rest, full at the potential; faster than that stays full.
        const float f = potential > 0 ? _currentSpeed / potential : 0;
        // Squared, so the sound stays low at slow speed: half the potential gives a volume of
        // 0.25.
        source->SetVolume(potential > 0 ? Platform::Clamp01(f * f) : 0);
    }
    // Comes after the volume, so that the sound is also silenced on a train at rest.
    if (!(_currentSpeed > 0)) return;

    const float v = _currentSpeed;
    Platform::Transform* tr = GetTransform();
    tr->SetPosition(tr->Position() + tr->Forward() * (_deltaTime * v));
    if (Platform::SceneObject* dust = _rightWheelDustFXObj.Get()) {
        const float z = tr->Position().z;
        // The dust trails further out and lower as speed grows, up to a limit: at speed 2 x is
        // -3.236 and y drops by 0.2, at speed 10 they stop at -7.25 and 0.6. The arctangent keeps
        // the z shift within about 4.7 either way.
        dust->GetTransform()->SetLocalPosition({-std::min(7.25f, 1.618f * v), _baseRightDustPos.y - 0.1f * std::min(6.0f, v),
                                                _baseRightDustPos.z + 3.0f * std::atan(0.1f * z)});
    }
    // The added 1 keeps the wheels turning visibly at a crawl. At speed 4, moving, a frame of 0.02
    // s turns them by -0.8 degrees.
    const float wheelTurn = _deltaTime * -16.0f * (v + 1) * (_isMoving ? 0.5f : 0.45f);
    for (const auto& w : _frontDriveWheels)
        if (Platform::SceneObject* wheel = w.Get()) wheel->GetTransform()->Rotate({wheelTurn, 0, 0}, true);
    Platform::SceneObject* front = _frontSection.Get();
    // The engine sways first, because the control room below takes its counter-tilt from the
    // result.
    if (front) SwaySection(front, 1);
    if (Platform::SceneObject* room = _frontCompartmentSection.Get(); room && front) {
        const Platform::Vector3 e = front->GetTransform()->LocalEulerAngles();
        // The room leans against the engine by what is left of its tilt: 10 degrees about x give
        // -3.82, 10 about z give -1.8. LerpAngle takes the short way round, so 350 is treated as
        // -10.
        const float a = Platform::LerpAngle(e.x, 0, 0.618f);
        const float b = Platform::LerpAngle(e.z, 0, 0.82f);
        room->GetTransform()->SetLocalEulerAngles({-a, room->GetTransform()->LocalEulerAngles().y, -b});
    }
    if (Platform::SceneObject* back = _backSection.Get()) SwaySection(back, 1.618f);
}

void Train::SwaySection(Platform::SceneObject* section, float magnitude) {
    Platform::Transform* t = section->GetTransform();
    const Platform::Vector3 e = t->LocalEulerAngles();
    // The sway follows the position along the track and not time, so it stands still with the
    // train.
    const float z = t->Position().z;
    // Divides the swing, so a faster train runs steadier: at speed 8 this is 2, and the engine's x
    // swing shrinks from 3 degrees to 1.5.
    const float calm = 0.125f * _currentSpeed + 1;
    const float x = Platform::LerpAngle(e.x, _baseFrontAngles.x + std::sin(0.05f * z) * magnitude * 3 / calm,
                                        _deltaTime * 4 * magnitude);
    // The roll runs at 1.618 times the rate of the pitch, so the two don't fall into step and the
    // motion doesn't look like a plain loop.
    const float zz = Platform::LerpAngle(e.z, _baseFrontAngles.z + std::sin(0.05f * 1.618f * z) * magnitude * 4 / calm,
                                         _deltaTime * 8 * magnitude);
    t->SetLocalEulerAngles({x, e.y, zz});
}

void Train::UpdateAgents() {
    const Platform::Vector3 delta = RelativeVelocity();
    for (const auto& a : _agentsOnTrain) {
        Platform::NavigationAgent* agent = a.Get();
        // A destination is a point in the world, while the train under it moves on. At speed 5 a
        // frame of 0.02 s pushes it forward by 0.1, so it stays at the same spot on the train.
        if (agent && agent->IsOnNavMesh()) agent->SetDestination(agent->Destination() + delta);
    }
}

// Despite the name this is the way covered in the current frame, not a speed.
Platform::Vector3 Train::RelativeVelocity() const { return GetTransform()->Forward() * (_currentSpeed * _deltaTime); }

// --- moving and stopping ---------------------------------------------------------------------

void Train::Move() {
    // The tutorial is told even when movement is blocked; the block only keeps the train from
    // starting.
    FtueController::OnJumpToTrain();
    if (_pIsMovementBlocked) return;
    GameManager::OnTrainMove();
    _isMoving = true;
}

void Train::Stop() {
    GameManager::OnTrainStop();
    // Clears the wish to move and leaves the speed alone; UpdateLocomotion brakes and reports the
    // arrival.
    _isMoving = false;
}

void Train::OnGameStateChanged(GameManager::EGameState state) {
    if (state != GameManager::EGameState::STATION) return;
    Platform::Log::Info(Prefixed("BehaviourPassenger STATION"), this);
    // A copy, because starting the behaviour can lead back to RemovePassenger, which erases from
    // the original list.
    const auto passengers = _passengersOnTrain;
    for (const auto& p : passengers) {
        CharacterBase* passenger = p.Get();
        if (!passenger) continue;
        Platform::Log::Info(Prefixed("passenger:" + passenger->Name() + " Leave Seat Return to Station "), this);
        passenger->TryStartBehaviour(BehaviourBase::EBehaviour::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION);
    }
}

// Runs shortly after the train has come to rest. The stairs are shown before the wait starts, and
// the routine hides them again before departure.
void Train::PassengersCycleThroughTrain() {
    Station* station = GameManager::_currentStation.Get();
    GameManager::SetCameraTarget(GameManager::ECamera::STATION, GetTransform(), station ? station->GetTransform() : nullptr);
    GameManager::SwitchCamera(GameManager::ECamera::STATION);
    ShowBoarding();
    ShowAlight();
    Platform::StartRoutine(*this, TrainWaitForPassengerToBoard());
}

Platform::Routine Train::TrainWaitForPassengerToBoard() {
    // The counter is 0 until a boarder is counted, so looking at once could end the wait before
    // anyone has set off.
    co_await Platform::WaitForSeconds(2.0f);
    // A boarder that never steps aboard must not hold the train for good.
    const double since = Platform::Time::GameTimeAsDouble();
    auto boardedOrGaveUp = [since] {
        return Station::passengersBoarding <= 0 ||
               Platform::Time::GameTimeAsDouble() - since >= static_cast<double>(BOARDING_WAIT_LIMIT_SECONDS);
    };
    co_await Platform::WaitUntil(boardedOrGaveUp);
    if (Station::passengersBoarding > 0) {
        Platform::Log::Warning(Prefixed("TrainWaitForPassengerToBoard: gave up waiting for " +
                                        std::to_string(Station::passengersBoarding) + " boarding passengers"),
                               this);
        // A leftover count would hold up the next stop too, as the counter is shared by all
        // stations.
        Station::passengersBoarding = 0;
    }
    co_await Platform::WaitForSeconds(1.25f);
    // Raised before Move, so the station resets that follow the departure see the stop as
    // completed.
    ++_trainStationsCompleteSinceLaunch;
    HideBoarding();
    HideAlight();
    // The player may be gone by now; the camera then switches to FOLLOW with the target it had.
    if (CharacterBase* player = GameManager::_player.Get())
        GameManager::SetCameraTarget(GameManager::ECamera::FOLLOW, player->GetTransform(), player->GetTransform());
    GameManager::SwitchCamera(GameManager::ECamera::FOLLOW);
    _arrivedAtStation = false;
    if (Train* train = GameManager::_pTrain()) train->Move();
}

// --- riders ----------------------------------------------------------------------------------

void Train::AddAgent(Platform::NavigationAgent* agent, bool persistent) {
    (void)persistent;
    if (!agent) return;
    // Parent and area mask are set even for an agent already listed; the search below just
    // prevents a second entry, which would shift its destination twice per frame.
    agent->GetTransform()->SetParent(GetTransform());
    agent->SetAreaMask(GetNavMeshLayerMask());
    for (const auto& a : _agentsOnTrain)
        if (a.Get() == agent) return;
    _agentsOnTrain.emplace_back(agent);
    if (agent->GetSceneObject()->CompareTag(GlobalDefines::TAG_PASSENGER))
        if (Passenger* passenger = agent->GetComponent<Passenger>()) {
            _passengersOnTrain.emplace_back(passenger);
            Platform::Log::Info(Prefixed("passengers on train count: " + std::to_string(_passengersOnTrain.size())), this);
        }
}

// Undoes both entries made by AddAgent, in the passenger list and in the agent list.
void Train::RemovePassenger(CharacterBase* passenger) {
    if (!passenger) return;
    passenger->GetTransform()->SetParent(nullptr, true);
    std::erase_if(_passengersOnTrain, [passenger](const Platform::Ref<CharacterBase>& p) { return p.Get() == passenger; });
    if (Platform::NavigationAgent* agent = passenger->_pNavMeshAgent())
        std::erase_if(_agentsOnTrain, [agent](const Platform::Ref<Platform::NavigationAgent>& a) { return a.Get() == agent; });
}

// Leaves _passengersOnTrain as it is; a passenger goes through RemovePassenger.
void Train::RemoveAgent(Platform::NavigationAgent* agent) {
    if (!agent) return;
    agent->GetTransform()->SetParent(nullptr, true);
    std::erase_if(_agentsOnTrain, [agent](const Platform::Ref<Platform::NavigationAgent>& a) { return a.Get() == agent; });
}

int Train::GetNavMeshLayerMask() {
    // Looked up here as well, in case a rider is added before OnCreate has found the surface. Area
    // 2 gives the mask 4; without a surface every area is allowed.
    if (!_navMeshSurface) _navMeshSurface.Reset(GetComponent<Platform::NavigationSurface>());
    Platform::NavigationSurface* surface = _navMeshSurface.Get();
    return surface ? 1 << surface->DefaultArea() : Platform::Navigation::kAllAreas;
}

// --- queries ---------------------------------------------------------------------------------

Platform::SceneObject* Train::GetAlightForCarriageObj(const Platform::Vector3& from, Carriage* carriage) const {
    // Starting from infinity accepts stairs at any distance; the result is null if none belongs to
    // the carriage. The parent search includes inactive objects because stairs are hidden between
    // stops.
    float best = std::numeric_limits<float>::infinity();
    return Nearest(_alightStairsObjs, from, best, [carriage](Platform::SceneObject* o) {
        return o->GetComponentInParent<Carriage>(true) == carriage;
    });
}

Platform::SceneObject* Train::GetNearestBoardingObj(const Platform::Vector3& from) const {
    float best = std::numeric_limits<float>::infinity();
    auto any = [](Platform::SceneObject*) { return true; };
    Platform::SceneObject* found = Nearest(_boardingStairsObjs, from, best, any);
    // best still holds the boarding result, so alighting stairs replace it when strictly nearer:
    // squared distances of 25 and 16 give the alighting ones, 25 and 25 the boarding ones.
    if (Platform::SceneObject* alight = Nearest(_alightStairsObjs, from, best, any)) found = alight;
    return found;
}

void Train::ShowBoarding() { SetAllActive(_boardingStairsObjs, true); }
void Train::ShowAlight() { SetAllActive(_alightStairsObjs, true); }
void Train::HideBoarding() { SetAllActive(_boardingStairsObjs, false); }
void Train::HideAlight() { SetAllActive(_alightStairsObjs, false); }

void Train::ToggleInitialResources(bool isActive) {
    if (Platform::SceneObject* props = _initialResources.Get()) props->SetActive(isActive);
}

// --- helpers and goals -----------------------------------------------------------------------

void Train::OnSaveHelper(CharacterBase* helper) {
    (void)helper;
    ++_helpersSavedCount;
    // Stored with each change, so Initialise reads back the same count.
    SaveDataFacade::SetInt(GlobalDefines::SK_NUM_HELPERS_SAVED_COUNT, _helpersSavedCount);
}

void Train::ResetSavedHelperCount() {
    // The static count and the stored one are cleared together; otherwise the next Initialise
    // would bring the old number back.
    _helpersSavedCount = 0;
    SaveDataFacade::SetInt(GlobalDefines::SK_NUM_HELPERS_SAVED_COUNT, 0);
}

void Train::ClearCurrentGoal() {
    _currentGoalIndex = 0;
    SaveDataFacade::SetInt(GlobalDefines::SK_CURRENT_GOAL_INDEX, 0);
}

void Train::ResetGoals() {
    // Works on the train that GameManager knows; without one, the saved count and goal index stay
    // as they are.
    if (Train* train = GameManager::_pTrain()) {
        train->ResetSavedHelperCount();
        train->ClearCurrentGoal();
    }
}

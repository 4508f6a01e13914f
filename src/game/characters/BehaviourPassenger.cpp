/*
 * Moves a passenger through a train trip in stages: walk to the train, jump aboard, find a seat,
 * sit, walk back to the stairs, jump off. The walking stages run a coroutine that waits on the
 * agent's path, the game clock and the train's state, while the jumps hand the transform to a
 * tween whose callback finishes the behaviour. The stages share the passenger and the
 * GameManager's current station and train, which are read again after waits because they can
 * change or be null. The navigation agent has to be off while the transform is moved directly, and
 * on before a destination is set.
 */
#include "game/characters/BehaviourPassenger.h"

#include <string>

#include "game/characters/Passenger.h"
#include "game/train/Carriage.h"
#include "game/train/Seat.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "game/world/Tile.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/math/Ease.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/tween/Tweens.h"

using Platform::Vector3;

namespace {

// Accepts a null passenger or a missing animator and then does nothing, so callers need no check
// of their own.
void SetMoveSpeed(Passenger* p, float value) {
    if (Platform::Animator* animator = p ? p->_pAnimator() : nullptr)
        animator->SetFloat(GlobalDefines::ANIM_MOVE_SPEED(), value);
}

// Gives null for a character of another class; the Start methods test for that and return early.
Passenger* AsPassenger(CharacterBase* c) { return dynamic_cast<Passenger*>(c); }

// The passenger must not be null. A missing agent yields 0, which the waiting loops read as having
// arrived, so they cannot hang on it.
float Remaining(const Passenger* p) {
    const Platform::NavigationAgent* agent = p->_pNavMeshAgent();
    return agent ? agent->RemainingDistance() : 0.0f;
}

bool PathPending(const Passenger* p) {
    const Platform::NavigationAgent* agent = p->_pNavMeshAgent();
    return agent && agent->PathPending();
}

double Now() { return Platform::Time::GameTimeAsDouble(); }

}  // namespace

// --- shared by the walking behaviours ----------------------------------------------------------

void BehaviourPassengerWalking::Initialise(CharacterBase* character, bool requiresUpdate) {
    // The cast result is stored once here and is null if the character is not a passenger, so
    // later methods test _passenger rather than cast again.
    BehaviourBase::Initialise(character, requiresUpdate);
    _passenger = AsPassenger(character);
}

void BehaviourPassengerWalking::OnUpdate(float deltaTime) {
    (void)deltaTime;
    const Platform::NavigationAgent* agent = _passenger ? _passenger->_pNavMeshAgent() : nullptr;
    // The animation follows the agent's real velocity, not its destination: a blocked or waiting
    // passenger gets 0, and one moving at any speed gets exactly 1.
    SetMoveSpeed(_passenger, agent && agent->Velocity().Magnitude() > 0 ? 1.0f : 0.0f);
}

void BehaviourPassengerWalking::Finish() {
    BehaviourBase::Finish();
    StopRoutine();
}

// Clearing the handle makes a second call do nothing, which matters because Finish and Abort can
// both reach this.
void BehaviourPassengerWalking::StopRoutine() {
    if (_routine) Platform::StopRoutine(_routine);
    _routine = {};
}

// The name is appended directly to the text, so each message passed in ends with a space.
void BehaviourPassengerWalking::Log(const char* text) const {
    Platform::Log::Info(std::string(Tag()) + " " + text + (_passenger ? _passenger->Name() : std::string()), _passenger);
}

void BehaviourPassengerWalking::Warn(const std::string& text) const {
    Platform::Log::Warning(std::string(Tag()) + " " + text + (_passenger ? _passenger->Name() : std::string()),
                           _passenger);
}

// The destination is taken by value because the coroutine needs it after suspending, when a
// caller's variable could be gone. With complete false it makes a single pass and ignores the
// path's status.
Platform::Routine BehaviourPassengerWalking::PathWait(Vector3 destination, bool complete) {
    Passenger* p = _passenger;
    const double started = Now();
    for (;;) {
        while (PathPending(p)) co_await Platform::NextFrame();
        // The status is read after the end of the frame, once the pending flag has cleared.
        co_await Platform::WaitForEndOfFrame();
        if (!complete) co_return;
        const Platform::NavigationAgent* agent = p->_pNavMeshAgent();
        // Tested before the timeout, so a path that becomes complete just at the limit ends the
        // wait without a warning. With no agent there is nothing to wait for.
        if (!agent || agent->PathStatus() == Platform::NavigationPathStatus::Complete) co_return;
        // An unreachable target would otherwise hold the routine for ever.
        if (Now() - started >= PATH_COMPLETE_GIVE_UP_SECS) {
            // The 5 is written out in the text; a change to PATH_COMPLETE_GIVE_UP_SECS needs the
            // same change here.
            Warn("Path incomplete after 5 s, going on ");
            co_return;
        }
        // Computes the route again from where the passenger now stands, then loops to wait for it
        // and check it again.
        p->SetNavAgentDestination(destination);
    }
}

// --- 43: wait on the platform and walk to the train --------------------------------------------

void BehaviourPassengerMoveOnStation::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    if (!_passenger) return;
    // CharacterBase ignores a destination while the agent is off, so it is switched on before the
    // routine that sets one.
    _passenger->ToggleNavAgent(true);
    _passenger->ToggleNavAgentUpdateRotation(true);
    _routine = Platform::StartRoutine(*_passenger, Walk());
}

void BehaviourPassengerMoveOnStation::Finish() {
    BehaviourPassengerWalking::Finish();
    // After a normal boarding Walk has already given the count back, so UncountBoarding has to
    // accept being called with nothing counted.
    if (_passenger) _passenger->UncountBoarding();
}

// Has to stop the routine itself, since it calls the base Abort and not the walking Finish.
void BehaviourPassengerMoveOnStation::Abort() {
    BehaviourBase::Abort();
    StopRoutine();
    if (_passenger) _passenger->UncountBoarding();
}

// Each turn of the outer loop is one boarding attempt: wait for an arrival, get counted, walk to
// the stairs, then either board or give up and wait for the next arrival.
Platform::Routine BehaviourPassengerMoveOnStation::Walk() {
    Passenger* p = _passenger;
    while (!p->_pIsOnTrain()) {
        // The game manager's station, not the one the passenger stands on: only one stands at a time.
        auto arriving = [] {
            const Station* s = GameManager::_pCurrentStation();
            return GameManager::_pTrain() && s && s->_pTrainArriving();
        };
        while (!arriving()) co_await Platform::WaitForEndOfFrame();
        // Holds on to this attempt's station, so that the wait after giving up watches the same
        // one even if the game manager has moved on to another.
        Platform::Ref<Station> station(GameManager::_pCurrentStation());

        Log("Can Try Boarding ");
        // From here each way out must call UncountBoarding: giving up and boarding do it below,
        // and Finish and Abort do it if the walk is cut short.
        p->CountBoarding();
        const double counted = Now();
        // The limit runs from the moment of counting and covers the whole attempt: counted at 100
        // s, the passenger gives up at 130 s. A path wait of 5 s and the pause of 3.125 s would
        // leave about 21.9 s for the stairs and the train.
        auto gaveUp = [counted] { return Now() - counted >= static_cast<double>(BOARDING_GIVE_UP_SECS); };
        p->WalkFastSpeed();
        Log("Plan route towards train ");
        Vector3 aim = p->_pPosition();
        if (Station* s = station.Get()) {
            // The offsets use world axes and do not turn with the station. For a station at the
            // origin the aim is 82 forward, 16 to the left and 1 up.
            aim = s->GetTransform()->Position() + Vector3(0, 1, 0) + Vector3::Forward() * 82.0f + Vector3::Left() * 16.0f;
            p->SetNavAgentDestination(aim);
        }
        co_await PathWait(aim, true);

        if (!gaveUp()) {
            Log("Move towards train ");
            const double until = Now() + 3.125;
            // Also ends on the overall limit, so this pause cannot carry the attempt past it.
            auto waited = [until, gaveUp] { return Now() >= until || gaveUp(); };
            co_await Platform::WaitUntil(waited);
        }
        if (!gaveUp()) {
            Train* train = GameManager::_pTrain();
            // The stairs are chosen from where the passenger stands now, not where the wait began.
            // Without a train or stairs the earlier destination stays in force.
            if (Platform::SceneObject* stairs = train ? train->GetNearestBoardingObj(p->_pPosition()) : nullptr)
                p->SetNavAgentDestination(stairs->GetTransform()->Position() + Vector3::Left() * 4.0f);
            while (PathPending(p)) co_await Platform::NextFrame();
            co_await Platform::WaitForEndOfFrame();
            Log("Boarding Stairs ");
        }
        for (;;) {
            if (gaveUp()) break;
            const Train* train = GameManager::_pTrain();
            // Both conditions are needed: a passenger who reaches the stairs early keeps waiting
            // until the train has stopped.
            if (Remaining(p) <= 0.125f && train && train->_pArrivedAtStation()) break;
            co_await Platform::WaitForEndOfFrame();
        }
        if (gaveUp()) {
            Warn("Gave up boarding after 30 s ");
            p->UncountBoarding();
            p->WalkNormalSpeed();
            // Then its station's next arrival: the flag goes false at the re-arm, then true again.
            auto rearmed = [station] { return !station || !station->_pTrainArriving(); };
            // Without this wait the top of the loop would see the same raised flag and count the
            // passenger again at once.
            co_await Platform::WaitUntil(rearmed);
            continue;
        }

        Log("Board Train ");
        const float r1 = Platform::Random::Value();
        const float r2 = Platform::Random::Value();
        // Spreads out passengers who arrive together. Two draws of 0.5 give (0.5 + 0.5) * 0.125 =
        // 0.125 s.
        co_await Platform::WaitForSeconds((r1 + r2) * 0.125f);

        Train* train = GameManager::_pTrain();
        // Looked up again because the train may have changed during the waits; the carriage
        // entered is the one that owns these stairs, or null if there are none.
        Platform::SceneObject* stairs = train ? train->GetNearestBoardingObj(p->_pPosition()) : nullptr;
        p->EnterTrain(stairs ? stairs->GetComponentInParent<Carriage>(true) : nullptr);
        p->WalkNormalSpeed();
        p->UncountBoarding();
        // Finish stops the very routine that is running here, so nothing but the return may follow
        // it.
        Finish();
        co_return;
    }
}

// --- 42: jump aboard ---------------------------------------------------------------------------

void BehaviourPassengerJumpToTrain::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    Passenger* p = AsPassenger(_character);
    if (!p) return;
    // The tween below moves the transform itself, and an enabled agent would compete with it for
    // the position.
    p->ToggleNavAgent(false);
    Train* train = GameManager::_pTrain();
    if (!GameManager::_pCurrentStation() || !train) return;
    const int mask = train->GetNavMeshLayerMask();
    Platform::SceneObject* stairs = train->GetNearestBoardingObj(p->_pPosition());
    if (!stairs) return;
    const float r = Platform::Random::Value();
    const Vector3 at = stairs->GetTransform()->Position();
    Vector3 landing;
    // Aims between 0 and 2 units along x from the stairs and starts 1 above the passenger's own
    // height: with r = 0.5 the point is at.x + 1. The train's mask keeps the landing on its own
    // walkable areas.
    if (!GameManager::TryGetValidPositionOnNavMesh(Vector3(at.x + 2.0f * r, p->_pPosition().y + 1.0f, at.z), 1.0f, mask,
                                                   landing))
        return;
    SetMoveSpeed(p, 2.0f);
    // Set while the agent is still off, so that paths planned once it is on again use the train's
    // areas.
    p->SetNavMeshAgentAreaMask(mask);
    Platform::Ref<Passenger> self(p);
    Platform::Tweens::Current()
        .Jump(p->GetTransform(), landing, 0.182f, 1, 0.618f)
        .SetEase(Platform::Ease::Linear)
        .OnComplete([self, this] {
            // The passenger owns this behaviour, so the reference is tested before any member is
            // used.
            Passenger* passenger = self.Get();
            if (!passenger) return;
            SetMoveSpeed(passenger, 0.0f);
            if (Station* station = GameManager::_pCurrentStation()) station->PassengerLeaveStation(passenger);
            // Comes last because finishing lets the character chain its next behaviour, which
            // should find the station already left.
            Finish();
        });
}

// --- 40: find and reach a seat -----------------------------------------------------------------

void BehaviourPassengerMoveOnTrain::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    Passenger* p = _passenger;
    if (!p) return;
    // The agent is handed to the train before it is switched on and given a route.
    if (Train* train = GameManager::_pTrain()) train->AddAgent(p->_pNavMeshAgent(), false);
    p->ResetAnimatorLocalTransform();
    p->ToggleNavAgent(true);
    p->ToggleNavAgentUpdateRotation(true);
    _routine = Platform::StartRoutine(*p, Walk());
}

Platform::Routine BehaviourPassengerMoveOnTrain::Walk() {
    Passenger* p = _passenger;
    while (Carriage::FIND_SEAT_LOCK) co_await Platform::NextFrame();
    // A passenger who already has a seat keeps it; the carriage is searched only when there is
    // none.
    Seat* seat = p->_pSeat();
    if (!seat)
        if (Carriage* carriage = p->_pCarriage()) seat = carriage->FindEmptySeat(true);
    if (seat) {
        // Kept as a reference because the seat is used again after the routine has been suspended.
        Platform::Ref<Seat> reserved(seat);
        const Vector3 destination = seat->GetTransform()->Position() + Vector3::Forward() * 0.5f;
        p->SetNavAgentDestination(destination);
        // One pass is enough here: the passenger goes on even when the path to the seat is not
        // complete.
        co_await PathWait(destination, false);
        p->AssignToSeat(reserved.Get());
        Log("found Seat ");
        for (;;) {
            // Looser than the 0.125 used at the stairs, as sitting down places the passenger
            // exactly: 0.4 left is close enough, 0.6 waits another frame.
            if (Remaining(p) <= 0.5f) {
                Log("Take Seat ");
                // Starting the next behaviour finishes this one and so stops this routine; nothing
                // may be done after it but return.
                p->TryStartBehaviour(EBehaviour::PASSENGER_TAKE_A_SEAT);
                co_return;
            }
            co_await Platform::WaitForEndOfFrame();
        }
    }
    // The carriage is full: wander once and stand until the next stop.
    while (!_destinationTile) {
        if (Tile* tile = GameManager::GetRandomUnlockedTileInCarriage(p->_pCarriage(), true)) {
            _destinationTile.Reset(tile);
            break;
        }
        co_await Platform::NextFrame();
    }
    // CharacterBase checks only that the agent is enabled before it sets a path, so this also
    // waits until the agent stands on the navigation mesh.
    auto ready = [p] {
        const Platform::NavigationAgent* agent = p->_pNavMeshAgent();
        return agent && agent->IsActiveAndEnabled() && agent->IsOnNavMesh();
    };
    while (!ready()) co_await Platform::NextFrame();
    if (Tile* tile = _destinationTile.Get())
        p->SetNavAgentDestination(tile->GetTransform()->Position() + Platform::Random::InsideUnitSphere() * 8.0f);
    // A draw of 0.5 waits 6.5 s. The routine then ends without calling Finish, so this behaviour
    // stays current until something else replaces it.
    co_await Platform::WaitForSeconds(5.0f + 3.0f * Platform::Random::Value());
    co_await Platform::WaitForEndOfFrame();
}

// --- 44: sit -----------------------------------------------------------------------------------

void BehaviourPassengerTakeASeat::Initialise(CharacterBase* character, bool requiresUpdate) {
    BehaviourBase::Initialise(character, requiresUpdate);
    _passenger = AsPassenger(character);
}

void BehaviourPassengerTakeASeat::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    Passenger* p = _passenger;
    if (!p) return;
    Platform::Transform* t = p->GetTransform();
    Vector3 facing = Vector3::Forward();
    // An animal faces the train's centre line; 0 counts as the right-hand side.
    if (p->_pIsAnimal()) facing = Vector3::Left() * (t->LocalPosition().x < 0 ? -1.0f : 1.0f);
    t->SetRotation(Platform::Quaternion::LookRotation(facing, Vector3::Up()));
    // Switched off before the transform is placed, since the seated position lies off the walkable
    // surface.
    p->ToggleNavAgent(false);
    const Seat* seat = p->_pSeat();
    // Without a seat the passenger sits where it stands, with the same offsets added.
    const Vector3 at = seat ? seat->GetTransform()->Position() : t->Position();
    t->SetPosition(at + Vector3::Up() * 0.72f + Vector3::Forward() * (p->_pIsAnimal() ? 2.0f : 0.82f));
    // Read after the move, so the locked position is the seated one. It is local, and therefore
    // holds while the parent moves.
    p->SetLocalLockPos(true, t->LocalPosition());
    if (Platform::Animator* animator = p->_pAnimator()) {
        animator->SetFloat(GlobalDefines::ANIM_MOVE_SPEED(), 0.0f);
        animator->SetBool(GlobalDefines::ANIM_IS_SITTING(), true);
    }
    p->DropCoin();
}

// --- 45: get up and walk to the stairs ---------------------------------------------------------

void BehaviourPassengerLeaveTrain::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    Passenger* p = _passenger;
    if (!p) return;
    p->LeaveSeat();
    Vector3 found;
    // Searches around a point 4 units behind the seated position. If nothing is found the warp is
    // skipped and the agent is switched on where the passenger is.
    if (GameManager::TryGetValidPositionOnNavMesh(p->_pPosition() + Vector3::Back() * 4.0f, 8.0f,
                                                  Platform::Navigation::kAllAreas, found))
        if (Platform::NavigationAgent* agent = p->_pNavMeshAgent()) agent->Warp(found);
    p->ToggleNavAgent(true);
    _routine = Platform::StartRoutine(*p, Walk());
}

Platform::Routine BehaviourPassengerLeaveTrain::Walk() {
    Passenger* p = _passenger;
    p->WalkFastSpeed();
    Log("Plan route towards isle ");
    const float r1 = Platform::Random::Value();
    const float r2 = Platform::Random::Value();
    const float r3 = Platform::Random::Value();
    const float r4 = Platform::Random::Value();
    Train* train = GameManager::_pTrain();
    // Held as a reference because it is used across many frames, during which the stairs may go
    // away.
    Platform::Ref<Platform::SceneObject> stairs(train ? train->GetAlightForCarriageObj(p->_pPosition(), p->_pCarriage())
                                                      : nullptr);
    Vector3 aisle = p->_pPosition();
    if (Platform::SceneObject* s = stairs.Get()) {
        const Vector3 at = s->GetTransform()->Position();
        // Scatters passengers in the aisle instead of stacking them on one spot. With all draws at
        // 0.5, x is 2.5 less than the stairs' and z is 1.18 more.
        aisle = Vector3(at.x - ((r1 + r2) * 3.82f + 1.18f) * 0.5f, p->_pPosition().y,
                        at.z + ((r3 + r4) * 6.18f - 3.82f) * 0.5f);
        p->SetNavAgentDestination(aisle);
    }
    co_await PathWait(aisle, true);
    Log("Move towards alight point in train ");

    // Set once the route to the stairs is requested, which happens only after the train has
    // stopped. Until then the passenger waits in the aisle, and its remaining distance there is
    // not mistaken for reaching the stairs.
    bool routed = false;
    for (;;) {
        const Platform::SceneObject* s = stairs.Get();
        // Without stairs the target is the passenger's own position, so the loop can still end.
        const Vector3 target = s ? s->GetTransform()->Position() : p->_pPosition();
        const Train* t = GameManager::_pTrain();
        const bool atRest = t && t->_pArrivedAtStation();
        if (atRest) {
            if (!routed) {
                routed = true;
                p->SetNavAgentDestination(target);
                while (PathPending(p)) co_await Platform::NextFrame();
                co_await Platform::WaitForEndOfFrame();
                Log("Boarding Stairs ");
            }
            if (Remaining(p) <= 0.125f) break;
        }
        co_await Platform::NextFrame();
    }

    Log("Leave Train ");
    // Waits for the stairs to be active in the scene; stairs that no longer exist count as shown,
    // so the passenger is not held back.
    auto shown = [stairs] { return !stairs || stairs->ActiveInHierarchy(); };
    co_await Platform::WaitUntil(shown);
    const float r5 = Platform::Random::Value();
    const float r6 = Platform::Random::Value();
    // Spreads out the departures: draws of 0.5 give (0.75 + 0.5) * 0.375 + 0.5, about 0.97 s.
    co_await Platform::WaitForSeconds(((0.5f * r5 + 0.5f) + r6) * 0.375f + 0.5f);
    p->WalkNormalSpeed();
    Finish();
}

// --- 41: jump off and walk away ----------------------------------------------------------------

void BehaviourPassengerJumpToStation::Start(Parameters parameters) {
    BehaviourBase::Start(std::move(parameters));
    Passenger* p = AsPassenger(_character);
    if (!p) return;
    // As when boarding, the tween owns the position during the jump.
    p->ToggleNavAgent(false);
    Station* station = GameManager::_pCurrentStation();
    Train* train = GameManager::_pTrain();
    if (!station || !train) return;
    const int mask = station->GetNavMeshLayerMask();
    Platform::SceneObject* stairs = train->GetAlightForCarriageObj(p->_pPosition(), p->_pCarriage());
    const float r1 = Platform::Random::Value();
    const float r2 = Platform::Random::Value();
    const Vector3 at = stairs ? stairs->GetTransform()->Position() : p->_pPosition();
    Vector3 landing;
    // Without stairs the search is skipped and the error is logged. Draws of 0.5 aim 5.5 units
    // along x from the stairs and level with them along z.
    if (!stairs || !GameManager::TryGetValidPositionOnNavMesh(
                       Vector3(at.x + 5.0f + r1, p->_pPosition().y + 1.0f, at.z + 5.0f * r2 - 2.5f), 5.0f, mask, landing)) {
        Platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + " NO VALID POS ON NAV MESH " + p->Name(), p);
        return;
    }
    SetMoveSpeed(p, 2.0f);
    p->SetNavMeshAgentAreaMask(mask);
    Platform::Ref<Passenger> self(p);
    Platform::Tweens::Current()
        .Jump(p->GetTransform(), landing, 0.1365f, 1, 0.5625f)
        .SetEase(Platform::Ease::Linear)
        .OnComplete([self, this, landing] {
            Passenger* passenger = self.Get();
            if (!passenger) return;
            SetMoveSpeed(passenger, 0.0f);
            passenger->LeaveTrain();
            // Has to come before the destination, which is ignored while the agent is off.
            passenger->ToggleNavAgent(true);
            const float r3 = Platform::Random::Value();
            const float r4 = Platform::Random::Value();
            const float r5 = Platform::Random::Value();
            // Walks away from the landing point. With draws of 0.5 that is 10.191 to the right and
            // 3.09 - 5 = -1.91 along forward.
            passenger->SetNavAgentDestination(landing + Vector3::Right() * (10.0f + 0.382f * r3) +
                                              Vector3::Forward() * (6.18f * r4) + Vector3::Back() * (10.0f * r5));
            // Set by hand because this class does not derive from the walking base, which would
            // update the value from the agent's velocity.
            SetMoveSpeed(passenger, 0.91f);
            passenger->DestroySelf(5.0f);
            Finish();
        });
}

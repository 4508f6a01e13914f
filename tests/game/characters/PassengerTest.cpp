// Passengers: the service cycle, the behaviour chain, models, resets, the boarding count and
// the dormant operations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pools/PrefabPool.h"
#include "core/seams/UpdateManager.h"
#include "game/GameWorld.h"
#include "game/characters/BehaviourPassenger.h"
#include "game/characters/Passenger.h"
#include "game/train/Station.h"
#include "game/world/ObjectPool.h"
#include "game/world/WorldManager.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StateMachine.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/physics/Collider.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using B = BehaviourBase::EBehaviour;
using Kind = Passenger::EServiceState;

namespace {

// The step that every frame count here rests on: 60 frames make one second, so 30 frames are half
// a second of use time.
constexpr float kDt = 1.0f / 60.0f;
void Frame() { RT().Step(kDt); }

// Restarts the runtime so that a table-driven case begins with no objects, coins or train from the
// case before. Each caller does this before building its Rig, and pointers taken before the call
// must not be used after it.
void Fresh() {
    Testing::StopTestRuntime();
    Testing::StartTestRuntime();
}

// Builds the controller that the passengers' animators share: two bare states, with no transitions
// or clips, plus the four parameters. The tests read the Bool parameters back through GetBool, so
// the machine needs no motion of its own.
std::unique_ptr<Platform::StateMachine> PassengerController() {
    using Type = Platform::AnimatorParameterType;
    auto machine = std::make_unique<Platform::StateMachine>();
    machine->parameters = {{"MoveSpeed", Type::Float}, {"IsSitting", Type::Bool}, {"IsEating", Type::Bool},
                           {"Drinking", Type::Bool}};
    Platform::AnimatorLayerDef layer;
    layer.name = "Base";
    layer.states.resize(2);
    layer.states[0].name = "Idle";
    layer.states[1].name = "IsSitting";
    // The braces copy the layer, so its states have to be filled in before this point; later
    // changes to the local would not reach the machine.
    machine->layers = {layer};
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(machine->Check());
    return machine;
}

// A game with a train, one carriage of each class with a seat, a coin pool and passengers made
// like the template: bubble with three icons, right hand, dial, four models with animators.
struct Rig : Testing::GameWorld {
    Train* train = nullptr;
    PrefabPool* coins = nullptr;
    // Owned by the rig, while the four animators of each passenger hold it through a raw pointer.
    // It has to live for as long as frames are stepped with those passengers.
    std::unique_ptr<Platform::StateMachine> controller = PassengerController();

    // Sets the two service times before anything is seated. With 10 s as the base, the first
    // countdown is expected between 10 and 10.5 s; useTime is how long an item is used, unless it
    // is under the half-second floor.
    explicit Rig(float useTime = 3) {
        gm->PassengerRequireServiceTime = 10;
        gm->PassengerUseItemTime = useTime;
        train = BuildTrain();
        auto* pools = SceneObject::Create("ObjectPool")->AddComponent<ObjectPool>();
        auto* poolObj = Testing::Child(pools->GetSceneObject(), "Coins");
        coins = poolObj->AddComponent<PrefabPool>();
        coins->_prefabs.push_back({Testing::Child(holder, "Coin"), 2});
        coins->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::GROW_BY_ONE;
        pools->_coinPool.Reset(coins);
        // Comes last, once the pool has its prefab entry and its growth policy and ObjectPool
        // refers to it.
        coins->Initialize();
    }

    // The coins lying on the train.
    int CoinsOnTrain() const {
        // Counts direct children of the train that are active and whose name starts with "Coin". A
        // coin still under the pool, or one switched off, adds nothing. The prefix match also
        // accepts a name with a suffix after "Coin".
        int n = 0;
        for (const Platform::Transform* c : train->GetTransform()->Children())
            if (c->GetSceneObject()->Name().rfind("Coin", 0) == 0 && c->GetSceneObject()->ActiveSelf()) ++n;
        return n;
    }

    // Hangs a new carriage with one empty seat on the train. The tag decides what its passenger
    // will want: the tests expect DRINK for CarriageStandard, FOOD for CarriageFirstClass and
    // LIVESTOCK for CarriageLivestock.
    Carriage* CarriageOf(const std::string& tag) {
        auto* o = Testing::Child(train->GetSceneObject(), tag, {0, 0, 100});
        o->SetTag(tag);
        auto* c = o->AddComponent<Carriage>();
        auto* s = Testing::Child(o, "Seat", {1.2f, 0, 4});
        s->SetTag("SeatEmpty");
        s->AddComponent<Seat>()->_seatHomeTransform.Reset(Testing::Child(s, "Home", {0, 1, 0})->GetTransform());
        return c;
    }

    // Builds a passenger by hand. The object is switched off first and on again as the last step,
    // so it becomes active with its agent, icons, hand, dial and models already in place. Without
    // a parent it stays at the scene root. The scene owns the result, so a test removes it with
    // RT().Destroy and does not delete it.
    Passenger* MakePassenger(const std::string& name = "Passenger_0_0", Platform::Transform* parent = nullptr) {
        auto* o = SceneObject::Create(name);
        o->SetActive(false);
        o->SetTag("Passenger");
        if (parent) o->GetTransform()->SetParent(parent, false);
        o->AddComponent<Platform::NavigationAgent>()->SetStoppingDistance(0.1f);
        auto* p = o->AddComponent<Passenger>();
        auto* bubble = Testing::Child(o, "Bubble", {0, 4, 0});
        p->_serviceItemBubble.Reset(bubble);
        p->_serviceStandardIcon.Reset(Testing::Child(bubble, "Drink"));
        p->_serviceFirstClassIcon.Reset(Testing::Child(bubble, "Food"));
        p->_serviceLivestockIcon.Reset(Testing::Child(bubble, "Feed"));
        p->_rightHand.Reset(Testing::Child(o, "RightHand", {0.5f, 1.5f, 0})->GetTransform());
        auto* dial = Testing::Child(o, "Dial", {0, 5, 0});
        p->_progressDial.Reset(dial);
        p->_progressDialFill.Reset(Testing::Child(dial, "Fill")->AddComponent<Platform::Image>());
        const char* models[] = {"Man", "Sheep", "Pig", "Donkey"};
        // Runs parallel to the names above: entry i must be the field for model i, or a test would
        // check the wrong animal.
        Platform::Ref<SceneObject>* slots[] = {&p->_visualManObj, &p->_visualSheepObj, &p->_visualPigObj,
                                               &p->_visualDonkeyObj};
        for (int i = 0; i < 4; ++i) {
            auto* m = Testing::Child(o, models[i]);
            m->AddComponent<Platform::Animator>()->SetController(controller.get());
            slots[i]->Reset(m);
        }
        o->SetActive(true);
        return p;
    }

    // A passenger seated in a carriage of the tag, its first countdown started.
    Passenger* Seated(const std::string& tag) {
        // Skips the whole walk aboard: carriage and seat are handed over directly, with the
        // carriage set before AssignToSeat. No sitting behaviour is started, so no coin has been
        // paid yet; tests that need the sit start PASSENGER_TAKE_A_SEAT themselves.
        Carriage* c = CarriageOf(tag);
        Passenger* p = MakePassenger("Passenger_0_0", train->GetTransform());
        p->_carriage.Reset(c);
        p->AssignToSeat(c->FindEmptySeat(true));
        return p;
    }
};

// Runs frames with the train moving or not until the passenger asks; the moving time so far.
float MovingTimeUntilAsked(Rig& rig, Passenger* p, const std::vector<bool>& pattern, int limit = 60 * 60) {
    float moving = 0;
    for (int i = 0; i < limit && !p->IsInNeedOfService(); ++i) {
        const bool move = pattern[static_cast<std::size_t>(i) % pattern.size()];
        rig.train->_isMoving = move;
        Frame();
        if (move) moving += kDt;
    }
    return moving;
}

}  // namespace

TEST(PassengerService, CountdownRunsOnlyWhileTheTrainMovesAndGrowsAfterAServedItem) {
    // A fixed seed keeps the random part of the countdown the same from run to run; the checks
    // below still accept a range.
    Platform::Random::InitState(7);
    Rig rig;
    Passenger* p = rig.Seated("CarriageStandard");
    EXPECT_EQ(p->_pRequiredService(), Kind::DRINK);
    EXPECT_EQ(p->_pSeat()->_pPassenger(), p);
    EXPECT_TRUE(p->_pSeat()->GetSceneObject()->CompareTag("SeatTaken"));
    const float first = p->_askForServiceCountdown;
    EXPECT_GE(first, 10.0f);
    EXPECT_LE(first, 10.5f);

    // Standing and coasting (not moving, some speed left) do not count.
    rig.train->_isMoving = false;
    rig.train->_currentSpeed = 3;
    // Two seconds of frames; the exact comparison after them shows that not one of them was
    // counted.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_FLOAT_EQ(p->_askForServiceCountdown, first);
    const float moving = MovingTimeUntilAsked(rig, p, {true, true, false});
    // The countdown can end only on a whole frame, hence the tolerance of one frame and a half,
    // which also covers rounding in the sum. A countdown of 10.25 s takes 615 moving frames,
    // reached after 922 frames of this pattern.
    EXPECT_NEAR(moving, first, 1.5f * kDt);
    EXPECT_TRUE(p->_serviceStandardIcon->ActiveSelf());
    EXPECT_FALSE(p->_serviceFirstClassIcon->ActiveSelf());
    EXPECT_FALSE(p->_serviceLivestockIcon->ActiveSelf());
    EXPECT_EQ(p->_askForServiceCountdown, 0.0f);

    auto* drink = SceneObject::Create("Drink");
    // A Ref turns false once its object is destroyed, which the raw pointer could not show.
    const Platform::Ref<SceneObject> drinkRef(drink);
    p->TakeItem(drink);
    EXPECT_FALSE(p->IsInNeedOfService());
    EXPECT_TRUE(p->_progressDial->ActiveSelf());
    EXPECT_TRUE(p->_pAnimator()->GetBool(GlobalDefines::ANIM_IS_DRINKING()));
    // 3 s are 180 frames; two more are allowed for rounding, and the loop stops as soon as the
    // timer reaches 0.
    for (int i = 0; i < 3 * 60 + 2 && p->_useItemAnimTime > 0; ++i) Frame();
    EXPECT_EQ(p->_useItemAnimTime, 0.0f);
    EXPECT_EQ(rig.CoinsOnTrain(), 1);
    EXPECT_FALSE(p->_pAnimator()->GetBool(GlobalDefines::ANIM_IS_DRINKING()));
    EXPECT_FALSE(p->_progressDial->ActiveSelf());
    // The coin is paid in the frame that ends the use. The item's removal and the new countdown
    // are checked one frame later.
    Frame();
    EXPECT_FALSE(drinkRef) << "the used item goes with the next countdown";
    const float next = p->_askForServiceCountdown;
    // Above the 10 to 10.5 s of the first wait: having been served once, the passenger waits
    // longer before asking again.
    EXPECT_GE(next, 12.0f);
    EXPECT_LE(next, 14.5f);
    EXPECT_NEAR(MovingTimeUntilAsked(rig, p, {true}), next, 1.5f * kDt);
}

TEST(PassengerService, UseTimeHasAFloorOfHalfASecond) {
    struct Case {
        float useTime;
        float seconds;
    };
    // One value below the floor, one well above it and one exactly on it. 0.2 s is raised to 0.5
    // s, so that use lasts about 30 frames, while 3 s is kept and lasts about 180.
    for (const Case c : {Case{0.2f, 0.5f}, Case{3.0f, 3.0f}, Case{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.useTime);
        Fresh();
        Rig rig(c.useTime);
        Passenger* p = rig.Seated("CarriageStandard");
        p->TakeItem(SceneObject::Create("Drink"));
        int frames = 0;
        // The cap of 600 frames, 10 s, makes a use that never ends fail the check below and not
        // hang the test.
        while (p->_useItemAnimTime > 0 && frames < 600) {
            Frame();
            ++frames;
        }
        EXPECT_NEAR(static_cast<float>(frames) * kDt, c.seconds, 1.01f * kDt);
        EXPECT_EQ(rig.CoinsOnTrain(), 1);
    }
}

TEST(PassengerService, AStopCutsTheUseShortPaysTheCoinAndStartsNoCountdown) {
    Rig rig;
    Passenger* p = rig.Seated("CarriageStandard");
    // Set to 0 as if the passenger had already asked, so that a 0 after the stop shows that no new
    // countdown was started.
    p->_askForServiceCountdown = 0;
    auto* drink = SceneObject::Create("Drink");
    const Platform::Ref<SceneObject> drinkRef(drink);
    p->TakeItem(drink);
    Frame();
    ASSERT_GT(p->_useItemAnimTime, 0.0f);
    // Only the state field is written, with no switch called, so the passenger has to notice the
    // stop in its own next frame.
    GameManager::_gameState = GameManager::EGameState::STATION;
    Frame();
    EXPECT_EQ(rig.CoinsOnTrain(), 1);
    EXPECT_EQ(p->_useItemAnimTime, 0.0f);
    EXPECT_EQ(p->_askForServiceCountdown, 0.0f);
    EXPECT_FALSE(drinkRef);
    EXPECT_FALSE(p->IsInNeedOfService());
    // Another second at the station, in which a use ended twice would show as a second coin.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(rig.CoinsOnTrain(), 1) << "one coin only";
}

TEST(PassengerService, ItemsArePlacedByKind) {
    {
        SCOPED_TRACE("feed shrinks quadratically beside the animal");
        Rig rig(2);
        Passenger* p = rig.Seated("CarriageLivestock");
        ASSERT_EQ(p->_pRequiredService(), Kind::LIVESTOCK);
        auto* feed = SceneObject::Create("Feed");
        feed->GetTransform()->SetLocalScale({2, 2, 2});
        p->TakeItem(feed);
        EXPECT_EQ(feed->GetTransform()->Parent(), p->GetTransform());
        EXPECT_TRUE(p->_pAnimator()->GetBool(GlobalDefines::ANIM_IS_EATING()));
        for (int i = 0; i < 60; ++i) Frame();  // half of the 2 s
        // With half the time left the scale is 2 * 0.5 * 0.5 = 0.5. A linear shrink would still
        // stand at 1, far outside the tolerance.
        EXPECT_NEAR(feed->GetTransform()->LocalScale().x, 0.5f, 0.02f);
    }
    {
        SCOPED_TRACE("food goes to the seat's home");
        Fresh();
        Rig rig;
        Passenger* p = rig.Seated("CarriageFirstClass");
        ASSERT_EQ(p->_pRequiredService(), Kind::FOOD);
        auto* food = SceneObject::Create("Food");
        food->GetTransform()->SetPosition({3, 3, 3});
        p->TakeItem(food);
        EXPECT_EQ(food->GetTransform()->Parent(), p->_pSeat()->_pItemHome());
        EXPECT_EQ(p->_pItem(), food);
    }
    struct Drink {
        float yaw;
        bool turned;
    };
    // A drink is turned only when its yaw is exactly 0. The 0.001 case pins this down: a
    // comparison with a tolerance would turn that drink too.
    for (const Drink d : {Drink{0, true}, Drink{0.001f, false}, Drink{90, false}}) {
        SCOPED_TRACE(d.yaw);
        Fresh();
        Rig rig;
        Passenger* p = rig.Seated("CarriageStandard");
        auto* drink = SceneObject::Create("Drink");
        drink->GetTransform()->SetLocalEulerAngles({0, d.yaw, 0});
        const Platform::Quaternion before = drink->GetTransform()->Rotation();
        p->TakeItem(drink);
        EXPECT_EQ(drink->GetTransform()->Parent(), p->_pRightHand());
        EXPECT_NEAR(drink->GetTransform()->LocalScale().x, 0.618f, 1e-5f);
        // Both rotations are in world space, so the angle shows what taking the drink did to it as
        // a whole, including its move to the hand.
        const float angle = Platform::Quaternion::Angle(before, drink->GetTransform()->Rotation());
        if (d.turned) EXPECT_GT(angle, 45.0f);
        else EXPECT_LT(angle, 0.01f);
    }
    {
        SCOPED_TRACE("nothing to take");
        Fresh();
        Rig rig;
        Passenger* p = rig.Seated("CarriageStandard");
        // Capturing starts after the passenger is seated, so the error found can only come from
        // the call below.
        Testing::LogCapture log;
        p->TakeItem(nullptr);
        EXPECT_TRUE(log.Has(Platform::LogLevel::Error, "[Passenger]  TakeItem: NULL"));
        EXPECT_EQ(p->_useItemAnimTime, 0.0f);
    }
}

TEST(PassengerChain, EachFinishStartsItsSuccessorAndSwitchesStartOnlyTheAskedOne) {
    struct Case {
        B finished;
        B next;
    };
    // NONE means that finishing leaves no behaviour running. The boarding chain thus ends with
    // PASSENGER_MOVE_ON_TRAIN, and sitting down has to be started by a separate call.
    const Case cases[] = {{B::PASSENGER_MOVE_ON_STATION, B::PASSENGER_JUMP_TO_TRAIN},
                          {B::PASSENGER_JUMP_TO_TRAIN, B::PASSENGER_MOVE_ON_TRAIN},
                          {B::PASSENGER_MOVE_ON_TRAIN, B::NONE},
                          {B::PASSENGER_TAKE_A_SEAT, B::NONE},
                          {B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION, B::PASSENGER_JUMP_TO_STATION},
                          {B::PASSENGER_JUMP_TO_STATION, B::NONE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.finished));
        Fresh();
        Rig rig;
        Passenger* p = rig.MakePassenger();
        // The behaviour is started directly, without its predecessors and without a seat or
        // carriage, so each link of the chain is tested alone.
        ASSERT_TRUE(p->TryStartBehaviour(c.finished));
        p->FinishCurrentBehaviour();
        EXPECT_EQ(p->GetBehaviour(), c.next);
    }

    Fresh();
    Rig rig;
    Passenger* p = rig.Seated("CarriageStandard");
    Testing::LogCapture log;
    ASSERT_TRUE(p->TryStartBehaviour(B::PASSENGER_TAKE_A_SEAT));
    EXPECT_TRUE(log.Has(Platform::LogLevel::Info, "[Passenger]  OnBehaviourStart :: PASSENGER_TAKE_A_SEAT Passenger_0_0"));
    EXPECT_TRUE(p->_doLocalPosLock);
    // Turned off by hand, so that finding it on again after the switch proves that the sit's
    // finish restored it.
    p->ToggleNavAgentUpdateRotation(false);
    // The stop tells the seated rider to leave: the sit's finish unpins it inside the switch.
    ASSERT_TRUE(p->TryStartBehaviour(B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION));
    EXPECT_FALSE(p->_doLocalPosLock);
    EXPECT_TRUE(p->_pNavMeshAgent()->UpdateRotation());
    EXPECT_EQ(p->GetBehaviour(), B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION);
    EXPECT_TRUE(p->_pSeat()->GetSceneObject()->CompareTag("SeatEmpty"));

    // Told again while still in it: the chained jump is refused, one behaviour, one tick.
    ASSERT_TRUE(p->TryStartBehaviour(B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION));
    EXPECT_EQ(p->GetBehaviour(), B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION);
    auto* host = RT().FindFirstObjectOfType<UpdateManager::UpdateHandler>();
    ASSERT_NE(host, nullptr);
    // A registration left over from the refused or replaced behaviours would raise this count, and
    // the passenger would then be updated more than once a frame.
    EXPECT_EQ(host->UpdateCount(), 1u);
}

TEST(PassengerModels, FourDrawsForEveryoneAFifthOnlyAtOrBelowTheMean) {
    Rig rig;
    Passenger* p = rig.MakePassenger();
    int sheep = 0, pigs = 0, donkeys = 0;
    // Enough draws for the tolerance of 0.02: the standard error is about 0.005 for the sheep's
    // share and about 0.007 for the pigs' share among the remaining half. The fixed seed makes the
    // outcome repeatable.
    constexpr int kDraws = 10000;
    Platform::Random::InitState(1234);
    for (int i = 0; i < kDraws; ++i) {
        p->SetAnimal(true);
        if (p->_visualSheepObj->ActiveSelf()) ++sheep;
        if (p->_visualPigObj->ActiveSelf()) ++pigs;
        if (p->_visualDonkeyObj->ActiveSelf()) ++donkeys;
        EXPECT_FALSE(p->_visualManObj->ActiveSelf());
    }
    // The three counts add up to the number of draws, so on average one animal is shown per call.
    // The loop has already checked that the man is hidden each time.
    EXPECT_EQ(sheep + pigs + donkeys, kDraws);
    // The mean of four uniform draws lies on either side of 0.5 equally often, which gives the
    // sheep half of the cases.
    EXPECT_NEAR(sheep / double(kDraws), 0.5, 0.02);
    EXPECT_NEAR(pigs / double(pigs + donkeys), 0.382, 0.02);

    // The same stream consumed draw for draw.
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        // Plays the expected draws by hand and notes the value that follows them, then reseeds and
        // lets SetAnimal draw. If the next value matches, SetAnimal used up exactly as many draws.
        // The argument is false here, so people consume the same draws as animals.
        Platform::Random::InitState(seed);
        float sum = 0;
        for (int i = 0; i < 4; ++i) sum += Platform::Random::Value();
        // A sum of 1.6 has the mean 0.4 and takes a fifth draw, so the value noted is the sixth; a
        // sum of 2.8 has the mean 0.7, and the value noted is the fifth.
        if (sum / 4 <= 0.5f) Platform::Random::Value();
        const float expected = Platform::Random::Value();
        Platform::Random::InitState(seed);
        p->SetAnimal(false);
        EXPECT_EQ(Platform::Random::Value(), expected) << seed;
        EXPECT_TRUE(p->_visualManObj->ActiveSelf());
        EXPECT_FALSE(p->_visualSheepObj->ActiveSelf() || p->_visualPigObj->ActiveSelf() ||
                     p->_visualDonkeyObj->ActiveSelf());
        // The animator in use has to belong to the model now shown; the loop above left an
        // animal's model active before the first of these calls.
        EXPECT_EQ(p->_pAnimator(), p->_visualManObj->GetComponent<Platform::Animator>());
    }
}

TEST(PassengerSeat, AnimalsFaceTheCentreLineAndStayPinnedWhileTheTrainMoves) {
    struct Case {
        float seatX;
        bool animal;
        Vector3 facing;
    };
    // An animal right of the centre line looks left and one left of it looks right. A seat at
    // exactly 0 counts as the right side. The last case is a person, who looks forward wherever
    // the seat is.
    for (const Case c : {Case{1.2f, true, Vector3::Left()}, Case{-1.2f, true, Vector3::Right()},
                         Case{0.0f, true, Vector3::Left()}, Case{1.2f, false, Vector3::Forward()}}) {
        SCOPED_TRACE(c.seatX);
        Fresh();
        Rig rig;
        Passenger* p = rig.Seated(c.animal ? "CarriageLivestock" : "CarriageStandard");
        p->_isAnimal = c.animal;
        p->_pSeat()->GetTransform()->SetLocalPosition({c.seatX, 0, 4});
        // Starts the passenger away from the seat, so the position checked below must come from
        // sitting down.
        p->GetTransform()->SetLocalPosition({c.seatX, 0, 100});
        ASSERT_TRUE(p->TryStartBehaviour(B::PASSENGER_TAKE_A_SEAT));
        EXPECT_NEAR(Vector3::Distance(p->GetTransform()->Forward(), c.facing), 0.0f, 1e-4f);
        EXPECT_EQ(rig.CoinsOnTrain(), 1) << "a coin on sitting down";
        EXPECT_TRUE(p->_pAnimator()->GetBool(GlobalDefines::ANIM_IS_SITTING()));
        const Vector3 pinned = p->GetTransform()->LocalPosition();
        // The pinned place is the seat's position raised by 0.72 and moved forward, by 2 for an
        // animal and by 0.82 for a person.
        const Vector3 expected = p->_pSeat()->GetTransform()->Position() + Vector3::Up() * 0.72f +
                                 Vector3::Forward() * (c.animal ? 2.0f : 0.82f);
        EXPECT_NEAR(Vector3::Distance(p->_pPosition(), expected), 0.0f, 1e-4f);
        rig.train->_isMoving = true;
        rig.train->_currentSpeed = 5;
        for (int i = 0; i < 30; ++i) {
            // The push is made before the frame, and the frame must undo it completely. The
            // comparison is exact because the stored local position is expected back, not an
            // approach to it. Being local to the train, it stays the same while the train moves.
            p->GetTransform()->SetLocalPosition(pinned + Vector3(0.3f, 0, 0));  // an animation pushing it
            Frame();
            EXPECT_EQ(p->GetTransform()->LocalPosition(), pinned);
        }
    }
}

TEST(PassengerReset, AnAgentOffAtTheBeginStaysOffAcrossLaterResets) {
    Rig rig;
    auto* floor = Testing::Child(rig.train->GetSceneObject(), "Floor");
    auto* box = floor->AddComponent<Platform::BoxCollider>();
    // With the centre below, the box's top face lies at y = 0 and it reaches from z = 0 to 200 in
    // the floor's space.
    box->SetSize({20, 1, 200});
    box->SetCenter({0, -0.5f, 100});
    Passenger* p = rig.MakePassenger("Passenger_0_0", rig.train->GetTransform());
    p->ToggleNavAgent(true);
    ASSERT_TRUE(p->_pNavMeshAgent()->Enabled());
    // The begin switches the agent off and the end switches it on again, because it was on before.
    // Rotation updates are expected off afterwards.
    WorldManager::_OnWorldResetBegin().Raise();
    EXPECT_FALSE(p->_pNavMeshAgent()->Enabled());
    WorldManager::_OnWorldResetEnd().Raise();
    EXPECT_TRUE(p->_pNavMeshAgent()->Enabled());
    EXPECT_FALSE(p->_pNavMeshAgent()->UpdateRotation());

    p->ToggleNavAgent(false);  // seated since
    // The first pass shows that the "on" remembered from the earlier reset is not used again; the
    // second shows that a reset begun with the agent off does not change what the next one
    // restores.
    for (int i = 0; i < 2; ++i) {
        WorldManager::_OnWorldResetBegin().Raise();
        WorldManager::_OnWorldResetEnd().Raise();
        EXPECT_FALSE(p->_pNavMeshAgent()->Enabled()) << i;
    }
}

TEST(PassengerBoarding, EachPassengerHoldsAtMostOneUnitAndGivesItBackOnce) {
    Rig rig;
    // The count is static and shared by all passengers, so it is cleared before the units are
    // counted.
    Station::passengersBoarding = 0;
    Passenger* a = rig.MakePassenger("A");
    Passenger* b = rig.MakePassenger("B");
    a->CountBoarding();
    a->CountBoarding();
    b->CountBoarding();
    EXPECT_EQ(Station::passengersBoarding, 2);
    a->UncountBoarding();
    a->UncountBoarding();
    EXPECT_EQ(Station::passengersBoarding, 1);
    // A counted passenger destroyed on its way gives its unit back.
    RT().Destroy(b->GetSceneObject());
    // The unit is checked after a full frame, once the destruction has been carried out.
    Frame();
    EXPECT_EQ(Station::passengersBoarding, 0);
    // The train's own wait may clear the count first; a late give-back never goes below 0.
    Passenger* c = rig.MakePassenger("C");
    c->CountBoarding();
    Station::passengersBoarding = 0;
    // Passenger C still holds its unit while the count is already 0; a plain decrement would leave
    // -1.
    c->UncountBoarding();
    EXPECT_EQ(Station::passengersBoarding, 0);

    // A 43 that ends early gives the unit back.
    Passenger* d = rig.MakePassenger("D");
    ASSERT_TRUE(d->TryStartBehaviour(B::PASSENGER_MOVE_ON_STATION));
    d->CountBoarding();
    EXPECT_EQ(Station::passengersBoarding, 1);
    // Aborting is neither a finish nor a destruction, so this is a third way in which the unit has
    // to come back.
    d->AbortCurrentBehaviour();
    EXPECT_EQ(Station::passengersBoarding, 0);
}

TEST(PassengerDormant, DeathHelpLeavesAttackAndDamage) {
    Rig rig;
    Passenger* p = rig.MakePassenger();
    auto* death = SceneObject::Create("Death");
    death->SetActive(false);
    death->GetTransform()->SetParent(p->GetTransform());
    p->_deathPfx.Reset(death);
    p->Kill();
    EXPECT_TRUE(death->ActiveSelf());
    // Detached from the passenger, the effect no longer goes when the passenger's object is
    // destroyed.
    EXPECT_EQ(death->GetTransform()->Parent(), nullptr);

    EXPECT_FALSE(p->IsShowingHelp());
    p->_help.Reset(Testing::Child(p->GetSceneObject(), "Help"));
    EXPECT_TRUE(p->IsShowingHelp());

    Passenger* enemy = rig.MakePassenger("Enemy");
    p->OnAttack();  // no enemy: nothing
    p->SetEnemy(enemy);
    Testing::LogCapture log;
    p->OnAttack();
    // Health is not held at 0: a single attack already takes it below.
    EXPECT_EQ(enemy->_pHealth(), -1);
    EXPECT_TRUE(log.Has(Platform::LogLevel::Info, "[Passenger]  Take Damage"));
    // There is no expectation to check; the call passes by returning with no effect assigned.
    p->DropTrapLeaves(true);  // without the effect: nothing happens
}

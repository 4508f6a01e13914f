// The train: building from the saved list, the speed model, the stop cycle and the riders.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/characters/Passenger.h"
#include "game/ftue/FtueController.h"
#include "game/train/Station.h"
#include "game/world/WorldManager.h"
#include "game/GameWorld.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Time.h"
#include "platform/navigation/NavigationAgent.h"
#include "support/LogCapture.h"
#include "ui/audio/SoundTestSupport.h"

using Testing::RT;
using Type = Carriage::ECarriageType;
using State = GameManager::EGameState;

namespace {

// Builds a real train from the saved carriage list in a test world, drives it with fixed time
// steps, and checks its layout, speed, stops, riders, seats, goals and stored keys. Saved values
// must be in place before BuildTrain, which reads them. Many tests then write speed and motion
// directly, so that a single step exercises one part of the speed model. The stop-cycle tests
// share a fixture that starts the train almost at rest and records when it arrives, when it leaves
// and which state changes were raised.
void Frames(int n, double dt = 1.0 / 60.0) { RT().StepFrames(n, dt); }

// Returns the live list by reference: assigning to it sets up the next build, and reading it
// afterwards shows what the build wrote back.
std::vector<Type>& Saved() { return GameManager::_pSaveData()->_data->_trainCarriages; }

// Runs the train at `speed`, moving or coasting.
void SetRunning(Train* train, float speed, bool moving) {
    // Goes round Move and Stop, so a test can begin at any point of the acceleration or braking
    // curve.
    train->_currentSpeed = speed;
    train->_isMoving = moving;
}

TEST(TrainBuild, AFreshSaveGetsOneStandardCarriageWrittenBackToTheList) {
    Testing::GameWorld world;
    Testing::LogCapture cap;
    Train* train = world.BuildTrain();
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "Train::Initialise"));
    ASSERT_EQ(train->_pCarriageCount(), 1);
    EXPECT_EQ(train->_pCarriages()[0]->_pCarriageType(), Type::STANDARD);
    // The save started with an empty list, so the default carriage has to be recorded too, or the
    // stored list would not match the train.
    EXPECT_EQ(Saved(), std::vector<Type>{Type::STANDARD});
    // The control room sits on the engine, its camera target is the purchase target.
    ASSERT_NE(train->_pFrontCompartmentSection(), nullptr);
    EXPECT_EQ(train->_pFrontCompartmentSection()->GetTransform()->Parent(), train->_frontSection->GetTransform());
    EXPECT_EQ(train->_pFrontCompartmentSection()->GetTransform()->LocalPosition(), Platform::Vector3(-1, 5.138f, 8));
    EXPECT_EQ(train->_pCarriagePurchaseCamTarget()->Name(), "CamTarget");
    EXPECT_EQ(train->_backSection->GetTransform()->LocalPosition(), Platform::Vector3(0, 0, -24));
}

TEST(TrainBuild, SavedCarriagesSit48ApartWithTheEnginePushedAheadOfTheNewest) {
    Testing::GameWorld world;
    // Must come before BuildTrain, which replays this list in order, from the rear of the train
    // forwards.
    Saved() = {Type::STANDARD, Type::FIRSTCLASS, Type::LIVESTOCK};
    Train* train = world.BuildTrain();
    ASSERT_EQ(train->_pCarriages().size(), 3u);
    const float z[] = {0, 48, 96};
    const char* tags[] = {"CarriageStandard", "CarriageFirstClass", "CarriageLivestock"};
    for (int i = 0; i < 3; ++i) {
        Carriage* c = train->_pCarriages()[static_cast<std::size_t>(i)];
        EXPECT_FLOAT_EQ(c->GetTransform()->LocalPosition().z, z[i]);
        EXPECT_EQ(c->GetSceneObject()->Tag(), tags[i]);
        EXPECT_EQ(c->GetTransform()->Parent(), train->_carriageSection.Get());
    }
    // Each of the three carriages pushes the engine 48 further on from 15.6, which gives 159.6.
    EXPECT_NEAR(train->_frontSection->GetTransform()->LocalPosition().z, 15.6f + 3 * 48, 1e-3f);
    EXPECT_EQ(train->_pBoardingStairs().size(), 3u);
    EXPECT_EQ(train->_pAlightStairs().size(), 3u);
    // The offset is the z for the next carriage: three are placed at 0, 48 and 96, so the next
    // belongs at 144.
    EXPECT_FLOAT_EQ(train->_pCurrentCarriageSectionOffset().z, 144);
    EXPECT_EQ(Saved().size(), 3u);  // replayed, not appended
}

TEST(TrainBuild, AMissingTemplateOrUnknownTypeBuildsNothing) {
    Testing::GameWorld world;
    world.gm->_poshCarriagePrefab.Reset();
    // Neither of the first two entries can be built. The third lands at z 0, which shows that a
    // skipped entry leaves no gap in the train.
    Saved() = {Type::FIRSTCLASS, static_cast<Type>(7), Type::STANDARD};
    Train* train = world.BuildTrain();
    ASSERT_EQ(train->_pCarriageCount(), 1);
    EXPECT_FLOAT_EQ(train->_pCarriages()[0]->GetTransform()->LocalPosition().z, 0);
}

TEST(TrainSpeedModel, AcceleratesBrakesAndComesToRest) {
    Testing::GameWorld world;
    Train* train = world.BuildTrain();
    train->Move();
    RT().Step(0.1);
    EXPECT_NEAR(train->_pCurrentSpeed(), 0.1528f, 1e-5f);  // 4 x 0.0382
    EXPECT_FLOAT_EQ(train->_pMaximumSpeed(), 4);
    float last = 0;
    // Sixty seconds of steps must approach 4 from below, without ever passing it or slowing down.
    for (int i = 0; i < 600; ++i) {
        RT().Step(0.1);
        ASSERT_LE(train->_pCurrentSpeed(), 4.0f);
        ASSERT_GE(train->_pCurrentSpeed(), last);
        last = train->_pCurrentSpeed();
    }
    EXPECT_GT(train->_pCurrentSpeed(), 3.9f);
    EXPECT_GT(train->GetTransform()->Position().z, 100);

    // A huge frame never overshoots: the fraction is clamped.
    SetRunning(train, 1, true);
    RT().Step(1.0 / 3.0);
    EXPECT_LE(train->_pCurrentSpeed(), 4.0f);

    SetRunning(train, 4, false);
    RT().Step(0.1);
    // One braking step takes off 4 x 0.1 x 0.382 x 1.514, about 0.231, leaving about 3.769. The
    // loss is proportional to the speed.
    EXPECT_NEAR(train->_pCurrentSpeed(), 4 - 4 * 0.1f * 0.382f * 1.514f, 1e-5f);
    EXPECT_FALSE(train->_pArrivedAtStation());

    // From 1.9 the first step only brakes, to about 1.790, and the next drops straight to 0 and
    // marks the arrival. Proportional braking alone would never reach zero, so the cut-off is what
    // ends the stop.
    SetRunning(train, 1.9f, false);
    RT().Step(0.1);
    EXPECT_LT(train->_pCurrentSpeed(), 1.82f);
    EXPECT_GT(train->_pCurrentSpeed(), 0);
    EXPECT_FALSE(train->_pArrivedAtStation());
    RT().Step(0.1);
    EXPECT_EQ(train->_pCurrentSpeed(), 0);
    EXPECT_TRUE(train->_pArrivedAtStation());
}

TEST(TrainSpeedModel, TheFirstTimeUserSpeedIsKeptUntilTheStop) {
    Testing::GameWorld world;
    Train* train = world.BuildTrain();
    FtueController::_isFtueActive = true;
    SetRunning(train, 10, true);
    RT().Step(0.1);
    EXPECT_FLOAT_EQ(train->_pMaximumSpeed(), 10);
    // Ending the first-time flag lowers the maximum to 4 at once, but a train already running at
    // 10 is not slowed to it.
    FtueController::_isFtueActive = false;
    for (int i = 0; i < 20; ++i) RT().Step(0.1);
    EXPECT_FLOAT_EQ(train->_pCurrentSpeed(), 10);
    EXPECT_FLOAT_EQ(train->_pMaximumSpeed(), 4);
    train->Stop();
    // The step limit keeps the loop finite if the train never comes to rest; the check after it
    // then reports the failure.
    for (int i = 0; i < 200 && train->_pCurrentSpeed() > 0; ++i) RT().Step(0.1);
    EXPECT_EQ(train->_pCurrentSpeed(), 0);
    // Once the train has stopped, the kept speed of 10 no longer counts, and a new start climbs
    // towards the normal maximum of 4.
    SetRunning(train, 0, true);
    for (int i = 0; i < 300; ++i) RT().Step(0.1);
    EXPECT_LE(train->_pCurrentSpeed(), 4.0f);
    EXPECT_GT(train->_pCurrentSpeed(), 3.5f);
}

TEST(TrainSpeedModel, TheMoveSoundIsSilentAtRestFullAtThePotentialAndNeverAboveFull) {
    Testing::SoundWorld sound;
    SoundFacade* sf = sound.Make(false, 32, 16, false);
    // Taken as a copy, because push_back may move the vector's storage and would leave a reference
    // into it dangling.
    SoundFacadeSoundEffectInfo move = sf->_soundEffectGroups[2];  // the looping clip
    move.soundGroupName = "TRAIN_MOVE";
    sf->_soundEffectGroups.push_back(move);
    // The sound facade has to exist before the train is built, or the train could not obtain its
    // looping source.
    Frames(1);
    ASSERT_TRUE(SoundFacade::_pExists());
    Testing::GameWorld world;
    Train* train = world.BuildTrain();
    Platform::AudioSource* source = train->_pTrainMoveAudioSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Volume(), 0);
    RT().Step(0.1);
    EXPECT_EQ(source->Volume(), 0);
    SetRunning(train, 4, true);
    RT().Step(0.1);
    EXPECT_FLOAT_EQ(source->Volume(), 1);
    SetRunning(train, 2, true);
    RT().Step(0.1);
    // Volume is the square of speed over potential, so half speed gives about a quarter. The speed
    // is read back after the step because the train has already accelerated a little.
    EXPECT_NEAR(source->Volume(), std::pow(train->_pCurrentSpeed() / 4, 2), 1e-5f);
    // After the first-time-user experience the speed of 10 stays over the potential of 4.
    SetRunning(train, 10, true);
    RT().Step(0.1);
    // The ratio 10 / 4 squared would be 6.25, so the volume has to be capped at 1.
    EXPECT_FLOAT_EQ(source->Volume(), 1);
    // No potential at all: silent, not undefined.
    train->_baseSpeed = 0;
    RT().Step(0.1);
    EXPECT_EQ(source->Volume(), 0);
}

// The stop: at rest, the stairs 0.82 s later, then the departure once nobody is boarding.
struct StopCycle : ::testing::Test {
    Testing::GameWorld world;
    Train* train = nullptr;
    std::vector<State> heard;
    // Game times in seconds, where -1 means that the event has not happened yet.
    double restAt = -1, leftAt = -1;

    void SetUp() override {
        // Building comes before subscribing, so state changes raised during the build do not end
        // up in the recorded list.
        train = world.BuildTrain();
        GameManager::_OnGameStateChanged() += [this](State s) { heard.push_back(s); };
        // At 1.5 the speed is below the cut-off, so the first step already brings the train to
        // rest.
        SetRunning(train, 1.5f, false);
    }
    // Steps until the train departs or the limit runs out. The recorded times live in the fixture,
    // so a second call carries on the same stop.
    void RunUntilLeft(double limitSeconds) {
        const double dt = 1.0 / 60.0;
        for (double t = 0; t < limitSeconds && leftAt < 0; t += dt) {
            RT().Step(dt);
            if (restAt < 0 && train->_pArrivedAtStation()) restAt = Platform::Time::GameTimeAsDouble();
            // Moving counts as a departure only after an arrival has been recorded.
            if (restAt >= 0 && train->_pIsMoving()) leftAt = Platform::Time::GameTimeAsDouble();
        }
    }
};

TEST_F(StopCycle, WithNoBoardersTheTrainLeavesAbout4SecondsAfterComingToRest) {
    RT().Step(1.0 / 60.0);
    restAt = Platform::Time::GameTimeAsDouble();
    ASSERT_TRUE(train->_pArrivedAtStation());
    // 48 frames are 0.80 s, just short of the 0.82 s delay; three more make 0.85 s and the stairs
    // are out.
    RT().StepFrames(48, 1.0 / 60.0);  // 0.8 s: stairs still hidden
    EXPECT_FALSE(train->_pBoardingStairs()[0]->ActiveSelf());
    RT().StepFrames(3, 1.0 / 60.0);
    EXPECT_TRUE(train->_pBoardingStairs()[0]->ActiveSelf());
    EXPECT_TRUE(train->_pAlightStairs()[0]->ActiveSelf());
    // The counter is static and may carry a value from earlier tests, so only its increase is
    // checked.
    const int before = Train::_trainStationsCompleteSinceLaunch;
    RunUntilLeft(10);
    ASSERT_GT(leftAt, 0);
    // The 4.07 s is made up of 0.82 until the stairs, 2 before the wait for boarders and 1.25
    // before departure.
    EXPECT_NEAR(leftAt - restAt, 4.07, 0.05);
    EXPECT_FALSE(train->_pArrivedAtStation());
    EXPECT_FALSE(train->_pBoardingStairs()[0]->ActiveSelf());
    EXPECT_EQ(Train::_trainStationsCompleteSinceLaunch, before + 1);
    EXPECT_EQ(heard, std::vector<State>{State::MOVE_TRAIN});
}

TEST_F(StopCycle, ABoarderThatNeverArrivesHoldsTheTrainOnlyUntilTheLimit) {
    // Nothing lowers this count during the test, so only the time limit can release the train.
    Station::passengersBoarding = 1;
    Testing::LogCapture cap;
    RunUntilLeft(70);
    ASSERT_GT(leftAt, 0);
    EXPECT_NEAR(leftAt - restAt, 0.82 + 2 + Train::BOARDING_WAIT_LIMIT_SECONDS + 1.25, 0.1);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning,
                             "[Train]  TrainWaitForPassengerToBoard: gave up waiting for 1 boarding passengers"));
    // Giving up also clears the count; otherwise the next stop would wait for the same missing
    // passenger.
    EXPECT_EQ(Station::passengersBoarding, 0);
}

TEST_F(StopCycle, BoardersThatArriveLetTheTrainGoAtOnce) {
    Station::passengersBoarding = 2;
    // Five seconds is longer than the 4.07 s of an empty stop, so it is the two boarders that hold
    // the train here.
    RunUntilLeft(5);
    EXPECT_LT(leftAt, 0);
    Station::passengersBoarding = 0;
    RunUntilLeft(3);
    ASSERT_GT(leftAt, 0);
    // The count drops about 5 s after arrival and 1.25 s more leads to departure, about 6.25 s in
    // all.
    EXPECT_LT(leftAt - restAt, 6.5);
}

TEST_F(StopCycle, TheStationStateStopsTheTrainAndGetsRidersUp) {
    auto* riderObj = Platform::SceneObject::Create("Rider");
    riderObj->SetTag("Passenger");
    riderObj->AddComponent<Platform::NavigationAgent>();
    auto* rider = riderObj->AddComponent<Passenger>();
    train->AddAgent(riderObj->GetComponent<Platform::NavigationAgent>(), false);
    SetRunning(train, 4, true);
    Testing::LogCapture cap;
    // Raises the state change that the train listens to, so the train must stop and its rider get
    // up without a direct call to Stop.
    GameManager::SwitchGameState(State::STATION);
    EXPECT_FALSE(train->_pIsMoving());
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Train]  BehaviourPassenger STATION"));
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Train]  passenger:Rider Leave Seat Return to Station "));
    EXPECT_EQ(heard, std::vector<State>{State::STATION});
    (void)rider;
}

TEST(TrainRiders, ASecondAddAgentChangesOnlyTheParentAndTheMask) {
    Testing::GameWorld world;
    Train* train = world.BuildTrain();
    auto* obj = Platform::SceneObject::Create("Rider");
    obj->SetTag("Passenger");
    auto* agent = obj->AddComponent<Platform::NavigationAgent>();
    obj->AddComponent<Passenger>();
    Testing::LogCapture cap;
    train->AddAgent(agent, false);
    EXPECT_EQ(agent->AreaMask(), 1 << 3);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Train]  passengers on train count: 1"));
    // Undoes the parent and the mask by hand, so the second AddAgent has to restore both while
    // leaving the two lists at one entry.
    obj->GetTransform()->SetParent(nullptr);
    agent->SetAreaMask(1);
    train->AddAgent(agent, true);
    EXPECT_EQ(obj->GetTransform()->Parent(), train->GetTransform());
    EXPECT_EQ(agent->AreaMask(), 1 << 3);
    EXPECT_EQ(train->_pAgentsOnTrain().size(), 1u);
    EXPECT_EQ(train->_pPassengersOnTrain().size(), 1u);

    // Removal has to clear both lists and detach the rider, or it would go on moving with the
    // train.
    train->RemovePassenger(obj->GetComponent<Passenger>());
    EXPECT_EQ(obj->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(train->_pAgentsOnTrain().empty());
    EXPECT_TRUE(train->_pPassengersOnTrain().empty());
}

TEST(TrainRiders, TheNearestStairsMayBeAnAlightOneAndFollowTheCarriage) {
    Testing::GameWorld world;
    Saved() = {Type::STANDARD, Type::STANDARD};
    Train* train = world.BuildTrain();
    // Boarding stairs sit at x -5, alight stairs at x 5 and z + 10 of each carriage.
    EXPECT_EQ(train->GetNearestBoardingObj({4, 0, 9}), train->_pAlightStairs()[0].Get());
    EXPECT_EQ(train->GetNearestBoardingObj({-5, 0, 48}), train->_pBoardingStairs()[1].Get());
    Carriage* second = train->_pCarriages()[1];
    // The point lies beside the first carriage, yet the second one's stairs come back: here the
    // carriage decides, not the distance. A null carriage gives null.
    EXPECT_EQ(train->GetAlightForCarriageObj({0, 0, 0}, second), train->_pAlightStairs()[1].Get());
    EXPECT_EQ(train->GetAlightForCarriageObj({0, 0, 0}, nullptr), nullptr);
}

TEST(TrainRiders, TwoOverlappingAnimatedPurchasesLand48Apart) {
    Testing::GameWorld world;
    Train* train = world.BuildTrain();
    train->OnPurchasedCarriage(Type::LIVESTOCK, true);
    // Half a second in, the second purchase starts while the first carriage is still being
    // animated.
    Frames(30);
    train->OnPurchasedCarriage(Type::FIRSTCLASS, true);
    Frames(300);
    ASSERT_EQ(train->_pCarriages().size(), 3u);
    EXPECT_FLOAT_EQ(train->_pCarriages()[1]->GetTransform()->LocalPosition().z, 48);
    // The second purchase must take its place from the reserved offset, not from where the first
    // carriage happens to be in mid-animation.
    EXPECT_FLOAT_EQ(train->_pCarriages()[2]->GetTransform()->LocalPosition().z, 96);
    EXPECT_FLOAT_EQ(train->_pCarriages()[1]->GetTransform()->LocalPosition().y, 0);
    EXPECT_EQ(train->_pCarriageCount(), 3);
    EXPECT_EQ(train->_pAlightStairs().size(), 3u);
}

TEST(TrainWorld, TheTrainIsAWorldResetMemberForItsWholeLife) {
    Testing::GameWorld world;
    Train* train = world.BuildTrain();
    ASSERT_EQ(WorldManager::_pWorldResetMembers().size(), 1u);
    train->GetTransform()->SetPosition({1, 2, 500});
    // The reset subtracts the given distance from z alone: 500 - 480 = 20, with x and y untouched.
    WorldManager::_pWorldResetMembers()[0]->ResetWorldPosition(480);
    EXPECT_EQ(train->GetTransform()->Position(), Platform::Vector3(1, 2, 20));
    RT().Destroy(train->GetSceneObject());
    // Destruction needs a frame to finish, and after it the train must have left the list, or a
    // later reset would call a dead object.
    Frames(1);
    EXPECT_TRUE(WorldManager::_pWorldResetMembers().empty());
}

TEST(CarriageSeats, FindingASeatReservesItAndOnlyActiveSeatsCount) {
    Testing::GameWorld world;
    Train* train = world.BuildTrain();
    Carriage* c = train->_pCarriages()[0];
    EXPECT_EQ(c->TotalSeats(), 2);
    // Passing false only looks: the seat stays free, so the next call with true returns the same
    // one and tags it as taken.
    Seat* first = c->FindEmptySeat(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(c->FindEmptySeat(true), first);
    EXPECT_TRUE(first->GetSceneObject()->CompareTag("SeatTaken"));
    // The search lock must be released on return, or later searches would find it still held.
    EXPECT_FALSE(Carriage::FIND_SEAT_LOCK);
    Seat* second = c->FindEmptySeat(true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(c->FindEmptySeat(true), nullptr);
    // A seat under a hidden tile does not count.
    second->GetSceneObject()->SetTag("SeatEmpty");
    second->GetSceneObject()->SetActive(false);
    EXPECT_EQ(c->TotalSeats(), 1);
    EXPECT_EQ(c->FindEmptySeat(true), nullptr);
}

TEST(TrainGoals, AnInitialisedGoalCountsItsOwnKindAndCompletesOnce) {
    Train::Goal goal;
    goal._type = Train::Goal::EGoalType::EXPAND_RAFT;
    goal._targetValue = 10;
    goal.Initialise(nullptr, 2);
    // Initialise replaces the preset target of 10 with the 2 passed in.
    EXPECT_EQ(goal._targetValue, 2);
    EXPECT_EQ(goal._rewardValue, 1);
    goal.OnSOSBeaconRepair(5);
    EXPECT_EQ(goal._currentValue, 0);
    // The arguments 1 and 0 both add one, so it is the calls that count and not the value. The
    // third call comes after completion and changes nothing.
    goal.OnTileUnlocked(1);
    goal.OnTileUnlocked(0);
    EXPECT_TRUE(goal._pIsComplete());
    goal.OnTileUnlocked(0);
    EXPECT_EQ(goal._currentValue, 2);
}

TEST(TrainKeys, SavedHelpersAndGoalIndexAreKeptInTheGlobalGroup) {
    using VeltoEngine::SaveData::SaveDataFacade;
    // Stored before the world is built, because the train takes its starting counts from these
    // keys.
    SaveDataFacade::SetInt("sk_hsvdc", 4);
    SaveDataFacade::SetInt("sk_nhtnl", 2);
    Testing::GameWorld world;
    Train* train = world.BuildTrain();
    EXPECT_EQ(Train::_pHelpersSavedCount(), 4);
    EXPECT_EQ(train->_pHelpersTakenToNextLevelCount(), 2);
    // The count rises from 4 to 5 and is stored at once, even though no helper object is given.
    train->OnSaveHelper(nullptr);
    EXPECT_EQ(SaveDataFacade::GetInt("sk_hsvdc", 0), 5);
    Train::ResetGoals();
    // The fallback of -1 tells a stored 0 from a missing key, so this proves that the reset wrote
    // the value.
    EXPECT_EQ(SaveDataFacade::GetInt("sk_hsvdc", -1), 0);
    EXPECT_EQ(SaveDataFacade::GetInt("sk_cgind", -1), 0);
}

}  // namespace

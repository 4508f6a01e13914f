// Passengers on the shipped game content with real navigation: a full stop, the next stop, a
// full carriage and a crowd that cannot reach the train.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/characters/BehaviourPassenger.h"
#include "game/characters/Passenger.h"
#include "game/train/Carriage.h"
#include "game/train/Seat.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/Tile.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Paths.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/TestRuntime.h"
#include "support/TimedLog.h"

using Platform::LogLevel;
using Platform::Vector3;
using Testing::RT;
using Testing::StepUntil;
using Testing::TimedLog;
using B = BehaviourBase::EBehaviour;
using State = GameManager::EGameState;

namespace {

constexpr double kStep = 1.0 / 60.0;

// The game scene running, the first carriage's seat tiles unlocked so its four seats count.
Train* StartGame() {
    if (!Platform::SceneManager::LoadScene("Game")) return nullptr;
    RT().StepFrames(2, kStep);
    Train* train = GameManager::_pTrain();
    if (!train || train->_pCarriages().empty()) return nullptr;
    Carriage* carriage = train->_pCarriages()[0];
    for (Tile* t : carriage->GetSceneObject()->GetComponentsInChildren<Tile>())
        if (t->_unlocked && t->_unlocked->GetComponentInChildren<Seat>(true)) t->Unlock(false);
    return train;
}

std::vector<Platform::Ref<Passenger>> CrowdOf(const Station* s) {
    std::vector<Platform::Ref<Passenger>> out;
    for (const auto& p : s->_pPassengers()) out.push_back(p);
    return out;
}

}  // namespace

namespace {

const std::string kStop = "[GameManager] SwitchGameState: MOVE_TRAIN --> STATION";
const std::string kGo = "[GameManager] SwitchGameState: STATION --> MOVE_TRAIN";
const std::string k43 = "[BehaviourPassengerMoveOnStation]  ";
const std::string k40 = "[BehaviourPassengerMoveOnTrain]  ";
const std::string k45 = "[BehaviourPassengerLeaveTrain]  ";

// One stop watched frame by frame: when the train came to rest, when it set off, the lowest
// boarding count seen.
struct Stop {
    float stopped = -1, rest = -1, shown = -1, departed = -1;
    int lowestCount = 0;
};

// Runs into the current station's stop and out again.
Stop RunStop(Train* train, double limit = 120, const std::function<void()>& atRest = {}) {
    Stop s;
    auto watch = [&] {
        const float now = Platform::Time::GameTime();
        s.lowestCount = std::min(s.lowestCount, Station::passengersBoarding);
        if (s.stopped < 0 && GameManager::_pGameState() == State::STATION) s.stopped = now;
        if (s.rest < 0 && train->_pArrivedAtStation()) {
            s.rest = now;
            if (atRest) atRest();
        }
        if (s.shown < 0 && !train->_pAlightStairs().empty() && train->_pAlightStairs()[0]->ActiveSelf()) s.shown = now;
        if (s.stopped >= 0 && s.departed < 0 && GameManager::_pGameState() == State::MOVE_TRAIN) s.departed = now;
    };
    StepUntil([&] { return s.departed >= 0; }, limit, watch);
    return s;
}

int SeatedIn(const Carriage* c) {
    int n = 0;
    for (Seat* seat : c->GetSceneObject()->GetComponentsInChildren<Seat>())
        if (Passenger* p = seat->_pPassenger(); p && p->GetBehaviour() == B::PASSENGER_TAKE_A_SEAT) ++n;
    return n;
}

}  // namespace

TEST(PassengerStops, TheCrowdBoardsSitsAndPaysThenLeavesAtTheNextStopWhileTheNextCrowdBoards) {
    TimedLog log;
    Train* train = StartGame();
    ASSERT_NE(train, nullptr);
    // The lesson's station is replaced by the resume's as the train sets off.
    ASSERT_TRUE(StepUntil([] { return GameManager::_pGameState() == State::MOVE_TRAIN && GameManager::_pCurrentStation(); },
                          5));
    Station* first = GameManager::_pCurrentStation();
    RT().Step(kStep);
    const auto crowd = CrowdOf(first);
    ASSERT_EQ(crowd.size(), 4u) << "one per usable seat";
    std::vector<std::string> names;
    for (const auto& p : crowd) names.push_back(p->Name());
    // Two more than the carriage seats: they wander once and stand until the next stop.
    std::vector<Platform::Ref<Passenger>> extra;
    for (int i = 0; i < 2; ++i) {
        Platform::SceneObject* copy = Platform::Instantiate(first->_passengerObj.Get(), first->GetTransform());
        copy->GetTransform()->SetLocalPosition(Vector3(-2.0f + 2.0f * static_cast<float>(i), 1.71f, 90));
        copy->SetName("Extra_" + std::to_string(i));
        Passenger* p = copy->GetComponent<Passenger>();
        p->SetAnimal(false);
        p->Initialise(B::PASSENGER_MOVE_ON_STATION);
        extra.emplace_back(p);
        names.push_back(copy->Name());
    }

    const Stop one = RunStop(train);
    ASSERT_GE(one.departed, 0) << "the train set off again";
    EXPECT_LT(one.departed - one.stopped, 40.0f);
    EXPECT_EQ(one.lowestCount, 0);
    EXPECT_EQ(Station::passengersBoarding, 0);
    EXPECT_FLOAT_EQ(log.First(kStop), one.stopped);
    const std::vector<std::string> walk = {k43 + "Can Try Boarding ", k43 + "Plan route towards train ",
                                           k43 + "Move towards train ", k43 + "Boarding Stairs ", k43 + "Board Train "};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(log.Of(name, k43), walk);
        // Walking from the frame the tail entered the trigger; aboard only once at rest.
        EXPECT_FLOAT_EQ(log.First(k43 + "Can Try Boarding " + name), one.stopped);
        EXPECT_GE(log.First(k43 + "Board Train " + name), one.rest);
    }
    int found = 0;
    for (const std::string& name : names) found += log.First(k40 + "found Seat " + name) >= one.rest ? 1 : 0;
    EXPECT_EQ(found, 4) << "as many as there are seats";
    EXPECT_LT(one.stopped, one.rest);

    // Four seated with a coin each before long; the other two stand where they wandered to.
    Carriage* carriage = train->_pCarriages()[0];
    ASSERT_TRUE(StepUntil([&] { return SeatedIn(carriage) == 4; }, 10));
    int sat = 0;
    for (const std::string& name : names) sat += log.First(k40 + "Take Seat " + name) >= one.rest ? 1 : 0;
    EXPECT_EQ(sat, 4);
    StepUntil([] { return false; }, 9);
    int standing = 0;
    for (const auto& ref : crowd) ref->GetBehaviour() == B::PASSENGER_MOVE_ON_TRAIN ? ++standing : 0;
    for (const auto& ref : extra) ref->GetBehaviour() == B::PASSENGER_MOVE_ON_TRAIN ? ++standing : 0;
    EXPECT_EQ(standing, 2);
    for (const auto& group : {crowd, extra})
        for (const auto& ref : group)
            if (ref->GetBehaviour() == B::PASSENGER_MOVE_ON_TRAIN) {
                EXPECT_EQ(ref->_pSeat(), nullptr);
                EXPECT_EQ(ref->_pRequiredService(), Passenger::EServiceState::NONE) << "asks for nothing";
                EXPECT_EQ(ref->_pNavMeshAgent()->Velocity().Magnitude(), 0.0f) << "stands";
            }
    int coins = 0;
    for (const Platform::Transform* c : train->GetTransform()->Children())
        if (c->GetSceneObject()->Name().rfind("Coin", 0) == 0) ++coins;
    EXPECT_GE(coins, 4);

    // The old station refilled 6 s after the departure; the next spawn takes it and its crowd.
    const auto refill = CrowdOf(first);
    EXPECT_EQ(refill.size(), 4u);
    const Platform::Ref<Station> old(first);
    GameManager::SpawnStation();
    RT().Step(kStep);
    RT().Step(kStep);
    EXPECT_FALSE(old);
    for (const auto& p : refill) EXPECT_FALSE(p) << "gone with its station";
    Station* second = GameManager::_pCurrentStation();
    ASSERT_NE(second, nullptr);
    const auto nextCrowd = CrowdOf(second);
    ASSERT_EQ(nextCrowd.size(), 4u);

    std::vector<Platform::Ref<Passenger>> riders;
    for (const auto& group : {crowd, extra})
        for (const auto& ref : group) riders.push_back(ref);
    // Every seat is given up at the stop, before a new passenger takes it.
    bool allEmptyAtRest = false;
    const Stop two = RunStop(train, 120, [&] {
        bool empty = true;
        for (Seat* seat : carriage->GetSceneObject()->GetComponentsInChildren<Seat>())
            empty = empty && seat->_pPassenger() == nullptr && seat->GetSceneObject()->CompareTag("SeatEmpty");
        allEmptyAtRest = empty;
    });
    EXPECT_TRUE(allEmptyAtRest);
    ASSERT_GE(two.departed, 0);
    EXPECT_LT(two.departed - two.stopped, 40.0f);
    EXPECT_EQ(two.lowestCount, 0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const float aisle = log.First(k45 + "Move towards alight point in train " + name);
        const float stairs = log.First(k45 + "Boarding Stairs " + name);
        const float off = log.First(k45 + "Leave Train " + name);
        const float jump = log.First("[Passenger]  OnBehaviourStart :: PASSENGER_JUMP_TO_STATION " + name);
        EXPECT_GE(aisle, two.stopped);
        EXPECT_LT(aisle, two.rest) << "the aisle point reached while coasting";
        EXPECT_GE(stairs, two.rest) << "the stairs only at rest";
        EXPECT_GE(off, stairs);
        EXPECT_GE(jump, two.shown) << "the jump once the stairs show";
    }
    for (const auto& p : nextCrowd) EXPECT_GE(log.First(k43 + "Board Train " + p->Name()), two.rest);
    // Riders gone 5 s after landing; the next crowd seated in the seats they left.
    StepUntil([] { return false; }, 8);
    for (const auto& r : riders) EXPECT_FALSE(r);
    EXPECT_EQ(SeatedIn(carriage), 4);
    for (const auto& p : nextCrowd) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetBehaviour(), B::PASSENGER_TAKE_A_SEAT);
    }
    EXPECT_EQ(Station::passengersBoarding, 0);
    for (const auto& l : log.lines) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST(PassengerStops, ACrowdThatCannotReachTheTrainGivesUpAndTheTrainSetsOff) {
    TimedLog log;
    Train* train = StartGame();
    ASSERT_NE(train, nullptr);
    // The lesson's station is replaced by the resume's as the train sets off.
    ASSERT_TRUE(StepUntil([] { return GameManager::_pGameState() == State::MOVE_TRAIN && GameManager::_pCurrentStation(); },
                          5));
    Station* shipped = GameManager::_pCurrentStation();
    // A station whose platform is not linked to the train's surface replaces the shipped one.
    const std::string assets = Platform::Paths::AssetsPath();
    Platform::Paths::SetAssetsPath(CARRIAGES_TEST_DATA);
    Platform::SceneObject* fixture = Platform::Resources::LoadTemplate("Stations/StationUnlinked");
    Platform::Paths::SetAssetsPath(assets);
    ASSERT_NE(fixture, nullptr);
    Station* station = Platform::Instantiate(fixture)->GetComponent<Station>();
    station->_passengerObj = shipped->_passengerObj;
    station->OnSpawn(train->GetTransform()->Position().z + 60, false);
    RT().Destroy(shipped->GetSceneObject());
    GameManager::_pCurrentStation(station);
    RT().Step(kStep);
    const auto crowd = CrowdOf(station);
    ASSERT_EQ(crowd.size(), 4u);

    // One counted passenger destroyed on its way gives its unit back.
    ASSERT_TRUE(StepUntil([] { return GameManager::_pGameState() == State::STATION; }, 60));
    RT().Step(kStep);
    EXPECT_EQ(Station::passengersBoarding, 4);
    const std::string gone = crowd[3]->Name();
    StepUntil([] { return false; }, 2);
    RT().Destroy(crowd[3]->GetSceneObject());
    RT().Step(kStep);
    EXPECT_EQ(Station::passengersBoarding, 3);

    const float stopped = log.First(kStop);
    const Stop s = RunStop(train, 60);
    ASSERT_GE(s.departed, 0) << "the train set off";
    EXPECT_GE(s.lowestCount, 0);
    EXPECT_EQ(Station::passengersBoarding, 0);
    EXPECT_GE(s.departed - stopped, 30.0f);
    EXPECT_LT(s.departed - stopped, 40.0f);
    for (int i = 0; i < 3; ++i) {
        const std::string name = crowd[static_cast<std::size_t>(i)]->Name();
        SCOPED_TRACE(name);
        EXPECT_FALSE(log.Times(k43 + "Path incomplete after 5 s, going on " + name).empty());
        const float gaveUp = log.First(k43 + "Gave up boarding after 30 s " + name);
        EXPECT_NEAR(gaveUp - stopped, 30.0f, 0.05f);
        EXPECT_FALSE(crowd[static_cast<std::size_t>(i)]->_pIsOnTrain()) << "never aboard";
        EXPECT_EQ(crowd[static_cast<std::size_t>(i)]->GetBehaviour(), B::PASSENGER_MOVE_ON_STATION);
    }
    EXPECT_TRUE(log.Times(k43 + "Gave up boarding after 30 s " + gone).empty());
}

// As the program runs it, for a player whose record holds two of the first carriage's seat tiles
// (all four are open from the start anyway): the first scene, then 90 s of fixed frames.
TEST(PassengerStops, AHeadlessRunWithTwoSeatsBoughtBoardsAndSeatsItsCrowdAndSetsOffAgain) {
    Platform::PlayerPrefs::SetString("uzenti_sd", R"({"_levelTileSaveData": [
        {"_saveKey": "T--8_8_CarriageStandard", "_isUnlocked": true, "_resources": [],
         "_blueprintType": 0, "_tileType": 0, "_spawnedFromBluePrint": false},
        {"_saveKey": "T-8_8_CarriageStandard", "_isUnlocked": true, "_resources": [],
         "_blueprintType": 0, "_tileType": 0, "_spawnedFromBluePrint": false}],
        "_playerCarryLimit": 2, "_trainCarriages": [0], "_carriageUnlockLevel": 1})");
    TimedLog log;
    Platform::Startup::RunBeforeFirstScene();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    RT().StepFrames(static_cast<int>(90 / kStep), kStep);

    Train* train = GameManager::_pTrain();
    ASSERT_NE(train, nullptr);
    Carriage* carriage = train->_pCarriages()[0];
    ASSERT_EQ(carriage->TotalSeats(), 4) << "the first carriage's four seats are open from the start";
    // Everyone who stepped aboard walked the whole way, found a seat and sat in it.
    std::vector<std::string> boarded;
    for (const auto& l : log.lines)
        if (l.text.rfind(k43 + "Board Train ", 0) == 0) boarded.push_back(l.text.substr((k43 + "Board Train ").size()));
    ASSERT_EQ(boarded.size(), 4u);
    const std::vector<std::string> walk = {k43 + "Can Try Boarding ", k43 + "Plan route towards train ",
                                           k43 + "Move towards train ", k43 + "Boarding Stairs ", k43 + "Board Train "};
    for (const std::string& name : boarded) {
        SCOPED_TRACE(name);
        EXPECT_EQ(log.Of(name, k43), walk);
        EXPECT_GE(log.First(k40 + "found Seat " + name), log.First(k43 + "Board Train " + name));
        EXPECT_GE(log.First(k40 + "Take Seat " + name), log.First(k40 + "found Seat " + name));
    }
    EXPECT_EQ(SeatedIn(carriage), 4);
    // Every stop ends within 40 s.
    const auto stops = log.Times(kStop);
    const auto departures = log.Times(kGo);
    ASSERT_FALSE(stops.empty());
    ASSERT_EQ(departures.size(), stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        EXPECT_GT(departures[i], stops[i]);
        EXPECT_LE(departures[i] - stops[i], 40.0f);
    }
    EXPECT_EQ(Station::passengersBoarding, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

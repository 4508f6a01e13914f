// Stations: crowds, spawning, the stop cycle, vegetation and roof, and the dormant branch.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/GameWorld.h"
#include "game/characters/Passenger.h"
#include "game/ftue/FtueController.h"
#include "game/train/Station.h"
#include "game/world/Tile.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "support/LogCapture.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using Type = Carriage::ECarriageType;
using State = GameManager::EGameState;

namespace {

// Builds a small world with a real train and real stations, steps it frame by frame, and reads
// back crowds, positions, tags, logs and saved counters. A test fills the saved carriage list
// first, because the train is built from it, then places or spawns a station and usually steps a
// frame so the crowd can appear. Crowd size follows the train's active seats, so one four-seat
// carriage means four passengers. Game state, the first-time flag and the count of completed stops
// are static, so tests set them directly and put several back at the end.
void Frames(int n) { RT().StepFrames(n, 1.0 / 60.0); }

// Hands out a reference to the live save list, so an assignment made before BuildTrain decides
// which carriages are built.
std::vector<Type>& Saved() { return GameManager::_pSaveData()->_data->_trainCarriages; }

// The game world with four-seat standard carriages, a passenger template and station templates.
struct StationWorld : Testing::GameWorld {
    SceneObject* passenger = nullptr;

    // Swaps the base world's standard carriage for a four-seat one, which must happen before
    // BuildTrain instantiates it. The current train entry is pointed at the first parameters
    // because the spawn tests append their station templates to that entry.
    StationWorld() {
        standard = MakeCarriage("CarriageStandard4", "CarriageStandard", Type::STANDARD, 4);
        gm->_standardCarriagePrefab.Reset(standard);
        passenger = Testing::Child(holder, "Passenger");
        passenger->AddComponent<Passenger>();
        GameManager::_currentTrainParams = gm->_trainParams[0];
    }

    // A station template under the inactive holder; its x tells the copies apart.
    SceneObject* StationTemplate(float xPos, bool withTrigger = false) {
        // The cast drops any fraction, so xPos -10 gives the name "Station-10".
        auto* o = Testing::Child(holder, "Station" + std::to_string(static_cast<int>(xPos)));
        if (withTrigger) {
            auto* box = o->AddComponent<Platform::BoxCollider>();
            // The box is 4 deep along z, so a 2-unit body waiting at z -20 is clear of it and
            // moving that body to z 0 makes it enter.
            box->SetSize({40, 10, 4});
            box->SetIsTrigger(true);
            o->AddComponent<Platform::RigidBody>()->SetIsKinematic(true);
        }
        auto* s = o->AddComponent<Station>();
        s->_xPos = xPos;
        s->_passengerObj.Reset(passenger);
        return o;
    }

    // Instantiates a live copy directly, without going through SpawnStation. Callers step at least
    // one frame before they read the crowd.
    Station* PlaceStation(float xPos = -10, bool withTrigger = false) {
        auto* copy = Platform::Instantiate(StationTemplate(xPos, withTrigger));
        return copy->GetComponent<Station>();
    }

    // Skips empty references, so an index here counts living passengers. The pointers are raw and
    // must not be used after a passenger is destroyed.
    std::vector<Passenger*> Crowd(Station* s) const {
        std::vector<Passenger*> out;
        for (const auto& p : s->_pPassengers())
            if (p) out.push_back(p.Get());
        return out;
    }
};

// Four carriages of four seats, less the one switched off, give 15 passengers. The test then
// reseeds the generator and replays its draws in the same order, so a draw added, dropped or moved
// in the crowd code shifts the later expected positions.
TEST(StationCrowd, OnePassengerPerActiveSeatPlacedFromTheSharedGenerator) {
    StationWorld world;
    Saved() = {Type::STANDARD, Type::STANDARD, Type::STANDARD, Type::STANDARD};
    Train* train = world.BuildTrain();
    // A seat on a locked tile is switched off and does not count.
    train->_pCarriages()[1]->GetSceneObject()->GetTransform()->Children().back()->GetSceneObject()->SetActive(false);
    // This number becomes the middle part of the passenger names, as in "Passenger_3_0".
    GameManager::_pSaveData()->_data->_stationStops = 3;
    // Seeded after the train is built, so that draws made while building it cannot shift the
    // sequence replayed below.
    Platform::Random::InitState(42);
    Station* station = world.PlaceStation();
    Frames(1);
    const auto crowd = world.Crowd(station);
    ASSERT_EQ(crowd.size(), 15u);

    Platform::Random::InitState(42);
    // The second carriage has three seats because its last one was switched off above. The index k
    // runs on across carriages, while s restarts and matches the number at the end of the name.
    const int seats[] = {4, 3, 4, 4};
    std::size_t k = 0;
    for (int j = 0; j < 4; ++j) {
        for (int s = 0; s < seats[j]; ++s, ++k) {
            // The passenger's model draws come first: four, and a fifth at or below the mean.
            float sum = 0;
            for (int d = 0; d < 4; ++d) sum += Platform::Random::Value();
            // The value is thrown away; the call just moves the generator on as the model choice
            // did.
            if (sum / 4.0f <= 0.5f) Platform::Random::Value();
            // Separate declarators are evaluated left to right, which fixes the draw order.
            // Calling the generator twice inside one expression would leave that order open.
            const float r1 = Platform::Random::Value(), r2 = Platform::Random::Value();
            const float r3 = Platform::Random::Value(), r4 = Platform::Random::Value();
            const Vector3 at = crowd[k]->GetTransform()->LocalPosition();
            EXPECT_EQ(crowd[k]->GetSceneObject()->Name(), "Passenger_3_" + std::to_string(s));
            EXPECT_EQ(crowd[k]->GetTransform()->Parent(), station->GetTransform());
            // With draws from 0 to 1 the bracket runs from 0 to 3, so x runs from 2 down to -4,
            // the bounds checked below.
            EXPECT_FLOAT_EQ(at.x, 2 - 2 * (2 * r3 + r4));
            EXPECT_FLOAT_EQ(at.y, 1.71f);
            EXPECT_FLOAT_EQ(at.z, std::min(182.0f, 45.0f * static_cast<float>(j) + 77 + 15 * (r1 + r2)));
            EXPECT_GE(at.x, -4.0f);
            EXPECT_LE(at.x, 2.0f);
            const float lo = 45.0f * static_cast<float>(j) + 77;
            // For the last carriage the lowest z is 45 x 3 + 77 = 212, already past the limit of
            // 182, so its passengers all stand at 182. The third starts at 167 and may be clamped
            // or not, which still satisfies both bounds.
            if (j < 3) {
                EXPECT_GE(at.z, lo);
                EXPECT_LE(at.z, lo + 30);
            } else {
                EXPECT_FLOAT_EQ(at.z, 182.0f) << "clamped";
            }
        }
    }
}

TEST(StationCrowd, BeforeTheFirstCompletedStopOnlyOneCrowd) {
    StationWorld world;
    world.BuildTrain();
    Station* station = world.PlaceStation();
    Frames(1);
    ASSERT_EQ(station->_pPassengers().size(), 4u);
    // With no stop completed since launch, a reset adds nobody. Once the counter is 1, the same
    // call adds four more to the four already waiting.
    station->ResetStation();
    EXPECT_EQ(station->_pPassengers().size(), 4u);
    Train::_trainStationsCompleteSinceLaunch = 1;
    station->ResetStation();
    EXPECT_EQ(station->_pPassengers().size(), 8u);
    Train::_trainStationsCompleteSinceLaunch = 0;
}

// --- spawning ------------------------------------------------------------------------------

float SpawnedX() { return GameManager::_pCurrentStation()->_xPos; }

// The x values 0 to 4 identify the templates. Five distinct values in five spawns prove that no
// template repeats within a pass.
TEST(StationSpawn, FiveTemplatesEachOncePerPassEachPassFresh) {
    StationWorld world;
    world.BuildTrain();
    world.gm->_stationDist = 100;
    for (int i = 0; i < 5; ++i)
        GameManager::_currentTrainParams->_stationPrefabs.emplace_back(world.StationTemplate(static_cast<float>(i)));
    // Two random orders of five could match by chance, so a fixed seed keeps the final inequality
    // repeatable.
    Platform::Random::InitState(7);
    std::vector<float> order;
    for (int i = 0; i < 10; ++i) {
        GameManager::SpawnStation();
        order.push_back(SpawnedX());
        EXPECT_FLOAT_EQ(GameManager::_pCurrentStation()->GetTransform()->Position().z, 100);
    }
    EXPECT_EQ(GameManager::_pStationSpawnCount(), 10);
    const std::set<float> first(order.begin(), order.begin() + 5), second(order.begin() + 5, order.end());
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(second.size(), 5u);
    EXPECT_NE(std::vector<float>(order.begin(), order.begin() + 5), std::vector<float>(order.begin() + 5, order.end()))
        << "a fresh order for the second pass";
}

TEST(StationSpawn, TheFtueTemplateAtStage0AndAnEmptyListKeepsTheCurrentStation) {
    StationWorld world;
    world.BuildTrain();
    world.gm->_stationssFtue.emplace_back(world.StationTemplate(33));
    // The distance list runs parallel to the station list. Entry 0 supplies z 55 while the
    // template's own _xPos supplies x 33, giving the position (33, 0, 55).
    world.gm->_stationDistsFtue.push_back(55);
    FtueController::_isFtueActive = true;
    GameManager::SpawnStation();
    ASSERT_NE(GameManager::_pCurrentStation(), nullptr);
    EXPECT_FLOAT_EQ(SpawnedX(), 33);
    EXPECT_EQ(GameManager::_pCurrentStation()->GetTransform()->Position(), Vector3(33, 0, 55));
    FtueController::_isFtueActive = false;

    Station* kept = GameManager::_pCurrentStation();
    Testing::LogCapture cap;
    // An empty list must leave everything as it was: the same station, the same place, no log line
    // and a spawn count still at 1.
    GameManager::SpawnStation();  // the train entry lists no stations
    EXPECT_EQ(GameManager::_pCurrentStation(), kept);
    EXPECT_FALSE(cap.HasExact(Platform::LogLevel::Info, "SpawnHaven: "));
    EXPECT_EQ(GameManager::_pStationSpawnCount(), 1);
    EXPECT_EQ(kept->GetTransform()->Position(), Vector3(33, 0, 55));
}

TEST(StationSpawn, ASecondSpawnLeavesOneStationWithoutTheFirstCrowdOrReset) {
    StationWorld world;
    world.BuildTrain();
    GameManager::_currentTrainParams->_stationPrefabs.emplace_back(world.StationTemplate(-10));
    Testing::LogCapture cap;
    GameManager::SpawnStation();
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "SpawnHaven: "));
    Frames(1);
    Station* first = GameManager::_pCurrentStation();
    // Without a completed stop a refill would add nobody, and the check for a cancelled refill
    // would pass for the wrong reason.
    Train::_trainStationsCompleteSinceLaunch = 1;
    GameManager::_OnGameStateChanged().Raise(State::MOVE_TRAIN);  // the first schedules its refill
    GameManager::SpawnStation();
    // Gives the replaced station time to go and the new one time to fill. Four passengers rather
    // than eight show that the first crowd went with its station.
    Frames(2);
    EXPECT_NE(GameManager::_pCurrentStation(), first);
    EXPECT_EQ(RT().FindObjectsOfType<Station>().size(), 1u);
    EXPECT_EQ(RT().FindObjectsOfType<Passenger>().size(), 4u);
    // Eight seconds outlasts the six-second refill delay, so a refill that survived its station
    // would show up as extra passengers.
    RT().StepFrames(8 * 60, 1.0 / 60.0);
    EXPECT_EQ(RT().FindObjectsOfType<Passenger>().size(), 4u) << "only the first had a refill pending";
    Train::_trainStationsCompleteSinceLaunch = 0;
}

// --- the stop cycle ------------------------------------------------------------------------

// A body tagged as given that enters the station's trigger.
SceneObject* Mover(const std::string& name, const std::string& tag, const Vector3& at) {
    auto* o = SceneObject::Create(name);
    o->SetTag(tag);
    // Placed before the collider and body are added, so the object does not first appear at the
    // origin, inside the trigger.
    o->GetTransform()->SetPosition(at);
    o->AddComponent<Platform::BoxCollider>()->SetSize({2, 2, 2});
    o->AddComponent<Platform::RigidBody>()->SetIsKinematic(true);
    return o;
}

TEST(StationStop, OnlyTheTailInMoveTrainStopsOncePerDeparture) {
    StationWorld world;
    world.BuildTrain();
    // Written straight to the field, so no state change is raised and the station's listeners do
    // not run.
    GameManager::_gameState = State::MOVE_TRAIN;
    Station* station = world.PlaceStation(0, true);
    Frames(1);
    Testing::LogCapture cap;
    auto* engine = Mover("Engine", "TrainFront", {0, 0, -20});
    auto* tail = Mover("Tail", "TrainBack", {0, 0, -20});
    // The engine crosses first to show that its entry is logged but neither stops the train nor
    // changes the state.
    engine->GetTransform()->SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Station]  triggerEnter:Engine"));
    EXPECT_EQ(GameManager::_pGameState(), State::MOVE_TRAIN);
    EXPECT_FALSE(station->_pTrainArriving());

    tail->GetTransform()->SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[Station]  triggerEnter:Tail"));
    EXPECT_TRUE(station->_pTrainArriving());
    EXPECT_EQ(GameManager::_pSaveData()->_data->_stationStops, 1);
    EXPECT_EQ(GameManager::_pGameState(), State::STATION);

    // Back in MOVE_TRAIN before the re-arm: the tail entering again is ignored.
    GameManager::_gameState = State::MOVE_TRAIN;
    // Leaving and coming back produces a second enter event. The stop count must stay at 1 because
    // no departure was announced in between.
    tail->GetTransform()->SetPosition({0, 0, -20});
    Frames(2);
    tail->GetTransform()->SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_EQ(GameManager::_pSaveData()->_data->_stationStops, 1);
}

TEST(StationStop, EachDepartureBringsACrowdSixSecondsOnAfterTheFirstStop) {
    StationWorld world;
    world.BuildTrain();
    Station* station = world.PlaceStation();
    Frames(1);
    ASSERT_EQ(station->_pPassengers().size(), 4u);
    Train::_trainStationsCompleteSinceLaunch = 1;
    GameManager::_OnGameStateChanged().Raise(State::MOVE_TRAIN);
    RT().StepFrames(5 * 60, 1.0 / 60.0);
    EXPECT_EQ(station->_pPassengers().size(), 4u);
    // This makes 362 frames in all, about 6.03 s, just past the delay that had not yet run out at
    // 5 s.
    RT().StepFrames(60 + 2, 1.0 / 60.0);
    EXPECT_EQ(station->_pPassengers().size(), 8u);
    GameManager::_OnGameStateChanged().Raise(State::STATION);
    // Seven seconds is longer than the refill delay, so a refill wrongly scheduled by STATION
    // would have arrived by now.
    RT().StepFrames(7 * 60, 1.0 / 60.0);
    EXPECT_EQ(station->_pPassengers().size(), 8u) << "other states schedule nothing";
    Train::_trainStationsCompleteSinceLaunch = 0;
}

TEST(StationScenery, RoofByCameraYawAndVegetationOnlyInTheFirstTwoSeconds) {
    StationWorld world;
    world.BuildTrain();
    auto* cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Platform::Camera>();
    Station* station = world.PlaceStation(0, true);
    auto* roof = SceneObject::Create("Roof");
    station->_hideableRoofObj.Reset(roof);
    const struct {
        // The pair 265.9 and 266.0 pins the edge: the roof is already hidden at exactly 266. The
        // other two values probe well away from it on both sides.
        float yaw;
        bool shown;
    } yaws[] = {{265.9f, true}, {266.0f, false}, {10.0f, true}, {300.0f, false}};
    for (const auto& y : yaws) {
        cam->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, y.yaw, 0));
        Frames(2);
        EXPECT_EQ(roof->ActiveSelf(), y.shown) << y.yaw;
    }

    // The yaw checks used just eight frames, about 0.13 s, so this plant still enters within the
    // first two seconds.
    auto* early = Mover("Bush", GlobalDefines::TAG_VEGETATION, {0, 0, 0});
    Frames(2);
    EXPECT_FALSE(early->ActiveSelf());
    EXPECT_FALSE(station->_pHiddenVegetation().empty());
    RT().StepFrames(2 * 60, 1.0 / 60.0);
    auto* late = Mover("Tree", GlobalDefines::TAG_VEGETATION, {0, 0, 0});
    Frames(3);
    EXPECT_TRUE(late->ActiveSelf()) << "a plant entering after 2 s stays";
}

TEST(StationQueries, NavMaskLeaveAndPickups) {
    StationWorld world;
    world.BuildTrain();
    Station* bare = world.PlaceStation();
    // A station without a navigation surface falls back to mask 1, the bit of area 0. The surface
    // with area 4 further down gives 1 << 4, which is 16.
    EXPECT_EQ(bare->GetNavMeshLayerMask(), 1);
    Frames(1);
    Passenger* first = world.Crowd(bare).front();
    bare->PassengerLeaveStation(first);
    EXPECT_EQ(bare->_pPassengers().size(), 3u);
    // Leaving twice must be harmless: the second call finds the passenger already gone and the
    // count stays at 3.
    bare->PassengerLeaveStation(first);
    EXPECT_EQ(bare->_pPassengers().size(), 3u);
    EXPECT_TRUE(bare->_pIsAllResourcesCollected());

    auto* tmpl = world.StationTemplate(5);
    tmpl->AddComponent<Platform::NavigationSurface>()->SetDefaultArea(4);
    Station* withSurface = Platform::Instantiate(tmpl)->GetComponent<Station>();
    EXPECT_EQ(withSurface->GetNavMeshLayerMask(), 1 << 4);
}

// --- dormant -------------------------------------------------------------------------------

TEST(StationDormant, DestroyedStationGoesSixtyBehindThePlayerAndTileQueries) {
    StationWorld world;
    world.BuildTrain();
    Station* station = world.PlaceStation();
    Frames(1);
    // A Passenger stands in as the player, since the station needs just a position to measure
    // from.
    auto* player = SceneObject::Create("Player")->AddComponent<Passenger>();
    GameManager::_player.Reset(player);
    station->OnDestroyed();
    EXPECT_EQ(station->_pState(), Station::EState::DESTROYED);
    player->GetTransform()->SetPosition({0, 0, 59});
    // The reference turns false once the station is destroyed, which a raw pointer could not show.
    // At z 59 the station stays, and at 61 it goes.
    Platform::Ref<Station> ref(station);
    Frames(2);
    EXPECT_TRUE(ref);
    player->GetTransform()->SetPosition({0, 0, 61});
    Frames(2);
    EXPECT_FALSE(ref);

    Station* other = world.PlaceStation();
    std::vector<Tile*> tiles;
    const Vector3 at[] = {{0, 0, 0}, {0, 0, 8}, {8, 0, 0}, {0, 0, -8}, {-8, 0, 0}};
    for (const Vector3& p : at) {
        auto* t = Testing::Child(other->GetSceneObject(), "T")->AddComponent<Tile>();
        t->GetTransform()->SetLocalPosition(p);
        tiles.push_back(t);
    }
    Frames(1);
    // The point is about 1.4 from the tile at x 8 and about 7.1 from the centre tile.
    EXPECT_EQ(other->GetNearestTile({7, 0, 1}), tiles[2]);
    // Vectors compare element by element, so the order of the neighbours is checked as well: +z,
    // +x, -z, -x.
    EXPECT_EQ(other->GetTileNeighbours(tiles[0]), (std::vector<Tile*>{tiles[1], tiles[2], tiles[3], tiles[4]}));
    other->RemovePassengers();
    EXPECT_TRUE(other->_pPassengers().empty());
    EXPECT_EQ(other->_pState(), Station::EState::ROB);
}

}  // namespace

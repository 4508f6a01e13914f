// The shipped game content end to end: the first run's stop at the first station, the player
// on the shipped carriages and the shipped station templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "game/characters/Player.h"
#include "game/train/Carriage.h"
#include "game/train/Seat.h"
#include "game/train/Station.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/Tile.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/input/Joystick.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "support/TimedLog.h"

using Platform::LogLevel;
using Platform::Vector3;
using Testing::RT;
using Testing::TimedLog;
using B = BehaviourBase::EBehaviour;

namespace {

constexpr double kStep = 1.0 / 60.0;

// As the program runs it: the start-up before the first scene, the first scene, 3600 fixed
// frames, then the quit that saves. Nobody takes the lesson's wood, so it runs throughout.
TEST(GameSceneRun, TheFirstRunStopsAtItsFirstStationAndSetsOffAgain) {
    TimedLog log;
    Platform::Startup::RunBeforeFirstScene();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    for (int i = 0; i < 3600; ++i) RT().Step(kStep);

    const auto resumed = log.Times("[GameManager] SwitchGameState: NULL --> RESUME_LEVEL");
    const auto spawned = log.Times("SpawnHaven: ");
    const auto tail = log.Times("[Station]  triggerEnter:Tail");
    const auto stops = log.Times("[GameManager] SwitchGameState: MOVE_TRAIN --> STATION");
    const auto departures = log.Times("[GameManager] SwitchGameState: STATION --> MOVE_TRAIN");
    ASSERT_EQ(resumed.size(), 1u);
    // The lesson spawns one when it starts, the resume another that replaces it.
    ASSERT_EQ(spawned.size(), 2u);
    ASSERT_FALSE(tail.empty());
    ASSERT_FALSE(stops.empty());
    ASSERT_EQ(departures.size(), stops.size());
    EXPECT_GT(tail[0], spawned[1]);
    EXPECT_FLOAT_EQ(stops[0], tail[0]) << "the tail's entry stops the train in that step";
    EXPECT_LT(tail[0] - resumed[0], 40.0f) << "the first station within 40 s of play";
    for (std::size_t i = 0; i < stops.size(); ++i) EXPECT_GT(departures[i], stops[i]);

    // The player stands on the train, walking, its agent on the train's area.
    auto* player = dynamic_cast<Player*>(GameManager::_pPlayer());
    ASSERT_NE(player, nullptr);
    Train* train = GameManager::_pTrain();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(player->GetTransform()->Parent(), train->GetTransform());
    EXPECT_EQ(player->GetBehaviour(), B::PLAYER_MOVE_ON_TRAIN);
    ASSERT_NE(player->_pNavMeshAgent(), nullptr);
    EXPECT_TRUE(player->_pNavMeshAgent()->IsOnNavMesh());
    ASSERT_NE(player->_pTileUnderFoot(), nullptr);
    EXPECT_EQ(player->_pTileUnderFoot()->_pId(), "STD_00_1") << "the aisle, beside the lesson's tile";
    Station* station = GameManager::_pCurrentStation();
    ASSERT_NE(station, nullptr);
    EXPECT_FLOAT_EQ(station->GetTransform()->Position().x, station->_xPos);
    EXPECT_LT(station->GetTransform()->Position().x, -12.0f) << "beside the track";

    RT().Quit();
    Platform::PlayerPrefs::Reopen();
    const auto record = nlohmann::json::parse(Platform::PlayerPrefs::GetString("uzenti_sd"));
    EXPECT_EQ(record["_stationStops"], static_cast<int>(stops.size()));
    EXPECT_EQ(record["_playerCarryLimit"], 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The game scene loaded and its start-up run; the player walking.
Player* StartGame() {
    if (!Platform::SceneManager::LoadScene("Game")) return nullptr;
    RT().StepFrames(2, kStep);
    return dynamic_cast<Player*>(GameManager::_pPlayer());
}

TEST(GameSceneRun, ThePlayerJumpsToTheNextCarriageButNotOffTheTrainsEnds) {
    Testing::LogCapture cap;
    Player* player = StartGame();
    ASSERT_NE(player, nullptr);
    Train* train = GameManager::_pTrain();
    train->OnPurchasedCarriage(Carriage::ECarriageType::STANDARD, false);
    ASSERT_EQ(train->_pCarriageCount(), 2);
    EXPECT_EQ(player->GetSceneObject()->Tag(), "Player");
    auto* stick = Platform::Joystick::Find(GameManager::JOYSTICK_NAME);
    ASSERT_NE(stick, nullptr) << "the shipped on-screen stick";

    // Up the aisle: one hop across to the second carriage, then stopped by the engine end.
    stick->SetAxes(Platform::Vector2(0, 1));
    std::vector<B> seen;
    float reached = 0;
    for (int i = 0; i < 60 * 14; ++i) {
        RT().Step(kStep);
        if (seen.empty() || seen.back() != player->GetBehaviour()) seen.push_back(player->GetBehaviour());
        reached = std::max(reached, player->_pLocalPosition().z);
    }
    const std::vector<B> hopped = {B::PLAYER_MOVE_ON_TRAIN, B::JUMP_TO_TRAIN, B::PLAYER_MOVE_ON_TRAIN};
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::equal(hopped.begin(), hopped.end(), seen.begin()));
    EXPECT_GT(reached, 90.0f) << "on the second carriage's far end";
    EXPECT_LT(reached, 96.0f);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "UpdateCheckForTrain:CarriageEndFront"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning,
                             "[GameManager]  GetValidPositionOnNavMesh - Unable to find a valid position on NavMesh"));
    EXPECT_EQ(player->GetBehaviour(), B::PLAYER_MOVE_ON_TRAIN);
    EXPECT_TRUE(player->_pNavMeshAgent()->IsOnNavMesh());

    // Back down: a hop back to the first carriage, and none off its back.
    stick->SetAxes(Platform::Vector2(0, -1));
    float lowest = reached;
    for (int i = 0; i < 60 * 14; ++i) {
        RT().Step(kStep);
        lowest = std::min(lowest, player->_pLocalPosition().z);
    }
    EXPECT_LT(lowest, 2.0f);
    EXPECT_GE(lowest, 0.0f) << "never off the train";
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "UpdateCheckForTrain:CarriageEndBack"));
    EXPECT_TRUE(player->_pNavMeshAgent()->IsOnNavMesh());
    // The animator knows every parameter the player sets.
    EXPECT_FALSE(cap.Has(LogLevel::Warning, "[Animator]"));
    for (const auto& e : cap.entries) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST(GameSceneRun, TheStationTemplatesStandBesideTheTrackWithRoomForTheirCrowds) {
    Player* player = StartGame();
    ASSERT_NE(player, nullptr);
    GameManager* gm = GameManager::_pInstance();
    std::vector<Platform::SceneObject*> templates;
    for (const auto& entry : gm->_trainParams) {
        ASSERT_EQ(entry._stationPrefabs.size(), 2u);
        for (const auto& t : entry._stationPrefabs) templates.push_back(t.Get());
    }
    ASSERT_EQ(gm->_stationssFtue.size(), gm->_stationDistsFtue.size());
    for (const auto& t : gm->_stationssFtue) templates.push_back(t.Get());
    EXPECT_GT(gm->_stationDist, 24.0f) << "ahead of the train's tail";

    float z = 400;
    for (Platform::SceneObject* tmpl : templates) {
        ASSERT_NE(tmpl, nullptr);
        SCOPED_TRACE(tmpl->Name());
        Station* s = Platform::Instantiate(tmpl)->GetComponent<Station>();
        ASSERT_NE(s, nullptr);
        s->OnSpawn(z, false);
        RT().Step(kStep);
        const int mask = s->GetNavMeshLayerMask();
        EXPECT_NE(mask, GameManager::GetTrainNavMeshLayerMask()) << "an area of its own";
        EXPECT_NE(s->_hideableRoofObj.Get(), nullptr);
        ASSERT_EQ(s->_rigidBodies.size(), 1u);
        EXPECT_TRUE(s->_rigidBodies[0]->IsKinematic());
        EXPECT_NE(s->_passengerObj.Get(), nullptr);
        const float x = s->_xPos;
        Vector3 found;
        // Every crowd spot within the passenger agent's reach (its height, 2.2), the walk towards
        // the train and the boarding side of the train's stairs (x -8) on the platform, a little
        // below the carriage floor; the alighting side (x 9) on the other.
        for (const Vector3& local : {Vector3(-4, 1.71f, 77), Vector3(2, 1.71f, 77), Vector3(-4, 1.71f, 182),
                                     Vector3(2, 1.71f, 182), Vector3(-16, 1, 82)})
            EXPECT_TRUE(Platform::Navigation::SampleNearest(Vector3(x, 0, z) + local, 2.2f, mask, found))
                << local.x << "," << local.z;
        for (float zz : {z + 20, z + 100})
            for (float stairsX : {-8.0f - 4.0f, 9.0f + 5.0f})
                EXPECT_TRUE(Platform::Navigation::SampleNearest(Vector3(stairsX, 0, zz), 1.0f, mask, found)) << stairsX;
        // The stop trigger reaches across the track at the station's z.
        Platform::RayHit hit;
        ASSERT_TRUE(Platform::Physics::CastRay(Vector3(0, 2, z - 10), Vector3::Forward(), hit, 20.0f));
        EXPECT_EQ(hit.collider->GetSceneObject(), s->GetSceneObject());
        EXPECT_TRUE(hit.collider->IsTrigger());
        EXPECT_NEAR(hit.point.z, z - 1, 0.01f);
        // Facing the platform from the aisle, nothing can be bought.
        EXPECT_TRUE(Platform::Physics::CastRay(Vector3(0, 0.25f, z + 50), -Vector3::Right(), 17.0f,
                                               Player::BLOCK_PURCHASE_LAYER_MASK, true));
        EXPECT_FALSE(Platform::Physics::CastRay(Vector3(0, 0.25f, z + 50), Vector3::Forward(), 17.0f,
                                                Player::BLOCK_PURCHASE_LAYER_MASK, true));
        z += 1000;
    }
}

TEST(GameSceneRun, AStationRaisesItsCrowdFromTheShippedPassengerTemplate) {
    Testing::LogCapture cap;
    ASSERT_NE(StartGame(), nullptr);
    Carriage* carriage = GameManager::_pTrain()->_pCarriages()[0];
    for (Tile* t : carriage->GetSceneObject()->GetComponentsInChildren<Tile>())
        if (t->_unlocked && t->_unlocked->GetComponentInChildren<Seat>(true)) t->Unlock(false);
    const int seats = carriage->TotalSeats();
    ASSERT_GT(seats, 0);
    Train::_trainStationsCompleteSinceLaunch = 1;
    Station* s = Platform::Instantiate(GameManager::_pInstance()->_trainParams[0]._stationPrefabs[0].Get())
                     ->GetComponent<Station>();
    s->OnSpawn(300, false);
    RT().Step(kStep);
    ASSERT_EQ(static_cast<int>(s->_pPassengers().size()), seats);
    for (const auto& p : s->_pPassengers()) {
        EXPECT_EQ(p->GetSceneObject()->Tag(), "Passenger");
        EXPECT_EQ(p->GetTransform()->Parent(), s->GetTransform());
        Vector3 found;
        EXPECT_TRUE(Platform::Navigation::SampleNearest(p->_pPosition(), 1.0f, s->GetNavMeshLayerMask(), found));
    }
    for (const auto& e : cap.entries)
        EXPECT_NE(e.level, LogLevel::Warning) << e.text;
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

}  // namespace

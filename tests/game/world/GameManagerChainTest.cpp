// The game manager's start-up chain, game states and progression keys.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "diagnostics/DebugFPSDisplay.h"
#include "game/GameWorld.h"
#include "game/train/Train.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Time.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderSettings.h"
#include "platform/input/Joystick.h"
#include "platform/prefs/PlayerPrefs.h"
#include "startup/AppOpenCloseTestSupport.h"
#include "support/LogCapture.h"

using Testing::RT;
using VeltoEngine::SaveData::SaveDataFacade;
using State = GameManager::EGameState;

namespace {

// Runs the game manager's start-up chain in a test world and checks the states, log lines, events
// and saved keys that it leaves. Started subscribes to the events in its constructor; Start then
// activates the world and steps one frame, in which the chain finishes. A test that needs an
// unusual start changes the save data or the world before it calls Start. Progress is kept in
// static GameManager fields, so the tests read and set it there, and some of them save or change
// level with the instance cleared.
constexpr double kFrame = 1.0 / 60.0;

// Everything a start is seen to do: the events with their game time and what the manager's
// job reported when `_OnInitialised` was raised.
struct Started {
    // Members are built in the order they are declared, so the capture misses what the world logs
    // while it is built and catches everything from Start on.
    Testing::GameWorld world;
    Testing::LogCapture cap;
    std::vector<std::pair<State, double>> heard;
    // Starts with a value other than FINISHED, so that FINISHED later proves the job was complete
    // when the event was raised.
    InitialisationState stateAtInitialised = InitialisationState::WAITING_TO_START;
    int initialisedRaised = 0;
    double startedAt = -1;

    // Two entries are the fewest with which index 1, where a new player starts, is in range for
    // trains and biomes.
    explicit Started(int trainEntries = 2, int biomeEntries = 2) : world(true, trainEntries, biomeEntries) {
        // Both handlers capture this, so a Started has to stay where it was built and outlive the
        // events it listens to.
        GameManager::_OnGameStateChanged() += [this](State s) {
            heard.emplace_back(s, Platform::Time::GameTimeAsDouble() - startedAt);
        };
        GameManager::_OnInitialised() += [this] {
            ++initialisedRaised;
            stateAtInitialised = GameManager::_instance->_pInitialisationState();
        };
    }
    // The job starts in this frame.
    void Start() {
        world.Activate();
        RT().Step(kFrame);
        // Taken after the frame that ran the chain, so the times in heard count from the end of
        // the start and not from the creation of the world.
        startedAt = Platform::Time::GameTimeAsDouble();
    }
};

Platform::Camera* MainCamera() {
    auto* o = Platform::SceneObject::Create("Main Camera");
    o->SetTag("MainCamera");
    return o->AddComponent<Platform::Camera>();
}

TEST(GameManagerChain, ANewPlayerStartsAtStageZeroInBiomeAndTrainOne) {
    // Has to exist before Start, since the biome colour is applied to the camera during the chain.
    Platform::Camera* camera = MainCamera();
    Started s;
    s.Start();
    EXPECT_EQ(s.world.gm->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_EQ(s.stateAtInitialised, InitialisationState::FINISHED);
    EXPECT_EQ(s.initialisedRaised, 1);
    EXPECT_TRUE(GameManager::_pIsInitialised());
    EXPECT_EQ(GameManager::_pInstance(), s.world.gm);
    EXPECT_EQ(GameManager::GetStage(), 0);
    EXPECT_EQ(GameManager::GetBiomeIndex(), 1);
    EXPECT_EQ(GameManager::_p_CurrentTrainIndex(), 1);
    // List position and index are different things: position 0 of the order {1} holds index 1, for
    // the biome and for the train.
    EXPECT_EQ(GameManager::_currentBiomeInListIndex, 0);
    EXPECT_EQ(GameManager::_currentTrainInListIndex, 0);
    EXPECT_EQ(GameManager::_shuffledIndexesBiomes, std::vector<int>{1});
    EXPECT_EQ(GameManager::_shuffledIndexesTrains, std::vector<int>{1});
    // The start leaves the manager in this state, but no listener hears of it; the next test
    // depends on that.
    EXPECT_EQ(GameManager::_pGameState(), State::RESUME_LEVEL);

    for (const char* line : {"[GameManager]  startInitialising", "[GameManager]  build indexes",
                             "[GameManager]  LOAD BIOME INDEX 1 = 1", "[GameManager]  LOAD RAFT INDEX 1 = 1",
                             "_trainParams:2 _currentTrainIndex:1", "Train::Initialise",
                             "[GameManager]  Initialise ALL tiles, bypass HomeBase Tiles:false",
                             "[GameManager] SwitchGameState: NULL --> RESUME_LEVEL", "[GameManager]  RESUME LEVEL: 0",
                             "[GameManager]  RESUME BIOME: 1", "[GameManager]  RESUME RAFT: 1"})
        EXPECT_TRUE(s.cap.HasExact(Platform::LogLevel::Info, line)) << line;

    Train* train = GameManager::_pTrain();
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->GetSceneObject()->Name(), "Train");
    EXPECT_EQ(train->_pCarriageCount(), 1);
    EXPECT_FALSE(train->_initialResources->ActiveSelf());  // hidden on resume
    EXPECT_FALSE(s.world.gm->_ftueArrow->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(s.cap.Count(Platform::LogLevel::Error), 0u);
    // The fog and the camera take the current biome's colour.
    const Platform::Color fog = s.world.gm->_biomeParams[1]._fogColour;
    EXPECT_EQ(Platform::RenderSettings::FogColor(), fog);
    EXPECT_EQ(camera->BackgroundColor(), fog);
    EXPECT_EQ(camera->GetClearFlags(), Platform::Camera::ClearFlags::SolidColor);
}

TEST(GameManagerChain, ListenersHearMoveTrainTwiceAndNeverResumeLevel) {
    Started s;
    s.Start();
    Train* train = GameManager::_pTrain();
    // One frame short of the first event: 2.25 seconds are 135 frames at 60 per second.
    RT().StepFrames(134, kFrame);  // 2.233 s
    EXPECT_TRUE(s.heard.empty());
    EXPECT_EQ(GameManager::_pGameState(), State::RESUME_LEVEL);
    RT().StepFrames(200, kFrame);  // to 5.57 s
    ASSERT_EQ(s.heard.size(), 2u);
    EXPECT_EQ(s.heard[0].first, State::MOVE_TRAIN);
    // Events are raised on whole frames, so one and a half frames are allowed. The second time,
    // 3.375 seconds, is 202.5 frames and falls on the 203rd.
    EXPECT_NEAR(s.heard[0].second, 2.25, 1.5 * kFrame);
    // The same state is heard twice in a row, so a listener to this event must be able to take
    // MOVE_TRAIN a second time.
    EXPECT_EQ(s.heard[1].first, State::MOVE_TRAIN);
    EXPECT_NEAR(s.heard[1].second, 3.375, 1.5 * kFrame);
    EXPECT_TRUE(train->_pIsMoving());
    EXPECT_TRUE(s.cap.HasExact(Platform::LogLevel::Info, "[GameManager] SwitchGameState: RESUME_LEVEL --> MOVE_TRAIN"));
    EXPECT_EQ(s.cap.Count(Platform::LogLevel::Error), 0u);
}

TEST(GameManagerChain, TheCurrentStateRequestedAgainIsIgnoredSilently) {
    Started s;
    s.Start();
    // A capture of its own, opened after the start, keeps the start's switch lines out of the
    // checks.
    Testing::LogCapture cap;
    GameManager::SwitchGameState(State::RESUME_LEVEL);
    // About 6.7 seconds, long enough for both start events to arrive. A repeated request that was
    // not ignored would have added to them.
    RT().StepFrames(400, kFrame);
    EXPECT_FALSE(cap.Has(Platform::LogLevel::Info, "SwitchGameState: RESUME_LEVEL --> RESUME_LEVEL"));
    EXPECT_EQ(s.heard.size(), 2u);  // only the start's two
    cap.entries.clear();
    // The manager has moved to MOVE_TRAIN by now, so this again asks for the current state.
    GameManager::SwitchGameState(State::MOVE_TRAIN);
    EXPECT_FALSE(cap.Has(Platform::LogLevel::Info, "SwitchGameState"));
    EXPECT_EQ(s.heard.size(), 2u);
}

TEST(GameManagerChain, FewerThanTwoBiomesMeansBiomeZeroWithAnError) {
    // With one biome only index 0 exists, so a new player's index 1 falls back to 0, no order is
    // kept, and the biome parameters are still found.
    Started s(2, 1);
    s.Start();
    EXPECT_TRUE(s.cap.HasExact(Platform::LogLevel::Error, "[GameManager]  currentIndexBiome out of range! Setting to 0"));
    EXPECT_EQ(GameManager::GetBiomeIndex(), 0);
    ASSERT_NE(GameManager::_pCurrentBiomeParams(), nullptr);
    EXPECT_TRUE(GameManager::_shuffledIndexesBiomes.empty());
}

TEST(GameManagerChain, TheChainFinishesWithoutDisplayBiomesOrAValidStoredTrain) {
    // Stored before the start so that the chain loads it. Index 7 does not exist among two trains
    // and falls back to 0, and a train is still made.
    SaveDataFacade::SetInt("sk_crft", 7);
    Started s(2, 0);
    s.Start();
    EXPECT_EQ(s.world.gm->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(s.cap.Has(Platform::LogLevel::Warning, "no frame-rate display"));
    EXPECT_TRUE(s.cap.HasExact(Platform::LogLevel::Error, "[GameManager]  biomeParams missing!"));
    EXPECT_TRUE(s.cap.HasExact(Platform::LogLevel::Error, "[GameManager]  currentIndexTrain out of range! Setting to 0"));
    // With no biomes at all there is no entry to fall back to, so callers must expect null here,
    // unlike with a single biome.
    EXPECT_EQ(GameManager::_pCurrentBiomeParams(), nullptr);
    EXPECT_NE(GameManager::_pTrain(), nullptr);
    EXPECT_EQ(GameManager::_p_CurrentTrainIndex(), 0);
}

TEST(GameManagerChain, TheFrameRateDisplayBelowTheManagerFollowsTheSetting) {
    Started s;
    auto* display = Platform::SceneObject::Create("FPS");
    // The display is looked for below the manager, so it has to be in place before Start or the
    // warning of the test above would appear.
    display->GetTransform()->SetParent(s.world.gm->GetTransform(), false);
    display->AddComponent<DebugFPSDisplay>();
    // Set before the chain applies it. A new object is active, so finding it inactive shows that
    // the setting was followed.
    GameManager::_pSaveData()->_data->_showFPS = false;
    s.Start();
    EXPECT_EQ(GameManager::_debugFPSObj.Get(), display);
    EXPECT_FALSE(display->ActiveSelf());
    EXPECT_FALSE(s.cap.Has(Platform::LogLevel::Warning, "no frame-rate display"));
}

TEST(GameManagerChain, AMissingArrowIsLogged) {
    Started s;
    s.world.gm->_ftueArrow.Reset();
    s.Start();
    EXPECT_TRUE(s.cap.HasExact(Platform::LogLevel::Error, "_directionArrow not found in InitialisePlayer:"));
}

TEST(GameManagerChain, NoTrainEntriesTakesTheMissingTemplateRoad) {
    Started s(0, 2);
    s.Start();
    EXPECT_TRUE(s.cap.HasExact(Platform::LogLevel::Error, "[GameManager]  raft prefab not found"));
    EXPECT_EQ(GameManager::_pTrain(), nullptr);
    // The job still finishes without a train, so nothing that waits for the manager is held up.
    EXPECT_EQ(s.world.gm->_pInitialisationState(), InitialisationState::FINISHED);
}

TEST(GameManagerChain, LowFidelityRunsAtFiveEighthsComputedOncePerRun) {
    // Set before the start because the reduced size is computed from it: 1080 x 5 / 8 is 675 and
    // 2340 x 5 / 8 is 1462.5.
    Platform::Screen::SetResolution(1080, 2340);
    Started s;
    s.Start();
    EXPECT_EQ(Platform::Screen::Width(), 675);
    EXPECT_EQ(Platform::Screen::Height(), 1462);  // 1462.5 goes to the even neighbour
    // A second start in the same run keeps the first size.
    RT().Destroy(GameManager::_pInstance()->GetSceneObject());
    RT().Step(kFrame);
    // Clears the handle to the destroyed manager so that the second one can take its place.
    GameManager::_instance.Reset();
    // As a level change leaves them.
    GameManager::_gameState = State::LOAD_CURRENT_LEVEL;
    // Both static fields survive the first manager. Left at RESUME_LEVEL, the state would make the
    // new chain's switch to RESUME_LEVEL a repeat, which is ignored.
    GameManager::_isInitialised = false;
    Testing::GameWorld again(true);
    again.Activate();
    RT().Step(kFrame);
    EXPECT_EQ(again.gm->_pInitialisationState(), InitialisationState::FINISHED);
    // Scaling the reduced height a second time would give about 914.
    EXPECT_EQ(Platform::Screen::Height(), 1462);
    EXPECT_EQ(GameManager::screenWidth, 675);
}

TEST(GameManagerKeys, SaveWritesTheOrdersOnlyAtListPositionZero) {
    GameManager::_shuffledIndexesTrains = {3, 4};
    GameManager::_shuffledIndexesBiomes = {5, 6};
    struct Case {
        int trainPos, biomePos;
        bool plr, plb;
    };
    // The four combinations of zero and non-zero positions show that trains and biomes are decided
    // separately.
    for (const Case c : {Case{0, 0, true, true}, Case{1, 0, false, true}, Case{0, 1, true, false}, Case{1, 1, false, false}}) {
        // Removes what the previous case wrote, since a leftover key would look like a write of
        // this one.
        for (const char* k : {"sk_plr0", "sk_plr1", "sk_plb0", "sk_plb1"}) SaveDataFacade::DeleteKey(k);
        GameManager::_currentTrainInListIndex = c.trainPos;
        GameManager::_currentBiomeInListIndex = c.biomePos;
        GameManager::Save();
        EXPECT_EQ(SaveDataFacade::HasKey("sk_plr1"), c.plr) << c.trainPos << c.biomePos;
        EXPECT_EQ(SaveDataFacade::HasKey("sk_plb1"), c.plb) << c.trainPos << c.biomePos;
        if (c.plr) {
            // The key ends with the place in the order: place 1 of {3, 4} is 4, and place 0 of {5,
            // 6} below is 5.
            EXPECT_EQ(SaveDataFacade::GetInt("sk_plr1", 0), 4);
        }
        if (c.plb) {
            EXPECT_EQ(SaveDataFacade::GetInt("sk_plb0", 0), 5);
        }
        // Unlike the orders, the two positions are written in all four cases.
        EXPECT_EQ(SaveDataFacade::GetInt("sk_crfti", -1), c.trainPos);
        EXPECT_EQ(SaveDataFacade::GetInt("sk_cbi", -1), c.biomePos);
    }
    EXPECT_TRUE(SaveDataFacade::HasKey("sk_cehrv"));
    EXPECT_TRUE(SaveDataFacade::HasKey("sk_czhrv"));
    EXPECT_FALSE(SaveDataFacade::HasKey("sk_nhtnl"));  // no train: its stored count is kept
}

using GameManagerClose = Testing::LifecycleTest;

TEST_F(GameManagerClose, TheCloseHandlerWritesAfterTheFlushAndReachesTheStoreAtTheNext) {
    Start();
    Testing::GameWorld world(true);
    world.Activate();
    Step();
    ASSERT_EQ(world.gm->_pInitialisationState(), InitialisationState::FINISHED);
    // The save handler must write this value. The handler added next changes it to 9, so the
    // number found in the store tells which of the two writes reached it.
    GameManager::_currentStage = 5;
    // Runs inside the save, after the manager's own save handler and before the flush.
    SaveDataFacade::_pOnSave() += [] { GameManager::_currentStage = 9; };
    // Pausing runs the whole sequence: the save handler writes 5, the stage becomes 9, the flush
    // stores 5, and the close handler then writes 9.
    Rt().SetPaused(true);
    EXPECT_GT(Platform::PlayerPrefs::Store().PendingChanges(), 0u);  // the close handler's writes
    // Reopening reads the stored values again and drops what was not flushed, so the 9 is gone and
    // 5 comes back.
    Platform::PlayerPrefs::Reopen();
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("sk_cstg", -1), 5);
    // Writes the 9 once more, and the flush after it carries the value over to the next run.
    GameManager::Save();
    Platform::PlayerPrefs::Save();
    NextRun();
    EXPECT_EQ(SaveDataFacade::GetInt("sk_cstg", -1), 9);
    EXPECT_EQ(SaveDataFacade::GetInt("sk_crft", -1), 1);
    EXPECT_EQ(SaveDataFacade::GetInt("sk_nhtnl", -1), 0);
}

TEST(GameManagerKeys, ADestroyedManagerIsDroppedFromTheSaveAndCloseEvents) {
    Started s;
    s.Start();
    RT().Destroy(s.world.gm->GetSceneObject());
    RT().Step(kFrame);
    // The field is static and can still be set without a manager. The save that follows must not
    // write it, because the handler went away with the object.
    GameManager::_currentStage = 4;
    SaveDataFacade::Save();
    EXPECT_NE(SaveDataFacade::GetInt("sk_cstg", -1), 4);
}

TEST(GameManagerStates, LoadRandomLevelMovesOnAndTearsDown) {
    Started s;
    s.Start();
    // The biome moves from position 0 to 1, which holds biome 3. The train order has a single
    // entry, so the next position is past its end; the order is shuffled anew and the position
    // returns to 0.
    GameManager::_shuffledIndexesBiomes = {2, 3};
    GameManager::_shuffledIndexesTrains = {1};
    GameManager::_instance.Reset();  // the level-change states run inside the call
    Testing::LogCapture cap;
    GameManager::SwitchGameState(State::LOAD_RANDOM_LEVEL);
    EXPECT_EQ(GameManager::GetStage(), 1);
    EXPECT_EQ(GameManager::_currentBiomeInListIndex, 1);
    EXPECT_EQ(GameManager::GetBiomeIndex(), 3);
    EXPECT_EQ(GameManager::_currentTrainInListIndex, 0);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[GameManager] SHUFFLE RAFTS"));
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "[GameManager]  LOAD LEVEL: 1 _currentBiomeInListIndex:1"));
    // The teardown clears the initialised flag and the train, so the next scene's manager starts
    // its chain afresh.
    EXPECT_FALSE(GameManager::_pIsInitialised());
    EXPECT_EQ(GameManager::_train.Get(), nullptr);
    // The new stage is already in the save data when the call returns.
    EXPECT_EQ(SaveDataFacade::GetInt("sk_cstg", -1), 1);
    EXPECT_EQ(s.heard.back().first, State::LOAD_RANDOM_LEVEL);
}

TEST(GameManagerStates, LoadCurrentLevelKeepsTheLevelAndTearsDown) {
    Started s;
    s.Start();
    // As in the test above, this makes the state's work run inside the call, so no frames are
    // stepped before the checks.
    GameManager::_instance.Reset();
    // Set to true first so that the reset by the teardown can be seen.
    GameManager::_hasShownOpeningCutScene = true;
    GameManager::SwitchGameState(State::LOAD_CURRENT_LEVEL);
    EXPECT_EQ(GameManager::GetStage(), 0);
    EXPECT_EQ(GameManager::GetBiomeIndex(), 1);
    EXPECT_FALSE(GameManager::_hasShownOpeningCutScene);
    EXPECT_FALSE(GameManager::_pIsInitialised());
    EXPECT_EQ(SaveDataFacade::GetInt("sk_cb", -1), 1);
    EXPECT_EQ(s.heard.back().first, State::LOAD_CURRENT_LEVEL);
}

TEST(GameManagerInput, TheJoystickGivesThePlayersInputVector) {
    // Without a joystick the answer is the zero vector, so callers need no check of their own.
    EXPECT_EQ(GameManager::_pPlayerInputVector(), Platform::Vector3());
    auto* stick = Platform::SceneObject::Create("Joystick")->AddComponent<Platform::Joystick>();
    stick->SetAxes({0.6f, -0.8f});
    // The stick's x stays x and its y becomes z, with no height: a push on the flat screen turns
    // into a direction on the ground.
    EXPECT_EQ(GameManager::_pPlayerInputVector(), Platform::Vector3(0.6f, 0, -0.8f));
}

}  // namespace

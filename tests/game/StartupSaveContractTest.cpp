// What the game relies on from start-up jobs, the save cycle and stored settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "persistence/SaveDataFacade.h"
#include "persistence/PlayerPrefsValue.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "startup/AppOpenCloseEvents.h"
#include "startup/AppOpenCloseTestSupport.h"
#include "startup/InitialisationProxy.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::PlayerPrefs;
using Platform::SceneObject;
using Testing::RT;
using VeltoEngine::AppOpenCloseEvents;
using VeltoEngine::SaveData::SaveDataFacade;
using State = InitialisationObject::InitialisationState;

namespace Carriages::Contract {
namespace {

// A game job that finishes within its start.
class QuickJob : public InitialisationObject {
protected:
    // The state is set inside the start itself, so the job needs no poll and is done in the frame
    // that starts it.
    void startInitialising() override { _currentState = InitialisationObject::InitialisationState::FINISHED; }
};

// A game manager with a base of its own, run through a proxy; it takes two polls to finish.
class ProxiedManager : public Platform::Component, public InitialisationProxy::ITarget {
public:
    std::vector<State> seen;
    // Begins as finished, so that WAITING_TO_START seen later can only have been set by the proxy.
    State state = State::FINISHED;
    State _pInitialisationState() const override { return state; }
    void _pInitialisationState(State s) override {
        state = s;
        seen.push_back(s);
    }
    void OnStartInitialising() override { state = State::INITIALISING; }
    State OnUpdateInitialising() override {
        // The first poll still reports INITIALISING; the second makes the count 2 and reports
        // FINISHED.
        if (++polls >= 2) state = State::FINISHED;
        return state;
    }
    int polls = 0;
};

TEST(GameStartupJobs, AJobThatFinishesInItsStartFinishesThatFrame) {
    // The nested name and the free one are the same type, so code may use either and compare
    // across them.
    static_assert(std::is_same_v<InitialisationObject::InitialisationState, InitialisationState>);
    auto* job = SceneObject::Create("QuickJob")->AddComponent<QuickJob>();
    EXPECT_EQ(job->_pInitialisationState(), State::WAITING_TO_START);
    RT().Step(0.016);
    EXPECT_EQ(job->_pInitialisationState(), State::FINISHED);
    EXPECT_TRUE(job->_pIsFinished());
}

// The proxy does the waiting for a manager that cannot derive from InitialisationObject: it sets
// the target's first state, starts it and polls it until it reports the end.
TEST(GameStartupJobs, AProxyWalksItsTargetThroughTheStatesAndFinishesItWhenDestroyed) {
    SceneObject* o = SceneObject::Create("GameManager");
    // Inactive while it is put together, so the proxy does not come alive before its target is
    // set. Switching the object on then resets the target at once, without a frame.
    o->SetActive(false);
    auto* manager = o->AddComponent<ProxiedManager>();
    auto* proxy = o->AddComponent<InitialisationProxy>();
    proxy->_targetScript.Reset(manager);
    o->SetActive(true);
    EXPECT_EQ(manager->state, State::WAITING_TO_START);
    RT().Step(0.016);
    EXPECT_EQ(proxy->_pInitialisationState(), State::INITIALISING);
    RT().Step(0.016);
    EXPECT_EQ(proxy->_pInitialisationState(), State::FINISHED);

    // Put back to the middle of a job by hand, so that the proxy's end has something to finish.
    manager->state = State::INITIALISING;
    // Only the proxy component goes; the manager stays on its object and can still be read.
    // Marking it finished keeps others from waiting on a job that nothing polls any more.
    RT().Destroy(proxy, true);
    EXPECT_EQ(manager->state, State::FINISHED);
}

// Both subscribers note the running flush count. Equal values show that no flush happened before
// or between them, so what a subscriber writes still goes into this same save.
TEST(GameSaveData, SaveRunsTheSubscribersBeforeAnyFlushThenFlushesOncePerGroup) {
    SaveDataFacade::CreateSaveDataGroup("train");
    std::vector<std::size_t> flushesSeen;
    SaveDataFacade::_pOnSave() += [&] { flushesSeen.push_back(PlayerPrefs::FlushCount()); };
    SaveDataFacade::_pOnSave() += [&] {
        flushesSeen.push_back(PlayerPrefs::FlushCount());
        SaveDataFacade::SetInt("coins", 12);
    };
    // The counter keeps running, so the checks compare against this starting value.
    const std::size_t before = PlayerPrefs::FlushCount();
    SaveDataFacade::Save();
    EXPECT_EQ(flushesSeen, (std::vector<std::size_t>{before, before}));
    EXPECT_EQ(PlayerPrefs::FlushCount() - before, 2u);  // the global group and "train"
    PlayerPrefs::Reopen();
    // The 12 was written by the second subscriber during the save and is still there after the
    // reopening.
    EXPECT_EQ(SaveDataFacade::GetInt("coins", 0), 12);
}

// Asking twice is reported as an error but does no harm to the data: both callers hold one and the
// same group and see each other's values.
TEST(GameSaveData, ASecondGroupOfTheSameIdLogsAndGivesTheSameGroup) {
    auto first = SaveDataFacade::CreateSaveDataGroup("tiles");
    Testing::LogCapture cap;
    auto second = SaveDataFacade::CreateSaveDataGroup("tiles");
    EXPECT_EQ(first, second);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[SaveDataFacade] CreateSaveDataGroup: Group already exists:"));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "tiles"));
}

// The value object goes through the two given functions, and counting inside the write function
// shows which assignments get through.
TEST(GameSaveData, APlayerPrefsValueSkipsAnEqualWrite) {
    int writes = 0;
    PlayerPrefsValue<int> value(
        "GM_LEVEL", [](const std::string& k, const int& d) { return PlayerPrefs::GetInt(k, d); },
        [&](const std::string& k, const int& v) {
            ++writes;
            PlayerPrefs::SetInt(k, v);
        },
        1, true);
    // Nothing is stored yet, so the default 1 is read.
    EXPECT_EQ(value._pValue(), 1);
    const std::size_t flushes = PlayerPrefs::FlushCount();
    // Equal to the default, so it is skipped as well and the write function is not called. The key
    // stays unset, and a reader with another default would get its own.
    value._pValue(1);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes);
    value._pValue(4);
    EXPECT_EQ(writes, 1);
    // One real write brings one flush, so setting the value often with changes costs a flush each
    // time.
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes + 1);
    value._pValue(4);
    EXPECT_EQ(writes, 1);
}

using GameCloseCycle = Testing::LifecycleTest;

// Pausing the app runs the close events. The flush comes first, so a value set inside such a
// handler is too late for it and should be written earlier.
TEST_F(GameCloseCycle, AHandlerSubscribedInASceneRunsAfterTheFlush) {
    Start();
    Step();
    // As the game's managers do from their scene's set-up.
    SaveDataFacade::SetInt("coins", 30);
    // Preset to a count that is not expected, so the 0 below shows both that the handler ran and
    // that nothing was left to flush.
    std::size_t pendingSeen = 99;
    AppOpenCloseEvents::_pOnAppClose() += [&] { pendingSeen = PlayerPrefs::Store().PendingChanges(); };
    Rt().SetPaused(true);
    EXPECT_EQ(pendingSeen, 0u);
    // Goes over to a new run, so the 30 has to come from what the pause stored.
    NextRun();
    EXPECT_EQ(SaveDataFacade::GetInt("coins", 0), 30);
}

}  // namespace
}  // namespace Carriages::Contract

/*
 * Exercises the component that turns focus, pause, quit and destruction signals into single open
 * and close events, counts the seconds the application is open, and ties loading and saving to
 * those events. After Start, the first frame normally raises the open. A close stores its time,
 * saves through SaveDataFacade and then lets the later handlers run. Seconds counted since the
 * last save are added to the total stored under AOCE_SAOL. The clock stands still until Advance
 * moves it and frames have fixed lengths, so results can be compared exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppOpenCloseTestSupport.h"
#include "persistence/PlayerPrefsUtils.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/DateTime.h"
#include "startup/AppOpenCloseEvents.h"
#include "support/LogCapture.h"

namespace {

using Platform::LogLevel;
using Platform::PlayerPrefs;
using Strings = std::vector<std::string>;
using Testing::LogIndex;
using VeltoEngine::AppOpenCloseEvents;
using VeltoEngine::SaveData::SaveDataFacade;

// ---------------------------------------------------------------- hook sequences

enum class Hook { Frame, FocusLost, FocusGained, Pause, Resume, Quit, Destroy };

// A sequence of platform signals and the events it must produce, in order. At least one event is
// needed, because the test takes the final state from the last one.
struct HookRow {
    const char* name;
    std::vector<Hook> hooks;
    Strings raised;
};

// LifecycleTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class AppOpenCloseHooks : public Testing::LifecycleTest, public testing::WithParamInterface<HookRow> {
protected:
    void Deliver(Hook hook) {
        switch (hook) {
            case Hook::Frame: Step(); break;
            case Hook::FocusLost: Rt().SetFocused(false); break;
            case Hook::FocusGained: Rt().SetFocused(true); break;
            case Hook::Pause: Rt().SetPaused(true); break;
            case Hook::Resume: Rt().SetPaused(false); break;
            case Hook::Quit: Rt().Quit(); break;
            case Hook::Destroy: Rt().Destroy(AppOpenCloseEvents::_pInstance()->GetSceneObject(), true); break;
        }
    }
};

// While an event is being raised, its own flag is still false and turns true after the handlers
// have run. A handler therefore cannot use that flag to learn that its event is under way.
TEST_P(AppOpenCloseHooks, EachChangeRaisesOnceWithTheFlagsFlippedAfterTheHandlers) {
    Strings raised;
    const auto onOpen = AppOpenCloseEvents::_pOnAppOpen().Add([&] {
        raised.push_back("open");
        EXPECT_FALSE(AppOpenCloseEvents::_pHasHandledAppOpen());
        EXPECT_FALSE(AppOpenCloseEvents::_pClosedForPopup());
    });
    const auto onClose = AppOpenCloseEvents::_pOnAppClose().Add([&] {
        raised.push_back("close");
        EXPECT_FALSE(AppOpenCloseEvents::_pHasHandledAppClose());
        EXPECT_FALSE(AppOpenCloseEvents::_pClosedForPopup());
    });
    ASSERT_NE(AppOpenCloseEvents::_pInstance(), nullptr) << "subscribing makes the component";

    for (Hook hook : GetParam().hooks) Deliver(hook);

    EXPECT_EQ(raised, GetParam().raised);
    const bool open = raised.back() == "open";
    EXPECT_EQ(AppOpenCloseEvents::_pHasHandledAppOpen(), open);
    EXPECT_EQ(AppOpenCloseEvents::_pHasHandledAppClose(), !open);
    EXPECT_FALSE(AppOpenCloseEvents::_pClosedForPopup());
    // The test's runtime closes once more when it goes, after `raised` is gone.
    AppOpenCloseEvents::_pOnAppOpen() -= onOpen;
    AppOpenCloseEvents::_pOnAppClose() -= onClose;
}

// Focus and pause signals overlap, so the second of a pair must add nothing: after FocusLost has
// closed, Pause finds the state already changed. A Resume ahead of the first frame takes the place
// of the open that frame would raise, and a close is acted on even when no open came before it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AppOpenCloseHooks,
    testing::Values(HookRow{"FirstFrameOpens", {Hook::Frame}, {"open"}},
                    HookRow{"FocusLostThenPauseIsOneClose", {Hook::Frame, Hook::FocusLost, Hook::Pause},
                            {"open", "close"}},
                    HookRow{"FocusGainedThenResumeIsOneOpen",
                            {Hook::Frame, Hook::FocusLost, Hook::Pause, Hook::FocusGained, Hook::Resume, Hook::Frame},
                            {"open", "close", "open"}},
                    HookRow{"ResumeBeforeTheFirstFrameIsTheOpen", {Hook::Resume, Hook::Frame, Hook::Frame}, {"open"}},
                    HookRow{"CloseBeforeAnyOpenIsActedOn", {Hook::FocusLost, Hook::Frame}, {"close", "open"}},
                    HookRow{"QuitThenDestructionIsOneClose", {Hook::Frame, Hook::Quit, Hook::Destroy},
                            {"open", "close"}},
                    HookRow{"DestructionCloses", {Hook::Frame, Hook::Destroy}, {"open", "close"}}),
    [](const testing::TestParamInfo<HookRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- time accounting

using AppOpenCloseTime = Testing::LifecycleTest;

// The first Step opens and its 0.25 is dropped, then Steps(4) counts 4 x 0.25 = 1.0. The step
// after an open is left out because it can span the whole time away.
TEST_F(AppOpenCloseTime, TheFirstStepAfterEveryOpenIsOnlyLogged) {
    Start();
    Testing::LogCapture cap;
    Step();
    EXPECT_TRUE(cap.HasExact(LogLevel::Info,
                             "[AppOpenCloseEvents] UpdateAppOpenLength: Ignoring first time step after app resume: 0.25"));
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 0.0f);
    Steps(4);
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 1.0f);

    // Frames delivered while closed still count; the long step after the open does not.
    Rt().SetPaused(true);
    // This closed frame takes the length from 1.0 to 1.25, the 30-second step after the resume is
    // dropped, and the last step makes 1.5.
    Step();
    Rt().SetPaused(false);
    Step(30.0);
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 1.25f);
    Step();
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 1.5f);
}

TEST_F(AppOpenCloseTime, ASaveBanksTheCountedSecondsWithOneFlush) {
    Start();
    Steps(5);
    // Flushes are compared as a difference, since starting up may have flushed already.
    const std::size_t before = PlayerPrefs::FlushCount();
    // Five steps with the first dropped leave 1.0 to bank. Banking moves it from the running count
    // to the saved total, so the sum given by _pAppOpenLength must not change.
    AppOpenCloseEvents::OnSave();
    EXPECT_EQ(PlayerPrefs::FlushCount() - before, 1u);
    EXPECT_EQ(PlayerPrefs::GetFloat("AOCE_SAOL"), 1.0f);
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 1.0f);

    // Nothing counted since: nothing written, nothing flushed.
    AppOpenCloseEvents::OnSave();
    EXPECT_EQ(PlayerPrefs::FlushCount() - before, 1u);

    // Two more frames add 0.5 to the running count, while the saved total stays at 1.0 until the
    // next save.
    Steps(2);
    EXPECT_EQ(AppOpenCloseEvents::_pSavedAppOpenLength(), 1.0f);
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 1.5f);
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenTimeSpan(), Platform::TimeSpan::FromSeconds(1.5));
}

TEST_F(AppOpenCloseTime, OpenLengthGoesOnAcrossRunsAndTheOpenLogsHowLongItWasClosed) {
    Start();
    {
        Testing::LogCapture cap;
        Steps(5);
        EXPECT_FALSE(AppOpenCloseEvents::_pHasAppClosedTime());
        EXPECT_EQ(LogIndex(cap, "Closed for"), -1);
        Rt().Quit();
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AppOpenCloseEvents] OnAppClosed: Open for 1 secs"));
    }

    // The clock moves between the close stored by Quit and the next open, which gives the 30
    // seconds in the log.
    Advance(30);
    NextRun();
    Testing::LogCapture cap;
    Start();
    Step();
    EXPECT_TRUE(AppOpenCloseEvents::_pHasAppClosedTime());
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AppOpenCloseEvents] OnAppOpened: Closed for 30 secs"));
    // The 1.0 banked by the last run is read back from storage; the step that opens adds nothing
    // to it.
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 1.0f);
    Steps(2);
    EXPECT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 1.5f);
}

TEST_F(AppOpenCloseTime, AStoredCloseTimeThatDoesNotReadCountsAsNone) {
    // Unreadable text must behave like a missing key: no closed time, and no closed length worked
    // out from it.
    PlayerPrefs::SetString("AOCE_ACT", "not a date");
    Testing::LogCapture cap;
    Start();
    Step();
    EXPECT_FALSE(AppOpenCloseEvents::_pHasAppClosedTime());
    EXPECT_EQ(LogIndex(cap, "Closed for"), -1);
}

// ---------------------------------------------------------------- the save cycle

using AppOpenCloseSave = Testing::LifecycleTest;

TEST_F(AppOpenCloseSave, OneCloseStoresTheTimeSavesThenRunsTheLaterHandlers) {
    Start();
    Steps(3);
    Testing::LogCapture cap;
    std::string closeTimeSeenBySave;
    // Starts at a value the check rejects, so a handler that did not run cannot pass for one that
    // saw zero pending changes.
    std::size_t pendingSeenByLateHandler = 99;
    // Looks at AOCE_ACT from inside the save. The close time must be in place by then, or it would
    // miss the flush and be lost if the process ended there.
    SaveDataFacade::_pOnSave() += [&] { closeTimeSeenBySave = PlayerPrefs::GetString("AOCE_ACT"); };
    AppOpenCloseEvents::_pOnAppClose() += [&] {
        pendingSeenByLateHandler = PlayerPrefs::Store().PendingChanges();
        PlayerPrefs::SetInt("late", 1);
    };

    Rt().SetFocused(false);

    // The pinned clock has not moved since the close, so Now gives the same text.
    EXPECT_EQ(closeTimeSeenBySave, PlayerPrefsUtils::DateTimeText(Platform::DateTime::Now()));
    const int closed = LogIndex(cap, "[AppOpenCloseEvents] OnAppClosed");
    const int lifecycleSave = LogIndex(cap, "[AppOpenCloseEvents] OnSave");
    const int timersSave = LogIndex(cap, "[SafeTimer] OnSave");
    const int timersClose = LogIndex(cap, "[SafeTimer] OnAppClose");
    // The close comes first, then the component's own save, the timers' save and last the timers'
    // close handler. Checking that the first index is not -1 is enough, as the strict order then
    // rules out -1 for the others.
    EXPECT_TRUE(closed >= 0 && closed < lifecycleSave && lifecycleSave < timersSave && timersSave < timersClose)
        << closed << " " << lifecycleSave << " " << timersSave << " " << timersClose;
    EXPECT_EQ(pendingSeenByLateHandler, 0u) << "the save flushed before the later handlers ran";

    // Killed before another close: the later write never reached the store.
    NextRun();
    EXPECT_FALSE(PlayerPrefs::HasKey("late"));
    // Three steps less the dropped first one make 0.5, which the save had flushed.
    EXPECT_EQ(PlayerPrefs::GetFloat("AOCE_SAOL"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("AOCE_ACT"), closeTimeSeenBySave);
}

TEST_F(AppOpenCloseSave, EveryOpenLoadsAndEveryCloseSaves) {
    Start();
    int loads = 0;
    int saves = 0;
    SaveDataFacade::_pOnLoaded() += [&] { ++loads; };
    SaveDataFacade::_pOnSave() += [&] { ++saves; };
    // The first frame opens, losing focus closes, gaining it opens again and Quit closes. Pause
    // and Resume repeat a state already reached, so there are two loads and two saves.
    Step();
    Rt().SetFocused(false);
    Rt().SetPaused(true);
    Rt().SetFocused(true);
    Rt().SetPaused(false);
    Rt().Quit();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(saves, 2);
}

TEST_F(AppOpenCloseSave, TheFacadeLoadsAtOnceWhenTheOpenCameFirst) {
    // The open happens before Start, so the facade is set up too late for the event. It must
    // notice that the open was handled and load at once, or its data would wait for the next open.
    AppOpenCloseEvents::EnsureInstance();
    Step();
    ASSERT_TRUE(AppOpenCloseEvents::_pHasHandledAppOpen());
    Testing::LogCapture cap;
    int loads = 0;
    SaveDataFacade::_pOnLoaded() += [&] { ++loads; };
    Start();
    EXPECT_EQ(loads, 1);
}

TEST_F(AppOpenCloseSave, ASecondComponentRemovesItselfAndTheFirstStaysInCharge) {
    Start();
    AppOpenCloseEvents* first = AppOpenCloseEvents::_pInstance();
    Testing::LogCapture cap;
    // A Ref turns false once its target is destroyed, where a raw pointer would dangle.
    Platform::Ref<AppOpenCloseEvents> second(Platform::SceneObject::Create("Other")->AddComponent<AppOpenCloseEvents>());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AppOpenCloseEvents] Singleton instance already exists"));
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(AppOpenCloseEvents::_pInstance(), first);

    // One open, and one bank per save.
    Steps(4);
    // Five frames less the dropped first make 1.0. LogCount compares whole lines, and with no
    // close time stored the open line carries no suffix, so a second active component would show
    // up in these counts.
    SaveDataFacade::Save();
    EXPECT_EQ(Testing::LogCount(cap, "[AppOpenCloseEvents] OnAppOpened"), 1);
    EXPECT_EQ(Testing::LogCount(cap, "[AppOpenCloseEvents] OnSave"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("AOCE_SAOL"), 1.0f);
}

}  // namespace

/*
 * Checks that timers count only running, unpaused time and carry their totals from one run to the
 * next through PlayerPrefs. One shared updater advances the live timers, and the step after
 * opening or reopening is not counted.
 */
#include <gtest/gtest.h>

#include "AppOpenCloseTestSupport.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "startup/SafeTimer.h"
#include "support/LogCapture.h"

namespace {

using Platform::LogLevel;
using Platform::PlayerPrefs;
using VeltoEngine::SafeTimer;
using VeltoEngine::SaveData::SaveDataFacade;

using SafeTimerTest = Testing::LifecycleTest;

TEST_F(SafeTimerTest, APausedTimerStandsStillAndGoesOnFromItsSavedTotal) {
    Start();
    SafeTimer lap("lap", false, false);
    Step();  // the open: not counted
    EXPECT_EQ(lap._pTimeSecs(), 0.0f);
    Steps(4);
    // Four counted steps make 1.0, so one step is a quarter of a second.
    EXPECT_EQ(lap._pTimeSecs(), 1.0f);

    lap.Pause();
    Steps(4);
    EXPECT_EQ(lap._pTimeSecs(), 1.0f);
    lap.AddTime(0.5f);  // counts even while paused
    Rt().SetFocused(false);
    // Losing focus saves the total: 1.0 counted plus 0.5 added.
    EXPECT_EQ(lap._pSavedTime(), 1.5f);
    Rt().SetFocused(true);
    lap.Resume();
    Step();  // the reopen: not counted
    Steps(2);
    // Three steps ran since the reopening but only two count: 1.5 + 2 * 0.25 = 2.0.
    EXPECT_EQ(lap._pTimeSecs(), 2.0f);
    Rt().Quit();

    NextRun();
    Start();
    SafeTimer again("lap", true, false);
    EXPECT_FALSE(again._pIsPaused()) << "the saved flag wins over the constructor's";
    EXPECT_EQ(again._pTimeSecs(), 2.0f);
    Steps(3);
    // The first of the three steps is the open, so the loaded 2.0 grows by 0.5.
    EXPECT_EQ(again._pTimeSecs(), 2.5f);
}

TEST_F(SafeTimerTest, ASaveWritesTheTimerAndTheGroupsKeyList) {
    Start();
    SafeTimer lap("lap 1", false, false);
    Steps(5);
    Testing::LogCapture cap;
    SaveDataFacade::Save();
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SafeTimer:lap 1] SaveTime: 1"));

    NextRun();  // only what the save flushed is left
    // The space in "lap 1" becomes an underscore in the key.
    EXPECT_EQ(PlayerPrefs::GetFloat("SAFETIMER_lap_1"), 1.0f);
    EXPECT_TRUE(PlayerPrefs::HasKey("SAFETIMER_SDGKLK"));
}

TEST_F(SafeTimerTest, NamesThatDifferOnlyOutsideLettersAndDigitsShareTheirValues) {
    Start();
    {
        // The inner scope ends this timer before the next is made, so 7.0 can only arrive through
        // the shared stored value.
        SafeTimer dotted("a.b", false, false);
        dotted._pSavedTime(7.0f);
    }
    SafeTimer dashed("a-b", true, false);
    EXPECT_EQ(dashed._pSavedTime(), 7.0f);
}

TEST_F(SafeTimerTest, ASecondUpdaterRemovesItselfAndTimeCountsOnce) {
    Start();
    ASSERT_NE(SafeTimer::Updater::_pInstance(), nullptr);
    EXPECT_EQ(SafeTimer::Updater::_pInstance()->GetSceneObject()->Name(), "SafeTimersUpdater");
    SafeTimer lap("lap", false, false);
    Testing::LogCapture cap;
    Platform::Ref<SafeTimer::Updater> second(
        Platform::SceneObject::Create("Another")->AddComponent<SafeTimer::Updater>());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SafeTimer] Updater: Singleton instance already exists"));
    Steps(5);
    EXPECT_FALSE(second);
    // Five steps less the open give 1.0; a second updater at work would have added more.
    EXPECT_EQ(lap._pTimeSecs(), 1.0f);
}

TEST_F(SafeTimerTest, ADestroyedTimerLeavesTheList) {
    Start();
    auto lap = std::make_unique<SafeTimer>("lap", false, false);
    Steps(2);
    // Gone before any save, so a later save must write nothing under its key.
    lap.reset();
    Steps(2);
    SaveDataFacade::Save();
    EXPECT_FALSE(PlayerPrefs::HasKey("SAFETIMER_lap"));
}

}  // namespace

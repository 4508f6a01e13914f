/*
 * Checks how the first launch is decided and remembered. A checker looks for its own stored flag
 * and for an optional older key, and the answer then holds for the rest of the run. The tests
 * simulate restarts, reads with no checker present and a duplicate checker, and run the checker as
 * a start-up job behind a proxy.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppOpenCloseTestSupport.h"
#include "core/seams/InitialisationState.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "startup/FirstLaunchChecker.h"
#include "startup/InitialisationFacade.h"
#include "startup/InitialisationProxy.h"
#include "support/LogCapture.h"

namespace {

using Platform::LogLevel;
using Platform::PlayerPrefs;
using Platform::SceneObject;

class FirstLaunch : public Testing::LifecycleTest {
protected:
    // Fields are set before the creation hook runs, as a scene file's are.
    FirstLaunchChecker* MakeChecker(const std::string& altKey = {}) {
        SceneObject* o = SceneObject::Create("FirstLaunchChecker");
        o->SetActive(false);
        auto* checker = o->AddComponent<FirstLaunchChecker>();
        checker->_altCheckPlayerPrefsKey = altKey;
        o->SetActive(true);
        return checker;
    }
};

TEST_F(FirstLaunch, AnEmptyStoreIsTheFirstLaunchAndTheNextRunIsNot) {
    Testing::LogCapture cap;
    FirstLaunchChecker* checker = MakeChecker();
    EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[FirstLaunchChecker] SetFirstLaunchValue: _isFirstLaunch=True"));
    EXPECT_EQ(PlayerPrefs::GetInt("FLC_HDFL"), 1);
    EXPECT_GT(PlayerPrefs::Store().PendingChanges(), 0u) << "written, not flushed";

    Rt().Destroy(checker->GetSceneObject(), true);  // flushes
    // Starts a simulated new run on the same store, where only flushed values survive. The
    // destruction above therefore has to come first.
    NextRun();
    EXPECT_EQ(PlayerPrefs::GetInt("FLC_HDFL"), 1);
    Testing::LogCapture next;
    MakeChecker();
    EXPECT_FALSE(FirstLaunchChecker::_pIsFirstLaunch());
    EXPECT_TRUE(next.HasExact(LogLevel::Info, "[FirstLaunchChecker] SetFirstLaunchValue: _isFirstLaunch=False"));
}

TEST_F(FirstLaunch, AKeyOfAnOlderVersionProvesAnEarlierLaunch) {
    PlayerPrefs::SetInt("OLD_VERSION_KEY", 3);
    MakeChecker("OLD_VERSION_KEY");
    EXPECT_FALSE(FirstLaunchChecker::_pIsFirstLaunch());
    // When the older key settles the question, the checker's own flag is not written.
    EXPECT_FALSE(PlayerPrefs::HasKey("FLC_HDFL"));
}

TEST_F(FirstLaunch, AReadWithoutACheckerComplainsAndDecidesFromTheFlagAlone) {
    PlayerPrefs::SetInt("OLD_VERSION_KEY", 3);
    Testing::LogCapture cap;
    // Without a checker nobody supplies the older key's name. Its stored value is ignored, and the
    // missing flag alone makes this a first launch.
    EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error,
                             "[FirstLaunchChecker] Missing singleton instance.  Please ensure placement in Main scene."));
    // Decided once per run: a checker made later does not change it.
    MakeChecker("OLD_VERSION_KEY");
    // The same stored key gave false in the test above, where the checker came first. Here the
    // early read has already fixed the answer.
    EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
}

TEST_F(FirstLaunch, ASecondCheckerRemovesItselfAndLeavesItsObject) {
    MakeChecker();
    ASSERT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
    Testing::LogCapture cap;
    FirstLaunchChecker* second = MakeChecker();
    // These references become empty when their target is destroyed, so after the step they tell a
    // removed component from a removed object.
    Platform::Ref<SceneObject> object(second->GetSceneObject());
    Platform::Ref<FirstLaunchChecker> secondRef(second);
    Step();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[FirstLaunchChecker] Instance already exists"));
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(object);
    EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
}

TEST_F(FirstLaunch, AsAProxiedStartupJobItFinishesInItsFirstStep) {
    SceneObject* root = SceneObject::Create("InitialisationFacade");
    // Kept inactive while the hierarchy is built, so that the facade starts only once its job and
    // the proxy's target are in place.
    root->SetActive(false);
    auto* facade = root->AddComponent<InitialisationFacade>();
    SceneObject* job = SceneObject::Create("FirstLaunchChecker");
    job->GetTransform()->SetParent(root->GetTransform());
    auto* checker = job->AddComponent<FirstLaunchChecker>();
    job->AddComponent<InitialisationProxy>()->_targetScript = checker;
    Testing::LogCapture cap;
    root->SetActive(true);
    Step();
    Step();
    // The checker has no work left to wait for, so two steps are enough for both it and the facade
    // to finish.
    EXPECT_EQ(checker->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pHasFinished());
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u) << "a child is not kept on its own";
    EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
}

}  // namespace

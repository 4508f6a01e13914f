/*
 * Tests a button helper that answers a press with a free reward, an ad or a refusal, and keeps a
 * count of presses in the player prefs. Two fakes stand on its far side: one holds the ad's
 * callback until the test answers it, the other writes analytics calls as short strings. Handlers
 * are set on the class, the button comes from Make, and OnButtonShown has to come before a press
 * that should count.
 */
#include <string>
#include <vector>

#include "../startup/AppOpenCloseTestSupport.h"
#include "ads/RewardVideoAdButtonHelper.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace {

using VeltoEngine::Ads::DAdResultCallback;
using VeltoEngine::Ads::EAdResult;
using VeltoEngine::Ads::RewardVideoAdButtonHelper;
using UserAction = RewardVideoAdButtonHelper::EAnalyticsUserAction;

struct FakeAdHandler : RewardVideoAdButtonHelper::IRewardVideoAdHandler {
    bool ready = true;
    std::vector<std::string> shown;
    // Held here and not called, so an ad runs until the test calls pending with its result.
    DAdResultCallback pending;
    bool IsRewardVideoAdReady(const std::string&) override { return ready; }
    void ShowRewardVideoAd(const std::string& placementID, DAdResultCallback onResult) override {
        shown.push_back(placementID);
        pending = std::move(onResult);
    }
};

struct FakeAnalytics : RewardVideoAdButtonHelper::IAnalyticsEventHandler {
    std::vector<std::string> events;
    void OnRewardVideoAdButtonShown(RewardVideoAdButtonHelper& b) override { events.push_back("shown " + b._pAnalyticsId()); }
    // The action goes in as its number and other after a space, so an empty other leaves a
    // trailing space, as in "gone 1 ".
    void OnRewardVideoAdButtonGone(RewardVideoAdButtonHelper&, UserAction action, const std::string& other) override {
        events.push_back("gone " + std::to_string(static_cast<int>(action)) + " " + other);
    }
    void OnRewardVideoAdStarted(RewardVideoAdButtonHelper&) override { events.push_back("started"); }
    void OnRewardVideoAdRewarded(RewardVideoAdButtonHelper&) override { events.push_back("rewarded"); }
    void OnRewardVideoAdComplete(RewardVideoAdButtonHelper&, bool rewarded) override {
        events.push_back(rewarded ? "complete rewarded" : "complete");
    }
};

class RvButtonTest : public Testing::LifecycleTest {
protected:
    // The id also names the stored press count, so a helper made later with the same id carries on
    // from it.
    RewardVideoAdButtonHelper* Make(const std::string& id, bool ftue) {
        Platform::SceneObject* o = Platform::SceneObject::Create("RvButton");
        o->AddComponent<Platform::Button>();
        auto* helper = o->AddComponent<RewardVideoAdButtonHelper>();
        helper->_placementID = "RewardVideo";
        helper->Setup(id, ftue, "an_" + id);
        helper->Initialize();
        return helper;
    }
    DAdResultCallback Recorder() {
        return [this](EAdResult r) { results.push_back(r); };
    }
    // The handlers belong to the class, not to one button, and point at fixture members. A null ad
    // handler is the case of none being set.
    void SetHandlers(bool withAd = true) {
        RewardVideoAdButtonHelper::SetRewardVideoAdHandler(withAd ? &ad : nullptr);
        RewardVideoAdButtonHelper::SetAnalyticsEventHandler(&analytics);
    }

    FakeAdHandler ad;
    FakeAnalytics analytics;
    std::vector<EAdResult> results;
};

TEST_F(RvButtonTest, FirstPressIsFreeThenAdsShowAndAPressWhileOneRunsIsBlocked) {
    SetHandlers();
    RewardVideoAdButtonHelper* b = Make("Shop", true);
    EXPECT_NE(b->_pButton(), nullptr);
    EXPECT_TRUE(b->_pIsFTUEMode());
    b->OnButtonShown();
    b->OnButtonPressed(Recorder());
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
    EXPECT_TRUE(ad.shown.empty());
    EXPECT_FALSE(b->_pIsFTUEMode());
    b->OnButtonPressed(Recorder());
    EXPECT_EQ(ad.shown, std::vector<std::string>{"RewardVideo"});
    // The second press still waits for its ad, so this third one is answered as blocked and leaves
    // the count at 2: the free press and the one that showed an ad.
    b->OnButtonPressed(Recorder());
    EXPECT_EQ(results, (std::vector<EAdResult>{EAdResult::OK_COMPLETED, EAdResult::OK_BLOCKED}));
    EXPECT_EQ(b->_pPressedCount(), 2);
    ad.pending(EAdResult::OK_COMPLETED);
    EXPECT_EQ(results.back(), EAdResult::OK_COMPLETED);
    b->OnButtonGone();
    // The free press leaves no analytics event; the events between shown and gone come from the
    // one ad.
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"shown an_Shop", "started", "rewarded", "complete rewarded",
                                                          "gone 1 "}));
}

// What a press answers, whether it counts, and what analytics hear of the result.
TEST_F(RvButtonTest, PressOutcomes) {
    struct Row {
        const char* name;
        bool shown, withAd, ready;
        std::optional<EAdResult> adResult;  // the ad's answer when one is shown
        EAdResult expected;
        int count;
        std::vector<std::string> events;  // after "shown"
    };
    // A press on a button that was not shown does not count, while one that finds no handler or no
    // ad does. The failed row hears no "started" either, so that event waits for the ad's result
    // and is not sent when the show begins.
    const std::vector<Row> rows{
        {"not shown", false, true, true, {}, EAdResult::ERROR_STATE, 0, {}},
        {"no ad handler", true, false, true, {}, EAdResult::ERROR_STATE, 1, {}},
        {"no ad ready", true, true, false, {}, EAdResult::ERROR_NO_AD, 1, {}},
        {"skipped", true, true, true, EAdResult::OK_SKIPPED, EAdResult::OK_SKIPPED, 1, {"started", "complete"}},
        {"failed", true, true, true, EAdResult::ERROR_UNKNOWN, EAdResult::ERROR_UNKNOWN, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row uses the id "B", so a stored count would carry over and the second counted row
        // would read 2 instead of 1.
        NextRun();
        Platform::PlayerPrefs::DeleteAll();
        ad = FakeAdHandler();
        ad.ready = row.ready;
        analytics.events.clear();
        results.clear();
        SetHandlers(row.withAd);
        RewardVideoAdButtonHelper* b = Make("B", false);
        if (row.shown) b->OnButtonShown();
        analytics.events.clear();
        b->OnButtonPressed(Recorder());
        if (row.adResult) ad.pending(*row.adResult);
        EXPECT_EQ(results, std::vector<EAdResult>{row.expected});
        EXPECT_EQ(b->_pPressedCount(), row.count);
        EXPECT_EQ(analytics.events, row.events);
    }
}

TEST_F(RvButtonTest, TheCountSurvivesARestartUnderItsKey) {
    SetHandlers();
    RewardVideoAdButtonHelper* b = Make("Shop", true);
    b->OnButtonShown();
    // A press without a callback is allowed and still counts.
    b->OnButtonPressed(nullptr);
    b->OnButtonPressed(nullptr);
    ad.pending(EAdResult::OK_COMPLETED);
    Platform::PlayerPrefs::Save();
    NextRun();
    RewardVideoAdButtonHelper* again = Make("Shop", true);
    EXPECT_EQ(again->_pPressedCount(), 2);
    // Setup asks for the free first press again, but the stored count of 2 rules it out.
    EXPECT_FALSE(again->_pIsFTUEMode());
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("RVABC_Shop"), 2);
    EXPECT_EQ(Make("Other", true)->_pPressedCount(), 0);
}

TEST_F(RvButtonTest, GoneWithoutShownDoesNothingAndAnOtherActionIsReported) {
    SetHandlers();
    RewardVideoAdButtonHelper* b = Make("B", false);
    b->OnOtherUserAction("close");
    b->OnButtonGone();
    EXPECT_TRUE(analytics.events.empty());
    b->OnButtonShown();
    b->OnOtherUserAction("close");
    b->OnButtonGone();
    // The first call ends the showing, so this second one reports nothing.
    b->OnButtonGone();
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"shown an_B", "gone 2 close"}));
}

}  // namespace

/*
 * Checks the ad controllers by playing the network's part: the tests call ShowAd, feed in events
 * such as ready, shown, closed or error, and compare the results that reach the callbacks. Rules
 * shared by the three controller types run over the table from Types, while loading, banner hiding
 * and reward ordering have tests of their own. Recorder collects results and Network scripts the
 * controller's actions. The last test covers the ad system's placement map and debug page text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdControllers.h"
#include "ads/AdSystemBase.h"
#include "core/debugmenu/VeltoDebugMenu.h"
#include "platform/SceneObject.h"
#include "support/LogCapture.h"

namespace {

using namespace VeltoEngine::Ads;
using Platform::LogLevel;

// One controller of a type, with the network event that ends its show.
struct TypeCase {
    const char* name;
    // Makes a fresh controller, so no state passes from one test to another.
    std::function<std::unique_ptr<AdControllerBase>()> make;
    std::function<void(AdControllerBase&)> end;  // close, hide, or close after complete
};

// The banner and reward entries end their show by the name "P", so a test must be showing "P" when
// it calls `end`.
std::vector<TypeCase> Types() {
    return {
        {"interstitial", [] { return std::make_unique<InterstitialAdController>(); },
         [](AdControllerBase& c) { static_cast<InterstitialAdController&>(c).OnClosed(std::nullopt); }},
        {"banner", [] { return std::make_unique<BannerAdController>(); },
         [](AdControllerBase& c) { EXPECT_TRUE(static_cast<BannerAdController&>(c).HideBanner("P")); }},
        {"reward video", [] { return std::make_unique<RewardVideoAdController>(); },
         [](AdControllerBase& c) {
             // Completing before closing gives the result at the close itself, so tests that use
             // this entry need no Update call.
             auto& rv = static_cast<RewardVideoAdController&>(c);
             rv.OnCompleted(std::nullopt);
             rv.OnClosed("P");
         }},
    };
}

struct Recorder {
    std::vector<EAdResult> results;
    DAdResultCallback Callback() {
        // The callback holds a pointer to this recorder, which must stay in place for as long as
        // the controller may call it.
        return [this](EAdResult r) { results.push_back(r); };
    }
};

TEST(AdControllers, WithoutActionsAShowIsOnAtOnceAndEndsOnlyWithItsEndEvent) {
    for (const TypeCase& t : Types()) {
        SCOPED_TRACE(t.name);
        auto c = t.make();
        Recorder rec;
        // With no actions wired there is no network to wait for, so the show goes straight to
        // SHOWING. The result still has to wait for the end event.
        EXPECT_TRUE(c->ShowAd("P", rec.Callback()));
        EXPECT_EQ(c->_pCurrentPlacementState(), EAdState::SHOWING);
        EXPECT_EQ(c->GetAdState("P"), EAdState::SHOWING);
        EXPECT_TRUE(rec.results.empty());
        t.end(*c);
        EXPECT_EQ(rec.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
        // A controller made without a fixed placement lets go of its ID when the show ends.
        EXPECT_FALSE(c->_pCurrentPlacementID().has_value());
        // A second show of another placement is served once the first has ended.
        EXPECT_TRUE(c->ShowAd("Q", rec.Callback()));
        EXPECT_EQ(c->_pCurrentPlacementID(), PlacementID("Q"));
    }
}

TEST(AdControllers, AClickShowsInItsOwnResultOnly) {
    for (const TypeCase& t : Types()) {
        if (std::string(t.name) == "reward video") continue;  // its result comes from the close and complete
        SCOPED_TRACE(t.name);
        auto c = t.make();
        Recorder rec;
        c->ShowAd("P", rec.Callback());
        c->OnClicked(std::nullopt);
        t.end(*c);
        // The second show has no click and must report OK_COMPLETED, which proves that the click
        // was forgotten with the first result.
        c->ShowAd("P", rec.Callback());
        t.end(*c);
        EXPECT_EQ(rec.results, (std::vector<EAdResult>{EAdResult::OK_CLICKED, EAdResult::OK_COMPLETED}));
    }
}

TEST(AdControllers, ShowsWhileShowingShareTheOneResultAndOtherPlacementsAreRefused) {
    for (const TypeCase& t : Types()) {
        SCOPED_TRACE(t.name);
        auto c = t.make();
        Recorder first, second, other;
        Testing::LogCapture cap;
        ASSERT_TRUE(c->ShowAd("P", first.Callback()));
        // A repeated show of the same placement is accepted and its callback joins the first one.
        // A different placement is refused, and its callback is not run at all.
        EXPECT_TRUE(c->ShowAd("P", second.Callback()));
        EXPECT_FALSE(c->ShowAd("X", other.Callback()));
        EXPECT_TRUE(cap.Has(LogLevel::Error, "ShowAd: Already processing other placement ID: P"));
        // Events for another placement only log.
        c->OnError("X", "elsewhere");
        // The error named placement "X", so the show of "P" goes on and ends normally below.
        EXPECT_EQ(c->_pCurrentPlacementState(), EAdState::SHOWING);
        t.end(*c);
        EXPECT_EQ(first.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
        EXPECT_EQ(second.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
        EXPECT_TRUE(other.results.empty());
    }
}

TEST(AdControllers, AFixedPlacementControllerKeepsItsId) {
    InterstitialAdController c("Fixed");
    Recorder rec;
    Testing::LogCapture cap;
    // The ID given at construction counts as the current placement even before the first show, so
    // any other is refused.
    EXPECT_FALSE(c.ShowAd("Other", rec.Callback()));
    EXPECT_TRUE(rec.results.empty());
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Already processing other placement ID: Fixed"));
    ASSERT_TRUE(c.ShowAd("Fixed", rec.Callback()));
    c.OnClosed(std::nullopt);
    EXPECT_EQ(rec.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
    // Unlike a controller without a fixed ID, this one still holds its placement after the show.
    EXPECT_EQ(c._pCurrentPlacementID(), PlacementID("Fixed"));
}

// Scripted network: a ready flag, and the calls it was asked for.
struct Network {
    bool ready = false;
    std::vector<std::string> prepared, shown;
    void Wire(AdControllerBase& c, bool withPrepare, bool withShow) {
        // The actions capture this object, so it must outlive their use by the controller. `ready`
        // is read at the time of the call, which lets a test change it midway.
        c._pAdReady = [this](const PlacementID&) { return ready; };
        // An action left out stays unset, which is how a test gets a controller that cannot load.
        if (withPrepare) c._pPrepareAd = [this](const PlacementID& id) { prepared.push_back(ToString(id)); };
        if (withShow) c._pShowAd = [this](const PlacementID& id) { shown.push_back(ToString(id)); };
    }
};

TEST(AdControllers, APrepareThatCannotStartAnswersDuringTheCall) {
    InterstitialAdController c;
    Network net;
    // The ad is not ready and there is no prepare action, so a load cannot be started.
    net.Wire(c, false, true);
    Recorder rec;
    // False comes back although the callback has already run with the error. A refusal for another
    // placement also returns false, but without running the callback.
    EXPECT_FALSE(c.ShowAd("P", rec.Callback()));
    EXPECT_EQ(rec.results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    EXPECT_EQ(c._pCurrentPlacementState(), EAdState::NOT_READY);
    EXPECT_FALSE(c._pCurrentPlacementID().has_value());
}

// The show waits for the load; the caller hears the result from an idle, refreshed controller.
TEST(AdControllers, AShowWaitsForReadyAndTheControllerIsIdleBeforeTheResult) {
    InterstitialAdController c;
    Network net;
    net.Wire(c, true, true);
    // This callback runs inside OnClosed at the end of the test. The placement is free by then and
    // the state is READY because `net.ready` was set in the meantime, so the nested show goes
    // through and adds "Next" to the shown list.
    EXPECT_TRUE(c.ShowAd("P", [&](EAdResult r) {
        EXPECT_EQ(r, EAdResult::OK_COMPLETED);
        EXPECT_FALSE(c._pCurrentPlacementID().has_value());
        EXPECT_EQ(c._pCurrentPlacementState(), EAdState::READY);
        EXPECT_TRUE(c.ShowAd("Next", nullptr));  // may show again at once
    }));
    EXPECT_EQ(c._pCurrentPlacementState(), EAdState::PREPARING);
    EXPECT_EQ(net.prepared, std::vector<std::string>{"P"});
    EXPECT_TRUE(net.shown.empty());
    c.OnReady("Other");  // not the current placement
    EXPECT_TRUE(net.shown.empty());
    net.ready = true;
    // An event without an ID applies to the current placement. The waiting show of "P" is now sent
    // to the network, and it counts as requested until OnShown arrives.
    c.OnReady(std::nullopt);
    EXPECT_EQ(net.shown, std::vector<std::string>{"P"});
    EXPECT_EQ(c._pCurrentPlacementState(), EAdState::SHOW_REQUESTED);
    c.OnShown("P");
    c.OnClosed("P");
    EXPECT_EQ(net.shown, (std::vector<std::string>{"P", "Next"}));
}

TEST(AdControllers, HidingABannerDependsOnItsState) {
    BannerAdController c("B");
    Network net;
    // Ready from the start, so the show skips the preparing state.
    net.ready = true;
    net.Wire(c, true, true);
    int hides = 0;
    c._pHideBanner = [&](const PlacementID&) { ++hides; };
    Recorder rec;
    EXPECT_TRUE(c.HideBanner("B"));  // READY: nothing to hide
    ASSERT_TRUE(c.ShowAd("B", rec.Callback()));
    EXPECT_EQ(c._pCurrentPlacementState(), EAdState::SHOW_REQUESTED);
    // A banner that was requested but is not yet on screen cannot be hidden.
    EXPECT_FALSE(c.HideBanner("B"));
    EXPECT_FALSE(c.HideBanner("Other"));
    c.OnShown(std::nullopt);
    EXPECT_TRUE(rec.results.empty());
    // Neither the hide in READY nor the two refused ones reached the network.
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(c.HideBanner("B"));
    EXPECT_EQ(hides, 1);
    // Hiding ends the show by itself, with no further event needed.
    EXPECT_EQ(rec.results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
}

// --- rewarded-video event orders ---

struct RvCase {
    const char* name;
    // Played in this order against a controller that is already showing.
    std::vector<std::string> events;  // "close", "complete", "update"
    std::vector<EAdResult> afterEvents;
};

TEST(AdControllers, RewardVideoCloseAndCompleteInEitherOrder) {
    // A close without a complete is held until the next update, because the complete may still
    // follow. This is why "close" alone gives no result yet, and with an update after it gives
    // OK_SKIPPED.
    const std::vector<RvCase> cases{
        {"complete then close", {"complete", "close"}, {EAdResult::OK_COMPLETED}},
        {"close then complete before the update", {"close", "complete", "update"}, {EAdResult::OK_COMPLETED}},
        {"close alone, before the update", {"close"}, {}},
        {"close alone", {"close", "update"}, {EAdResult::OK_SKIPPED}},
        {"nothing but updates", {"update", "update"}, {}},
    };
    for (const RvCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        RewardVideoAdController c;
        Recorder rec;
        ASSERT_TRUE(c.ShowAd("R", rec.Callback()));
        for (const std::string& e : rc.events) {
            if (e == "close") c.OnClosed(std::nullopt);
            if (e == "complete") c.OnCompleted(std::nullopt);
            if (e == "update") c.Update(0.1f);
        }
        EXPECT_EQ(rec.results, rc.afterEvents);
    }
}

// A show that ended by an error after its complete event leaves nothing behind for the next.
TEST(AdControllers, RewardVideoArmsCleanAfterAShowEndedByAnError) {
    RewardVideoAdController c;
    Recorder rec;
    ASSERT_TRUE(c.ShowAd("R", rec.Callback()));
    // The complete is noted but gives no result without a close, so the error that follows decides
    // this show.
    c.OnCompleted(std::nullopt);
    c.OnError(std::nullopt, "network gone");
    Testing::LogCapture cap;
    ASSERT_TRUE(c.ShowAd("R", rec.Callback()));
    EXPECT_FALSE(cap.Has(LogLevel::Error, "still being processed"));
    c.OnClosed(std::nullopt);
    c.Update(0.1f);
    // The second show was closed without a complete. Had the first show's complete been kept, this
    // would read OK_COMPLETED instead of OK_SKIPPED.
    EXPECT_EQ(rec.results, (std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN, EAdResult::OK_SKIPPED}));
}

TEST(AdControllers, RewardVideoHandlerFallbackCountsOnlyAfterAResume) {
    RvResultHandler h;
    std::vector<EAdResult> results;
    int missing = 0;
    h._OnContinue = [&](EAdResult r) { results.push_back(r); };
    h._OnMissingOnContinue = [&] { ++missing; };
    // Arms the handler for one show. Arming again is refused until that show has been answered.
    ASSERT_TRUE(h.PreShowRewardVideo());
    EXPECT_FALSE(h.PreShowRewardVideo());  // still waiting for the close
    // Fifty steps of 0.1 pass about 5 seconds, and time alone must not report a missing result.
    for (int i = 0; i < 50; ++i) h.Update(0.1f);
    EXPECT_EQ(missing, 0);
    // A resume with no tracked full-screen ad (no facade) starts no fallback either.
    h.OnApplicationPause(true);
    h.OnApplicationPause(false);
    for (int i = 0; i < 50; ++i) h.Update(0.1f);
    EXPECT_EQ(missing, 0);
    // Once the wait is over the close still gives its answer, and only one.
    h.OnRewardVideoComplete();
    h.OnRewardVideoClosed();
    // The second close finds nothing waiting, so the list below holds a single result.
    h.OnRewardVideoClosed();
    h.Update(0.1f);
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::OK_COMPLETED});
}

}  // namespace

namespace {

TEST(AdSystemBaseHelpers, PlacementIdMapAndDebugPageText) {
    using VeltoEngine::Ads::AdSystemBase;
    auto* unmapped = Platform::SceneObject::Create("Unmapped")->AddComponent<AdSystemBase>();
    // With an empty map any ID passes through unchanged.
    EXPECT_EQ(unmapped->ValidatePlacementId("Any"), PlacementID("Any"));
    auto* system = Platform::SceneObject::Create("System")->AddComponent<AdSystemBase>();
    // Once the map has an entry it decides: a listed ID is translated, while an unlisted one gives
    // no ID and logs an error.
    system->_placementIdMap = {{"Interstitial", "net-int-7"}};
    Testing::LogCapture cap;
    EXPECT_EQ(system->ValidatePlacementId("Interstitial"), PlacementID("net-int-7"));
    EXPECT_EQ(system->ValidatePlacementId(std::nullopt), std::nullopt);
    EXPECT_EQ(system->ValidatePlacementId("Other"), std::nullopt);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AdSystemBase] ValidatePlacementId: Invalid placement ID: Other"));

    // Gives the banner a ready check that fails. The other two have none and so report READY in
    // the text below.
    system->_pBannerAdReady([](const PlacementID&) { return false; });
    auto page = system->CreateDebugMenu("Sys", [] { return std::string("more"); });
    // The text is compared exactly, including the comma after the banner state and the mixed line
    // ends. The caller's extra text follows after one newline.
    EXPECT_EQ(page->_pInfoText().value_or(""),
              "interstitialState: READY\r\nbannerState: NOT_READY, \r\nrewardVideoState: READY\nmore");
    // Without an extra text function the newline is left out too.
    EXPECT_EQ(system->CreateDebugMenu("Plain")->_pInfoText().value_or(""),
              "interstitialState: READY\r\nbannerState: NOT_READY, \r\nrewardVideoState: READY");
}

}  // namespace

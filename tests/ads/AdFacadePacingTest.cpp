/*
 * Checks when an interstitial is held back and how shows, purchases, FTUE and sessions move the
 * counts and the next allowed time. The tests fill in the fixture's settings, start a facade over
 * a scripted ad system, move the clock with Advance, then read the blocked reason, the counts and
 * the seconds left. CheckShowInterstitial obeys a block, while ShowPlacement goes ahead regardless
 * but still feeds the counts and delays. Part of this state is kept in PlayerPrefs and so carries
 * over into the next run.
 */
#include <functional>

#include "AdFacadeTestSupport.h"
#include "platform/prefs/PlayerPrefs.h"
#include "startup/AppSessionEvents.h"
#include "support/LogCapture.h"

namespace {

using Platform::LogLevel;
using Platform::PlayerPrefs;
using R = VeltoEngine::Ads::EAdResult;

class AdPacing : public Testing::AdFacadeTest {
protected:
    // Activation comes last because it needs the facade that Build creates. A facade left
    // unactivated reports NOT_ACTIVATED, which would hide the reasons most of these tests look
    // for.
    void StartActivated() {
        Build();
        StartUp();
        facade->ActivateInterstitials();
    }
};

// Each row sets one or more blocks on an activated facade; the first in check order wins.
TEST_F(AdPacing, BlockedReasonInCheckOrder) {
    struct Row {
        const char* name;
        std::function<void(AdPacing&)> set;
        Reason expected;
    };
    // The last two numbers of the parameters are the per-session and the per-day cap. A cap of 0
    // blocks at once because a count of 0 already reaches it, -1 sets no limit, and 1 leaves room
    // for one interstitial. So 0, 0 reports the day cap, and 0, -1 leaves only the session cap to
    // report.
    const std::vector<Row> rows = {
        {"nothing", nullptr, Reason::NULL_},
        {"not activated", [](AdPacing& t) { t.facade->_pHaveInterstitialsBeenActivated(false); }, Reason::NOT_ACTIVATED},
        {"ftue before removed ads",
         [](AdPacing& t) {
             AdFacade::OnBeginFtue(t.facade);
             t.facade->RemoveAds();
         },
         Reason::FTUE_ACTIVE},
        {"removed ads before full screen",
         [](AdPacing& t) {
             // An empty result list leaves the reward video unanswered, so the full-screen block
             // is still in force when the reason is read.
             t.sys->showResultsDuringCall = {};
             t.facade->ShowPlacement("R");
             t.facade->RemoveAds();
         },
         Reason::ADS_REMOVED},
        {"full screen before caps",
         [](AdPacing& t) {
             t.sys->showResultsDuringCall = {};
             t.facade->ShowPlacement("R");
             t.facade->SetInterstitialParams({true, 0, 0, 0, 0, 0, 0, 0});
         },
         Reason::FULL_SCREEN_AD},
        {"both caps: the day's first",
         [](AdPacing& t) { t.facade->SetInterstitialParams({true, 0, 0, 0, 0, 0, 0, 0}); }, Reason::PER_DAY_COUNT},
        {"session cap", [](AdPacing& t) { t.facade->SetInterstitialParams({true, 0, 0, 0, 0, 0, 0, -1}); },
         Reason::PER_SESSION_COUNT},
        {"cap not yet reached", [](AdPacing& t) { t.facade->SetInterstitialParams({true, 0, 0, 0, 0, 0, 1, 1}); },
         Reason::NULL_},
        {"delay", [](AdPacing& t) { t.facade->DelayNextInterstitial(10.0); }, Reason::DELAY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Blocks would otherwise pile up from row to row: the removed-ads flag is stored, and it
        // outranks the full-screen reason expected two rows further on.
        FreshRun();
        StartActivated();
        // The first row has no setup, and calling an empty std::function throws
        // std::bad_function_call.
        if (row.set) row.set(*this);
        EXPECT_EQ(facade->_pInterstitialBlockedReason(), row.expected);
        // Reading the blocked reason also records it as the last one, so this check has to follow
        // the one above.
        EXPECT_EQ(facade->_pLastInterstitialBlockedReason(), row.expected);
    }
}

TEST_F(AdPacing, BlockedCheckTouchesNoSystem) {
    Build();
    StartUp();
    // A blocked request still answers its caller, with OK_BLOCKED, so code waiting on the callback
    // is not left hanging.
    EXPECT_FALSE(facade->CheckShowInterstitial("I", Recorder()));
    EXPECT_EQ(results, std::vector<R>{R::OK_BLOCKED});
    EXPECT_TRUE(sys->shown.empty());
    facade->ActivateInterstitials();
    Testing::LogCapture cap;
    // A second activation is logged as an error but leaves interstitials active, as the show below
    // proves.
    facade->ActivateInterstitials();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AdFacade] ActivateInterstitials: Interstitials have already been activated"));
    EXPECT_TRUE(facade->CheckShowInterstitial("I", Recorder()));
    EXPECT_EQ(sys->shown, std::vector<std::string>{"I"});
}

TEST_F(AdPacing, DelaysOnlyMoveLaterAndFailuresCount) {
    settings._interstitialSettings._delayAfterPreviousAd = 90;
    settings._interstitialSettings._delayAfterRewardVideo = 60;
    settings._interstitialSettings._delayAfterMakePurchase = 300;
    settings._removeAdsPurchaseIDs = {"remove"};
    StartActivated();
    facade->DelayNextInterstitial(100.0);
    const auto next = facade->_pNextInterstitialTime();
    // The later of the stored and the requested time wins: asking for 10 s when 100 s are pending
    // leaves 100 s.
    facade->DelayNextInterstitial(10.0);
    EXPECT_EQ(facade->_pNextInterstitialTime(), next);
    EXPECT_NEAR(facade->_pSecondsUntilNextInterstitial(), 100.0, 1e-6);
    Advance(100);
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::NULL_);  // equal times do not block
    // A failed interstitial counts and delays; a rewarded video delays only.
    sys->showResultsDuringCall = {R::ERROR_NO_AD};
    sys->showReturns = false;
    // The clock stands at second 100 here, so the 90 s delay moves the next allowed time to second
    // 190.
    EXPECT_FALSE(facade->ShowPlacement("I"));
    EXPECT_EQ(facade->_pInterstitialPerSessionCount(), 1);
    EXPECT_EQ(facade->_pInterstitialPerDayCount(), 1);
    EXPECT_NEAR(facade->_pSecondsUntilNextInterstitial(), 90.0, 1e-6);
    sys->showResultsDuringCall = {R::OK_SKIPPED};
    sys->showReturns = true;
    // At second 160 there are 30 s left of the 90. The reward video's 60 s reach to second 220,
    // past 190, so they take over; a delay ending before 190 would have changed nothing.
    Advance(60);
    EXPECT_TRUE(facade->ShowPlacement("R"));
    EXPECT_NEAR(facade->_pSecondsUntilNextInterstitial(), 60.0, 1e-6);
    EXPECT_EQ(facade->_pInterstitialPerSessionCount(), 1);
    // A purchase of a configured product delays and removes ads.
    facade->OnPurchaseRestored("");
    // A product outside _removeAdsPurchaseIDs still earns the purchase delay, 300 s from now in
    // place of the 60 s left, but does not remove ads.
    facade->OnPurchaseComplete("other");
    EXPECT_FALSE(facade->_pHaveAdsBeenRemoved());
    EXPECT_NEAR(facade->_pSecondsUntilNextInterstitial(), 300.0, 1e-6);
    facade->OnPurchaseRestored("remove");
    EXPECT_TRUE(facade->_pHaveAdsBeenRemoved());
}

TEST_F(AdPacing, TwoFtueSourcesThenTheDelayAfterIt) {
    settings._interstitialSettings._delayAfterFTUE = 60;
    StartActivated();
    auto first = std::make_shared<BooleanStateRequests::Context>("first");
    auto second = std::make_shared<BooleanStateRequests::Context>("second");
    AdFacade::OnBeginFtue(first);
    AdFacade::OnBeginFtue(second);
    // FTUE stays active while at least one context is open, so ending the first of two neither
    // lifts the block nor starts the delay.
    AdFacade::OnEndFtue(first);
    EXPECT_TRUE(AdFacade::_pIsFtueActive());
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::FTUE_ACTIVE);
    AdFacade::OnEndFtue(second);
    EXPECT_FALSE(AdFacade::_pIsFtueActive());
    EXPECT_EQ(facade->_pInterstitialBlockedReason(), Reason::DELAY);
    EXPECT_NEAR(facade->_pSecondsUntilNextInterstitial(), 60.0, 1e-6);
}

// The two flags flush on change, the other values wait; an equal write neither writes nor flushes.
TEST_F(AdPacing, RemoveAdsFlagWritesAndFlushes) {
    Build();
    StartUp();
    EXPECT_FALSE(facade->_pHaveAdsBeenRemoved());
    std::size_t flushes = PlayerPrefs::FlushCount();
    // The flag is already false, so nothing is stored and the key stays absent.
    facade->DebugUnremoveAds();
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes);
    EXPECT_FALSE(PlayerPrefs::HasKey("ADFC_HABR"));
    facade->RemoveAds();
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ADFC_HABR"), 1);
    facade->RemoveAds();
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes + 1);
    facade->DelayNextInterstitial(5.0);
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes + 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("ADF_NIT"));
    // A new run reads back what was flushed.
    PlayerPrefs::Save();
    NextRun();
    Build();
    StartUp();
    EXPECT_TRUE(facade->_pHaveAdsBeenRemoved());
    EXPECT_NEAR(facade->_pSecondsUntilNextInterstitial(), 5.0, 1e-6);
}

// Session begin resets the session count and starts a new day whenever the date differs.
TEST_F(AdPacing, SessionBeginAndTheDayCheck) {
    settings._interstitialSettings._delayAfterSessionStart = 30;
    StartActivated();
    VeltoEngine::AppSessionEvents* sessions = VeltoEngine::AppSessionEvents::_pInstance();
    ASSERT_NE(sessions, nullptr);
    // A stored day that never parsed reads as the minimum: the first session begins a day.
    EXPECT_EQ(facade->_pDayStartTime(), Platform::DateTime::MinValue());
    sessions->BeginSession();
    const auto day0 = facade->_pDayStartTime();
    for (int i = 0; i < 2; ++i) facade->ShowPlacement("I");
    ASSERT_EQ(facade->_pInterstitialPerDayCount(), 2);

    // The same-day check needs a test clock that starts at least 60 s before midnight.
    Advance(60);
    sessions->BeginSession();
    EXPECT_EQ(facade->_pInterstitialPerSessionCount(), 0);
    EXPECT_EQ(facade->_pInterstitialPerDayCount(), 2);  // same day
    EXPECT_NEAR(facade->_pSecondsUntilNextInterstitial(), 30.0, 1e-6);
    EXPECT_EQ(facade->_pDayStartTime(), day0);

    // Now 60 s and a full day past the first session, yet the day start is exactly day0 plus one
    // day: it holds the date without the time of day.
    Advance(24 * 3600);
    sessions->BeginSession();
    EXPECT_EQ(facade->_pInterstitialPerDayCount(), 0);
    EXPECT_EQ(facade->_pDayStartTime(), day0.AddDays(1));
    facade->ShowPlacement("I");

    // A clock set back still begins a new day.
    Advance(-3 * 24 * 3600);
    // The stored and current dates are compared for inequality, not for order. A test for a later
    // date would keep the count of 1 from the show above until the clock caught up.
    sessions->BeginSession();
    EXPECT_EQ(facade->_pInterstitialPerDayCount(), 0);
    EXPECT_EQ(facade->_pDayStartTime(), day0.AddDays(-2));
}

}  // namespace

/*
 * Follows a show from the call to its single result: the choice of system, the events raised, the
 * result passed on, and the time-out. The scripted system reports the entries of
 * showResultsDuringCall before its show call returns and gives showReturns back; an empty list
 * leaves the show pending until Answer or a kept pendingResult is called. The facade tracks one
 * full-screen show at a time, until it answers or times out. Recorder collects what the caller
 * hears in results.
 */
#include <functional>

#include "AdFacadeTestSupport.h"
#include "platform/Time.h"
#include "support/LogCapture.h"

namespace {

using Platform::LogLevel;
using Testing::ScriptedAdSystem;
using R = VeltoEngine::Ads::EAdResult;
using VeltoEngine::Ads::EAdType;

class AdShow : public Testing::AdFacadeTest {};

// One show per row on a started facade; the row's script sets up the system first.
TEST_F(AdShow, Outcomes) {
    struct Row {
        const char* name;
        std::function<void(AdShow&)> script;
        const char* placement;
        bool returns;
        std::vector<R> heard;
        bool trackingAfter;
        int pacingCountAfter;  // interstitials counted this session
    };
    // Pacing counts an interstitial once the system was asked and the show has ended, even with an
    // error: a refusal gives 1, a pending show 0, and a show that found no system 0. When a system
    // refuses without reporting anything, the facade supplies ERROR_UNKNOWN itself, so the caller
    // still hears exactly one result.
    const std::vector<Row> rows = {
        {"unknown id", nullptr, "nope", false, {R::ERROR_PLACEMENT_ID}, false, 0},
        {"unsupported: no ad, no system asked",
         [](AdShow& t) { t.sys->supported = {EAdType::BANNER}; }, "I", false, {R::ERROR_NO_AD}, false, 0},
        {"refused without a result: one error, tracking ended",
         [](AdShow& t) {
             t.sys->showResultsDuringCall = {};
             t.sys->showReturns = false;
         },
         "I", false, {R::ERROR_UNKNOWN}, false, 1},
        {"an error during the call", [](AdShow& t) {
             t.sys->showResultsDuringCall = {R::ERROR_NO_AD};
             t.sys->showReturns = false;
         }, "I", false, {R::ERROR_NO_AD}, false, 1},
        {"completed during the call", nullptr, "I", true, {R::OK_COMPLETED}, false, 1},
        {"reported twice: heard once", [](AdShow& t) {
             t.sys->showResultsDuringCall = {R::OK_COMPLETED, R::ERROR_UNKNOWN};
         }, "I", true, {R::OK_COMPLETED}, false, 1},
        {"pending: tracked until it answers",
         [](AdShow& t) { t.sys->showResultsDuringCall = {}; }, "I", true, {}, true, 0},
        {"offerwall during the call: no pacing", nullptr, "O", true, {R::OK_COMPLETED}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreshRun();
        Build();
        StartUp();
        ASSERT_TRUE(facade->_pIsInitialized());
        if (row.script) row.script(*this);
        std::vector<EAdType> shownTypes;
        // These events belong to the class and not to the facade instance, so the handlers are
        // added anew after each FreshRun and write to counters local to this pass.
        AdFacade::_OnAdTypeShown() += [&](EAdType t) { shownTypes.push_back(t); };
        int begins = 0, ends = 0;
        AdFacade::_OnBeginFullScreenAd() += [&] { ++begins; };
        AdFacade::_OnEndFullScreenAd() += [&] { ++ends; };
        results.clear();
        Testing::LogCapture cap;
        EXPECT_EQ(facade->ShowPlacement(row.placement, Recorder()), row.returns);
        EXPECT_EQ(results, row.heard);
        EXPECT_EQ(facade->_pIsShowingFullScreenAd(), row.trackingAfter);
        EXPECT_EQ(facade->_pInterstitialPerSessionCount(), row.pacingCountAfter);
        EXPECT_EQ(facade->_pInterstitialPerDayCount(), row.pacingCountAfter);
        // The cast makes the numeric order of EAdResult part of this test: a first result above 1
        // means an ad was shown. The emptiness check must come first, since a pending row has no
        // heard[0].
        const bool wasShown = !row.heard.empty() && static_cast<int>(row.heard[0]) > 1;
        EXPECT_EQ(shownTypes, wasShown && std::string(row.placement) == "I" ? std::vector<EAdType>{EAdType::INTERSTITIAL}
                                                                           : std::vector<EAdType>{});
        // Support for interstitials stands in for every placement in the table. Only the row that
        // narrows the system to banners fails it, and that row shows an interstitial.
        const bool reachedSystem = std::string(row.placement) != "nope" && !sys->supported.empty() &&
                                   sys->SupportsAdType(EAdType::INTERSTITIAL);
        EXPECT_EQ(sys->shown.size(), reachedSystem ? 1u : 0u);
        EXPECT_EQ(begins, reachedSystem ? 1 : 0);
        // A begin is matched by one end as soon as the show is over, whether it completed or
        // failed. Only the pending row has a begin without an end.
        EXPECT_EQ(ends, reachedSystem && !row.trackingAfter ? 1 : 0);
    }
}

TEST_F(AdShow, BeforeStartUpAndWhileTracking) {
    Build();
    // Before start-up the refusal is ERROR_NOT_INITIALIZED, although the placement ID is one that
    // the settings know.
    EXPECT_FALSE(facade->ShowPlacement("I", Recorder()));
    EXPECT_EQ(results, std::vector<R>{R::ERROR_NOT_INITIALIZED});
    StartUp();
    sys->showResultsDuringCall = {};
    results.clear();
    EXPECT_TRUE(facade->ShowPlacement("I", Recorder()));
    // Another full-screen show is refused; a banner proceeds.
    EXPECT_FALSE(facade->ShowPlacement("R", Recorder()));
    // Changing the script affects only later shows; the interstitial above stays pending and so
    // adds nothing to results.
    sys->showResultsDuringCall = {R::OK_COMPLETED};
    EXPECT_TRUE(facade->ShowPlacement("B", Recorder()));
    EXPECT_EQ(results, (std::vector<R>{R::ERROR_STATE, R::OK_COMPLETED}));
    // The banner's result must not end the tracking of the interstitial, or a second full-screen
    // ad could start over the first.
    EXPECT_TRUE(facade->_pIsShowingFullScreenAd());
}

TEST_F(AdShow, NoAdsInterstitialCompletesWithinTheCall) {
    Build(false);
    Platform::SceneObject* noAds = Child("NoAds");
    noAds->AddComponent<VeltoEngine::Ads::AdSystem_NoAds>();
    // Build(false) adds no scripted system, so the one under test has to be put on the main list
    // by hand, before StartUp looks for systems.
    facade->_mainAdSystems.push_back(noAds);
    StartUp();
    std::vector<EAdType> shownTypes;
    AdFacade::_OnAdTypeShown() += [&](EAdType t) { shownTypes.push_back(t); };
    int begins = 0, ends = 0;
    AdFacade::_OnBeginFullScreenAd() += [&] { ++begins; };
    AdFacade::_OnEndFullScreenAd() += [&] { ++ends; };
    EXPECT_TRUE(facade->ShowPlacement("I", Recorder()));
    EXPECT_EQ(results, std::vector<R>{R::OK_COMPLETED});
    EXPECT_EQ(shownTypes, std::vector<EAdType>{EAdType::INTERSTITIAL});
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
    EXPECT_EQ(facade->_pInterstitialPerSessionCount(), 1);
    EXPECT_EQ(facade->_pInterstitialPerDayCount(), 1);
    EXPECT_TRUE(facade->IsPlacementReady("R"));
}

// A late second report must not end another show's tracking.
TEST_F(AdShow, LateSecondResultIsDropped) {
    Build();
    StartUp();
    sys->showResultsDuringCall = {};
    ASSERT_TRUE(facade->ShowPlacement("I", Recorder()));
    // The callback is copied out because the next show hands the system a new one. Calling the
    // copy later imitates a system that reports again for a show already finished.
    auto first = sys->pendingResult;
    first(R::OK_COMPLETED);
    ASSERT_TRUE(facade->ShowPlacement("R", Recorder()));
    Testing::LogCapture cap;
    first(R::OK_CLICKED);
    EXPECT_TRUE(facade->_pIsShowingFullScreenAd());
    EXPECT_EQ(results, std::vector<R>{R::OK_COMPLETED});
    EXPECT_TRUE(cap.Has(LogLevel::Warning, "Extra result OK_CLICKED for placement I dropped"));
    // Still 1: the dropped report does not count the interstitial a second time, and the reward
    // video is not an interstitial.
    EXPECT_EQ(facade->_pInterstitialPerSessionCount(), 1);
}

// ---------------------------------------------------------------- time-out

TEST_F(AdShow, TimeOutInRealTimeEvenAtTimeScaleZero) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        FreshRun();
        Build();
        StartUp();
        // A scale of 0 stops scaled time, as in a paused game. The limit has to run on real time,
        // or a silent system would block full-screen ads for the whole pause.
        Platform::Time::SetTimeScale(scale);
        sys->showResultsDuringCall = {};
        ASSERT_TRUE(facade->ShowPlacement("I", Recorder()));
        Testing::LogCapture cap;
        // A step is 0.25 s, so 19 steps stay just under the 5 s limit and the 20th reaches it
        // exactly, which is enough to time out.
        Steps(19);  // 4.75 s
        EXPECT_TRUE(results.empty());
        Steps(1);
        EXPECT_EQ(results, std::vector<R>{R::ERROR_UNKNOWN});
        // A time-out is told to both sides: the caller hears ERROR_UNKNOWN and the system gets a
        // placement error.
        EXPECT_EQ(sys->errors, std::vector<std::string>{"I"});
        EXPECT_EQ(Testing::LogCount(cap, "[AdFacade] UpdateFullScreenAd: Failed to show ad: I"), 1);
        EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
        // A further 5 s must not report the same failure again, since tracking ended with the
        // first report.
        Steps(20);
        EXPECT_EQ(sys->errors.size(), 1u);
        EXPECT_EQ(facade->_pInterstitialPerSessionCount(), 1);
        // The system's late answer changes nothing; the next show is accepted.
        sys->Answer(R::OK_COMPLETED);
        EXPECT_EQ(results.size(), 1u);
        sys->showResultsDuringCall = {R::OK_COMPLETED};
        EXPECT_TRUE(facade->ShowPlacement("R", Recorder()));
        EXPECT_EQ(results.back(), R::OK_COMPLETED);
    }
}

TEST_F(AdShow, AnAdOnScreenDoesNotTimeOut) {
    Build();
    StartUp();
    sys->showResultsDuringCall = {};
    sys->state = EAdState::SHOW_REQUESTED;
    ASSERT_TRUE(facade->ShowPlacement("I", Recorder()));
    Steps(4);  // 1 s
    sys->state = EAdState::SHOWING;
    // Together with the first 4 steps this makes 80, or 20 s, four times the limit. Only the move
    // to SHOWING keeps the show alive; a system that never gets past the request is given up.
    Steps(76);  // 20 s
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(sys->errors.empty());
    sys->Answer(R::OK_COMPLETED);
    EXPECT_EQ(results, std::vector<R>{R::OK_COMPLETED});
    EXPECT_FALSE(facade->_pIsShowingFullScreenAd());
}

// ---------------------------------------------------------------- placements

TEST_F(AdShow, PrepareHideNotifyAndTheOnePlacementCache) {
    settings._adPlacements[0]._prepareOnInit = true;
    settings._adPlacements[2]._prepareOnInit = true;
    Build();
    ScriptedAdSystem* second = AddScripted(Child("Second"), "Second");
    // The first system now takes only banners, so the interstitial falls through to the second one
    // although the first precedes it in the list.
    sys->supported = {EAdType::BANNER};
    StartUp();
    // Prepared in settings order once start-up completed; each by the first main system that serves it.
    EXPECT_EQ(second->prepared, std::vector<std::string>{"I"});
    EXPECT_EQ(sys->prepared, std::vector<std::string>{"B"});
    Testing::LogCapture cap;
    facade->PreparePlacement("x");
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AdFacade] PreparePlacement: Placement data not found: x"));
    second->prepareReturns = false;
    facade->PreparePlacement("R");
    EXPECT_TRUE(cap.HasExact(LogLevel::Error,
                             "[AdFacade] There was a problem preparing ad placement 'R [REWARD_VIDEO] [Second]'"));
    // A banner keeps its system until hidden.
    ASSERT_TRUE(facade->ShowPlacement("B"));
    // The system now takes no type at all, yet it gets the second banner show, because the
    // placement remembers the system chosen for it.
    sys->supported = {};
    EXPECT_TRUE(facade->ShowPlacement("B"));
    EXPECT_EQ(sys->shown, (std::vector<std::string>{"B", "B"}));
    // Hiding goes to the remembered system and then forgets it. That is why the messages below
    // show empty brackets where the system's name would stand.
    facade->HideBanner("B");
    EXPECT_EQ(sys->hidden, std::vector<std::string>{"B"});
    facade->NotifyPlacementError("B");
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AdFacade] Placement 'B [BANNER] []' has no ad system assigned"));
    // Chosen anew after the hide.
    EXPECT_TRUE(facade->ShowPlacement("B"));
    EXPECT_EQ(second->shown, std::vector<std::string>{"B"});
    facade->HideBanner("B");
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AdFacade] Placement 'B [BANNER] []' has no ad system assigned"));
    ASSERT_TRUE(facade->IsPlacementSupported("I"));
    second->showResultsDuringCall = {};
    ASSERT_TRUE(facade->ShowPlacement("I"));
    facade->NotifyPlacementError("I");
    EXPECT_EQ(second->errors, std::vector<std::string>{"I"});
    // The answer comes from the system's own state and not from the facade's record of the show:
    // between the two checks only second->state changes.
    EXPECT_FALSE(facade->IsPlacementShowing("I"));
    second->state = EAdState::SHOWING;
    EXPECT_TRUE(facade->IsPlacementShowing("I"));
}

TEST_F(AdShow, RevenueIsRelayed) {
    Build();
    StartUp();
    // The facade must subscribe exactly once per system, or each payment would be relayed more
    // than once.
    ASSERT_EQ(sys->revenue.size(), 1u);
    std::vector<std::string> heard;
    AdFacade::_OnAdRevenue() += [&](const std::string& p, const std::string& c, std::optional<double> v,
                                    const VeltoEngine::Ads::AdRevenueExtraData& x) {
        heard.push_back(p + "|" + c + "|" + (v ? std::to_string(*v) : "-") + "|" + x._adNetwork);
    };
    Testing::LogCapture cap;
    VeltoEngine::Ads::AdRevenueExtraData extra;
    extra._adNetwork = "net";
    sys->revenue[0]("Plat", "USD", 0.5, extra);
    // A missing value is relayed as missing and not as 0. The log leaves its place blank, hence
    // the two spaces before USD in the last check.
    sys->revenue[0]("Plat", "USD", std::nullopt, extra);
    EXPECT_EQ(heard, (std::vector<std::string>{"Plat|USD|0.500000|net", "Plat|USD|-|net"}));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] OnAdRevenue: Plat, 0.5 USD"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] OnAdRevenue: Plat,  USD"));
}

}  // namespace

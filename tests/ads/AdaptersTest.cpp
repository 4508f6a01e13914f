/*
 * Checks the ad-network adapters from two sides: registered under a facade that starts up, and
 * called directly with no facade start-up at all. Adapter puts each one on a child of its own
 * below the facade's object, so Build has to run first. Results come back through Recorder into
 * the shared results list, which keeps growing within a test; much of the rest is read from exact
 * log lines. A LogCapture therefore has to be alive before the call whose lines it should see.
 */
#include <string>
#include <vector>

#include "AdFacadeTestSupport.h"
#include "ads/adapters/AdSystem_Adincube.h"
#include "ads/adapters/AdSystem_AppLovin.h"
#include "ads/adapters/AdSystem_FacebookAudienceNetwork.h"
#include "ads/adapters/AdSystem_IronSource.h"
#include "ads/adapters/AdSystem_QuorinAds.h"
#include "ads/adapters/AdSystem_TapDaq.h"
#include "ads/adapters/AdSystem_Tapjoy.h"
#include "ads/adapters/TapjoyFacade.h"
#include "ads/adapters/iOSAppTrackingFacade.h"
#include "support/LogCapture.h"

namespace {

using Platform::LogLevel;
using namespace VeltoEngine::Ads;

class AdaptersTest : public Testing::AdFacadeTest {
protected:
    // Needs Build first: the child hangs below root, and its object is added to the facade's main
    // systems. Registration is by object, so it can come before the component is attached.
    template <class T>
    T* Adapter(const std::string& name) {
        Platform::SceneObject* o = Child(name);
        objects.push_back(o);
        facade->_mainAdSystems.push_back(o);
        return o->AddComponent<T>();
    }
    // The adapters are handed a definition directly, so ids such as "TJ" or "T1" need not be among
    // the four placements in the settings.
    AdPlacementDefinition Def(const std::string& id, EAdType type) {
        AdPlacementDefinition def;
        def._placementID = id;
        def._adType = type;
        return def;
    }
    std::vector<Platform::SceneObject*> objects;
};

// Every adapter declines to be active, so the facade neither counts nor keeps any of them.
TEST_F(AdaptersTest, UnderAFacadeEveryAdapterIsLeftOutAndSwitchedOff) {
    Build();
    auto* ironSource = Adapter<AdSystem_IronSource>("IronSource");
    Adapter<AdSystem_AppLovin>("AppLovin");
    Adapter<AdSystem_Adincube>("AdinCube");
    Adapter<AdSystem_TapDaq>("TapDaq");
    Adapter<AdSystem_FacebookAudienceNetwork>("FacebookAudienceNetwork");
    Adapter<AdSystem_Tapjoy>("Tapjoy");
    Adapter<AdSystem_QuorinAds>("QuorinAds");
    // Their controllers exist from creation, before the facade switches them off.
    EXPECT_NE(ironSource->GetAdController(EAdType::REWARD_VIDEO), nullptr);
    // Capturing starts only now, so the lines checked below come from start-up and not from
    // creating the adapters.
    Testing::LogCapture cap;
    StartUp();
    // Eight main systems are registered, the scripted one and seven adapters; only the scripted
    // one is left, hence 1 in both counts.
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] Active system count: 1"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] Main system count: 1"));
    for (Platform::SceneObject* o : objects) EXPECT_FALSE(o->ActiveSelf()) << o->Name();
    EXPECT_FALSE(cap.Has(LogLevel::Info, "[AdSystem_IronSource] Init"));
    ASSERT_TRUE(facade->ShowPlacement("I", Recorder()));
    EXPECT_EQ(sys->shown, std::vector<std::string>{"I"});
}

// The false return and the callback come together: a refused show still delivers one result, so a
// caller that reports its own error on false would report twice.
TEST_F(AdaptersTest, TapjoyShowAnswersAnErrorDuringTheCall) {
    Build();
    auto* tapjoy = Adapter<AdSystem_Tapjoy>("Tapjoy");
    Testing::LogCapture cap;
    EXPECT_FALSE(tapjoy->ShowPlacement(Def("TJ", EAdType::OFFERWALL), Recorder()));
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[TapjoyFacade] ShowPlacement: TJ"));
    EXPECT_EQ(tapjoy->GetAdState(Def("TJ", EAdType::OFFERWALL)), EAdState::NOT_READY);
    // The flag is read with no step in between, so the completion has to run before Initialise
    // returns.
    bool completed = false;
    EXPECT_TRUE(tapjoy->Initialise([&] { completed = true; }));
    EXPECT_TRUE(completed);
    // The engine maker's service answers the same way.
    auto* quorin = Adapter<AdSystem_QuorinAds>("QuorinAds");
    EXPECT_FALSE(quorin->ShowPlacement(Def("Q", EAdType::INTERSTITIAL), Recorder()));
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(results.back(), EAdResult::ERROR_UNKNOWN);
}

// A known child gets the mixed-audience protection an unknown age gets.
TEST_F(AdaptersTest, AudienceNetworkAgeSetsTheMixedAudienceFlag) {
    Build();
    auto* fan = Adapter<AdSystem_FacebookAudienceNetwork>("FAN");
    // The flag changes between 12 and 13; 0 and -1 fall on the same side as a child's age.
    const std::vector<std::pair<int, std::string>> rows{
        {12, "True"}, {13, "False"}, {40, "False"}, {0, "True"}, {-1, "True"}};
    for (const auto& [age, flag] : rows) {
        SCOPED_TRACE(age);
        Testing::LogCapture cap;
        fan->SetUserAge(age);
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdSystem_FacebookAudienceNetwork] SetMixedAudience: " + flag));
    }
    // With no age known, start-up applies the unknown age.
    Testing::LogCapture cap;
    EXPECT_TRUE(fan->Initialise(nullptr));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdSystem_FacebookAudienceNetwork] SetUserAge: -1"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdSystem_FacebookAudienceNetwork] SetMixedAudience: True"));
}

TEST_F(AdaptersTest, AudienceNetworkLimitedDataUseOptions) {
    Build();
    auto* fan = Adapter<AdSystem_FacebookAudienceNetwork>("FAN");
    const std::string prefix = "[AdSystem_FacebookAudienceNetwork] SetDataProcessingOptions: ";
    struct Row {
        bool enabled, geo;
        int country, state;
        std::string text;
    };
    // With geo on, the passed country 5 and state 7 are logged as 0 and 0; with it off, 1 and 1000
    // go through unchanged. With the limit disabled, the text ends after the colon, with no LDU
    // and no numbers.
    for (const Row& row : std::vector<Row>{
             {true, true, 5, 7, "DataProcessingOptions: LDU\ncountry: 0\nstate: 0"},
             {true, false, 1, 1000, "DataProcessingOptions: LDU\ncountry: 1\nstate: 1000"},
             {false, true, 1, 1, "DataProcessingOptions: "},
         }) {
        Testing::LogCapture cap;
        fan->SetLimitDataUsage(row.enabled, row.geo, row.country, row.state);
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, prefix + row.text)) << row.text;
    }
}

TEST_F(AdaptersTest, AudienceNetworkInitTimeOut) {
    Build();
    auto* fan = Adapter<AdSystem_FacebookAudienceNetwork>("FAN");
    int calls = 0;
    // A time-out of 0 completes inside Initialise, with no step needed.
    fan->_initTimeoutSecs = 0;
    EXPECT_TRUE(fan->Initialise([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    // A step is a quarter of a second: three make 0.75 s and leave calls at 1, the fourth reaches
    // 1.0 s and makes it 2.
    fan->_initTimeoutSecs = 1.0f;
    Testing::LogCapture cap;
    EXPECT_TRUE(fan->Initialise([&] { ++calls; }));
    Steps(3);
    EXPECT_EQ(calls, 1);
    Step();  // exactly the time-out
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info,
                             "[AdSystem_FacebookAudienceNetwork] CheckUpdateInit: Audience Network init timed out"));
    // Two more seconds show that the time-out reports once and is not raised again.
    Steps(8);
    EXPECT_EQ(calls, 2);
}

TEST_F(AdaptersTest, TapDaqKeepsOneFixedControllerPerPlacement) {
    Build();
    auto* tapdaq = Adapter<AdSystem_TapDaq>("TapDaq");
    Testing::LogCapture cap;
    EXPECT_TRUE(tapdaq->ShowPlacement(Def("T1", EAdType::INTERSTITIAL), Recorder()));
    // The same definition leads to the controller that is showing. It keeps its placement id after
    // the error too, so the id says nothing about whether an ad is running.
    AdControllerBase* controller = tapdaq->GetAdController(Def("T1", EAdType::INTERSTITIAL));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->_pCurrentPlacementID(), PlacementID("T1"));
    EXPECT_EQ(tapdaq->GetAdState(Def("T1", EAdType::INTERSTITIAL)), EAdState::SHOWING);
    tapdaq->OnPlacementError(Def("T1", EAdType::INTERSTITIAL));
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_UNKNOWN});
    EXPECT_EQ(controller->_pCurrentPlacementID(), PlacementID("T1"));
    EXPECT_FALSE(tapdaq->HideBanner(Def("T1", EAdType::INTERSTITIAL)));
    EXPECT_EQ(tapdaq->GetAdController(Def("", EAdType::BANNER)), nullptr);
    EXPECT_EQ(tapdaq->GetAdController(Def("W", EAdType::OFFERWALL)), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AdSystem_TapDaq] GetAdController: Unexpected ad type: OFFERWALL"));
    EXPECT_FALSE(tapdaq->ShowPlacement(Def("W", EAdType::OFFERWALL), Recorder()));
}

TEST_F(AdaptersTest, AdapterExtras) {
    Build();
    auto* ironSource = Adapter<AdSystem_IronSource>("IronSource");
    ironSource->_appKeyAndroid = "adult";
    ironSource->_appKeyAndroid_Child = "child";
    EXPECT_EQ(ironSource->_pAppKey(), "adult");
    ironSource->_isEnableChildAppKeys = true;
    ironSource->_maxChildAge = 12;
    EXPECT_EQ(ironSource->_pAppKey(), "child");  // the age is unknown (-1)
    // The network's rewarded-video events reach the base controller with no placement id.
    ironSource->OnRewardVideoAvailabilityChanged(true);
    EXPECT_EQ(ironSource->_pRvAdStateCached(), EAdState::READY);
    ASSERT_TRUE(ironSource->ShowPlacement(Def("R", EAdType::REWARD_VIDEO), Recorder()));
    // The close arrives without a reward event before it, so the show ends as skipped. The result
    // is read after a step, not right after the close.
    ironSource->OnRewardVideoAdClosed();
    Step();
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::OK_SKIPPED});

    auto* appLovin = Adapter<AdSystem_AppLovin>("AppLovin");
    // Both entries are banners, so only the platform tells them apart; the test run counts as
    // Android. A type with no entry gives nullopt, not an empty id.
    appLovin->_adUnits = {{VeltoEngine::ETargetPlatform::IOS, EAdType::BANNER, "ios-banner"},
                          {VeltoEngine::ETargetPlatform::ANDROID, EAdType::BANNER, "android-banner"}};
    EXPECT_EQ(appLovin->FindAdUnitId(EAdType::BANNER), std::optional<std::string>("android-banner"));
    EXPECT_EQ(appLovin->FindAdUnitId(EAdType::INTERSTITIAL), std::nullopt);

    auto* adincube = Adapter<AdSystem_Adincube>("AdinCube");
    ASSERT_TRUE(adincube->ShowPlacement(Def("A", EAdType::INTERSTITIAL), Recorder()));
    adincube->OnInterstitialAdError("42");
    EXPECT_EQ(results.back(), EAdResult::ERROR_UNKNOWN);
    adincube->OnUserConsentDeclined();
    EXPECT_TRUE(adincube->_pHasAskedUserConsent());
}

// Build is not called: the settings are reached through their classes, and the job lives on an
// object outside any facade.
TEST_F(AdaptersTest, SettingsResourcesAndTheTrackingJob) {
    EXPECT_EQ(TapjoyFacadeSettings::_pSettings(), nullptr);  // no resource ships
    EXPECT_FLOAT_EQ(iOSAppTrackingFacade::_pSettings()._maxTimeToWaitForSystemPopupSecs, 1.0f);
    Platform::SceneObject* o = Platform::SceneObject::Create("Tracking");
    auto* job = o->AddComponent<iOSAppTrackingFacade>();
    // Start finishes the job within the call, since the state is read with no step after it.
    EXPECT_TRUE(job->Start());
    EXPECT_EQ(job->_pInitialisationState(), InitialisationState::FINISHED);
}

}  // namespace

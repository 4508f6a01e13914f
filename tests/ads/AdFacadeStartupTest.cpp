/*
 * Takes the facade through start-up: finding systems among its scene objects, initialising them,
 * then preparing placements, along with the settings, age, consent and debug pages it depends on.
 * StartUp begins the job and OnUpdateInitialising tells whether it has finished; until then
 * nothing is prepared. Active systems are all initialised and hear age and consent, but only those
 * on the main list serve placements. Passing false as the last argument of AddScripted keeps a
 * system off that list.
 */
#include "AdFacadeTestSupport.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/user/UserTrackingFacade.h"
#include "support/LogCapture.h"

namespace {

using Platform::LogLevel;
using Testing::ScriptedAdSystem;
using Consent = UserTrackingFacade::EUserConsentState;

class AdStartUp : public Testing::AdFacadeTest {};

TEST_F(AdStartUp, FindsSystemsInHierarchyOrderAndDeactivatesUnwanted) {
    Build(false);
    ScriptedAdSystem* onSelf = AddScripted(root, "Self", false);
    Platform::SceneObject* a = Child("A");
    ScriptedAdSystem* sysA = AddScripted(a, "A");
    ScriptedAdSystem* sysA1 = AddScripted(Child("A1", a), "A1", false);
    Platform::SceneObject* unwantedObject = Child("Unwanted");
    ScriptedAdSystem* unwanted = AddScripted(unwantedObject, "Unwanted");
    // A system can decline to take part. The facade then switches off its scene object and never
    // initialises it.
    unwanted->wantActive = false;
    Platform::SceneObject* inactive = Child("Inactive");
    ScriptedAdSystem* asleep = AddScripted(inactive, "Asleep");
    // A system on an inactive object is passed over during the search, unlike the unwanted one,
    // which is found and then turned off.
    inactive->SetActive(false);
    ScriptedAdSystem* sysB = AddScripted(Child("B"), "B");
    sysB->supported = {VeltoEngine::Ads::EAdType::BANNER};
    sysA->supported = {VeltoEngine::Ads::EAdType::INTERSTITIAL};

    Testing::LogCapture cap;
    StartUp();
    // The four are Self, A, A1 and B. Of these, A and B are on the main list; Unwanted and Asleep
    // were added to it too but do not count.
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] Active system count: 4"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[AdFacade] Main system count: 2"));
    EXPECT_FALSE(unwantedObject->ActiveSelf());
    for (ScriptedAdSystem* s : {onSelf, sysA, sysA1, sysB}) EXPECT_EQ(s->initialiseCalls, 1) << s->id;
    EXPECT_EQ(asleep->initialiseCalls, 0);
    EXPECT_EQ(unwanted->initialiseCalls, 0);
    // Only main systems serve placements, the first that takes the type.
    EXPECT_TRUE(facade->ShowPlacement("B"));
    EXPECT_EQ(sysB->shown.size(), 1u);
    // A takes only interstitials and B only banners, so no main system can serve the reward video.
    // The show fails rather than falling back on Self or A1.
    EXPECT_FALSE(facade->ShowPlacement("R"));
    EXPECT_TRUE(onSelf->shown.empty());
    EXPECT_TRUE(sysA1->shown.empty());
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
}

TEST_F(AdStartUp, ALateSystemHoldsTheJobAndInitExtrasRunsFirst) {
    settings._adPlacements[0]._prepareOnInit = true;
    Build();
    sys->initialiseAtOnce = false;
    ScriptedAdSystem* refusing = AddScripted(Child("Refusing"), "Refusing");
    // A system that refuses to initialise does not hold up the job, which finishes below once the
    // other one completes, and it still counts as a main system.
    refusing->initialiseReturns = false;
    Testing::LogCapture cap;
    StartUp();
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::INITIALISING);
    EXPECT_FALSE(facade->_pIsInitialized());
    EXPECT_TRUE(sys->prepared.empty());
    Steps(3);
    sys->CompleteInitialise();
    // Completion is noticed when the job is polled, and the placements marked for preparation have
    // been prepared by the time this returns.
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pIsInitialized());
    EXPECT_EQ(sys->prepared, std::vector<std::string>{"I"});
    const int extras = Testing::LogIndex(cap, "[AdFacade] Init_Extras");
    const int prepare = Testing::LogIndex(cap, "[AdFacade] PreparePlacement: I");
    // A missing entry gives a negative index, which would pass the comparison with prepare, so its
    // presence is asserted first.
    ASSERT_GE(extras, 0);
    EXPECT_LT(extras, prepare);
    EXPECT_LT(Testing::LogIndex(cap, "[AdFacade] Main system count: 2"), extras);
}

TEST_F(AdStartUp, AgeAndConsentReachEveryActiveSystem) {
    // Stored before start-up, so the age is read back and handed to the systems without a call to
    // SetAge.
    Platform::PlayerPrefs::SetInt("AF_UA", 12);
    Build();
    ScriptedAdSystem* other = AddScripted(Child("Other"), "Other", false);
    StartUp();
    EXPECT_TRUE(AdFacade::_pHasUserAge());
    EXPECT_FALSE(AdFacade::_pIsPlayerAdultAge());
    for (ScriptedAdSystem* s : {sys, other}) {
        EXPECT_EQ(s->ages, std::vector<int>{12});
        EXPECT_EQ(s->consents, std::vector<Consent>{Consent::NOT_DETERMINED});
    }
    UserTrackingFacade::SetUserConsentGiven();
    EXPECT_TRUE(AdFacade::_pHasPersonalizedAdConsent());
    const std::size_t flushes = Platform::PlayerPrefs::FlushCount();
    // The adult age begins at 16: this call makes the player an adult and 15 below undoes it. The
    // new age is stored and flushed at once.
    AdFacade::SetAge(16);
    EXPECT_EQ(Platform::PlayerPrefs::FlushCount(), flushes + 1);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("AF_UA"), 16);
    EXPECT_TRUE(AdFacade::_pIsPlayerAdultAge());
    AdFacade::SetAge(15);
    EXPECT_FALSE(AdFacade::_pIsPlayerAdultAge());
    for (ScriptedAdSystem* s : {sys, other}) {
        EXPECT_EQ(s->ages, (std::vector<int>{12, 16, 15}));
        // Age and consent travel separately: two age changes add no consent entry, and the consent
        // change added no age.
        EXPECT_EQ(s->consents, (std::vector<Consent>{Consent::NOT_DETERMINED, Consent::CONSENT_GIVEN}));
    }
}

// Destroyed systems are skipped: the lists hold handles.
TEST_F(AdStartUp, NoCallReachesDestroyedSystems) {
    Build();
    StartUp();
    Platform::Runtime::Get().Destroy(root);
    Steps(1);
    EXPECT_EQ(AdFacade::_pInstance(), nullptr);
    EXPECT_EQ(AdFacade::_pActiveSystemCount(), 0u);
    // Both calls are static and can arrive while no facade exists, so they must cope with an empty
    // set of systems.
    UserTrackingFacade::SetUserConsentDenied();
    AdFacade::SetAge(30);
    // A new facade in a new scene starts from the placements already built.
    Build(false);
    StartUp();
    // With no systems to wait for, start-up still completes, but a show then fails for want of a
    // main system.
    EXPECT_TRUE(facade->_pIsInitialized());
    EXPECT_FALSE(facade->ShowPlacement("I"));
}

TEST_F(AdStartUp, MissingSettingsStillFinish) {
    const std::string assets = Platform::Paths::AssetsPath();
    const std::string empty = Platform::Paths::MakeTempDirectory("ad-facade-");
    // The assets path is shared by the whole process, so it is put back at the end. The checks in
    // between are EXPECT and not ASSERT, because a failing ASSERT would return before the path is
    // restored.
    Platform::Paths::SetAssetsPath(empty);
    root = Platform::SceneObject::Create("AdFacade");
    facade = root->AddComponent<AdFacade>();
    Testing::LogCapture cap;
    StartUp();
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[AdFacade] CheckLoadSettings: No AdFacadeSettings resource"));
    EXPECT_FALSE(facade->ShowPlacement("Interstitial", Recorder()));
    // ERROR_PLACEMENT_ID and not ERROR_NOT_INITIALIZED: start-up counts as finished, there are
    // just no placements to find.
    EXPECT_EQ(results, std::vector<EAdResult>{EAdResult::ERROR_PLACEMENT_ID});
    EXPECT_EQ(VeltoEngine::Ads::AdFacadeSettings::GetPlacementIDsInEditor(), std::nullopt);
    Platform::Paths::SetAssetsPath(assets);
    Platform::Files::DeleteDirectory(empty, true);
}

// The game's own resource.
TEST_F(AdStartUp, TheGameSettingsLoad) {
    root = Platform::SceneObject::Create("AdFacade");
    facade = root->AddComponent<AdFacade>();
    StartUp();
    const AdFacade::Settings* loaded = AdFacade::_pSettings();
    ASSERT_NE(loaded, nullptr);
    // These values are those of the game's own settings resource, so a change there has to be
    // repeated here.
    EXPECT_EQ(loaded->_fullScreenAdTimeOutSecs, 5.0f);
    EXPECT_EQ(loaded->_interstitialSettings._perDayMax, 30);
    EXPECT_EQ(loaded->_removeAdsPurchaseIDs, std::vector<std::string>{"carriages.removeads"});
    EXPECT_EQ(VeltoEngine::Ads::AdFacadeSettings::GetPlacementIDsInEditor(),
              (std::vector<std::string>{"(none)", "Interstitial", "RewardVideo", "Banner"}));
    // Three placements and the leading "(none)" entry make 4.
    EXPECT_EQ(VeltoEngine::Ads::AdPlacementIDAttribute()._pStringSet()->size(), 4u);
}

TEST_F(AdStartUp, DuplicatePlacementKeepsTheFirst) {
    auto dup = settings._adPlacements[2];
    dup._placementID = "I";
    settings._adPlacements.push_back(dup);
    Build();
    Testing::LogCapture cap;
    StartUp();
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Duplicate placement ID: I"));
    // Five entries went in and four remain, so the copy was dropped and not merged.
    ASSERT_EQ(AdFacade::_pRuntimePlacementDataList()->size(), 4u);
    sys->showResultsDuringCall = {};
    ASSERT_TRUE(facade->ShowPlacement("I"));
    EXPECT_TRUE(facade->_pIsShowingFullScreenAd());  // the interstitial, not the banner copy
}

// The development page: "Ads Removed: NO" reaches the store's file at once.
TEST_F(AdStartUp, DebugPagePressesAndTexts) {
    Build();
    StartUp();
    auto page = facade->_pDebugMenu();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(VeltoDebugMenuManager::HasRootDebugMenu("AdFacade"));
    page->Show(0);
    ASSERT_EQ(page->_debugMenuButtons.size(), 4u);
    EXPECT_EQ(page->_debugMenuButtons[1]->_buttonText, "Placements");
    EXPECT_EQ(page->_debugMenuButtons[2]->_buttonText, "Interstitials");
    auto removed = page->_debugMenuButtons[3];
    EXPECT_EQ(removed->_buttonText, "Ads Removed: NO");
    const std::size_t flushes = Platform::PlayerPrefs::FlushCount();
    removed->_onPress();
    // The press changes the flag but the button keeps its old text until it is refreshed.
    removed->RefreshButtonText();
    EXPECT_EQ(removed->_buttonText, "Ads Removed: YES");
    EXPECT_EQ(Platform::PlayerPrefs::FlushCount(), flushes + 1);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("ADFC_HABR"), 1);

    auto placements = page->_debugMenuButtons[1]->_navigateToOnPress;
    placements->Show(1);
    ASSERT_EQ(placements->_debugMenuButtons.size(), 5u);
    EXPECT_EQ(placements->_debugMenuButtons[1]->_buttonText, "I: Ready");
    sys->state = EAdState::NOT_READY;
    placements->_debugMenuButtons[2]->_onPress();  // not ready: prepared
    EXPECT_EQ(sys->prepared, std::vector<std::string>{"R"});
    sys->state = EAdState::READY;
    // The reward video is shown although ads were removed a moment ago; that flag blocks
    // interstitials and not a direct show.
    placements->_debugMenuButtons[2]->_onPress();  // ready: shown
    EXPECT_EQ(sys->shown, std::vector<std::string>{"R"});

    auto inter = page->_debugMenuButtons[2]->_navigateToOnPress;
    // Called for its side effect, since the page shows the last recorded reason. NOT_ACTIVATED is
    // checked before removed ads, so it is reported although both apply.
    facade->_pInterstitialBlockedReason();
    inter->Show(1);
    EXPECT_EQ(inter->_pInfoText().value_or(""), "Last interstitial blocked reason: NOT_ACTIVATED");
    EXPECT_EQ(inter->_debugMenuButtons.back()->_buttonText, "Today: 0");
}

}  // namespace

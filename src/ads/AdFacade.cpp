/*
 * Routes each ad placement to an ad system and guards the rules of a show. Start-up loads the
 * settings, copies the placements into runtime records, collects the systems, passes them age and
 * consent, and initialises them; the facade counts as initialised once their jobs have ended. A
 * show finds its record, assigns a system and tracks the outcome in a shared request, so the
 * caller hears one result whether it comes from the system, a refusal or the full-screen timeout.
 * Settings, records and system lists live in process-wide statics, not in the facade object, and
 * are cleared between runs.
 */
#include "ads/AdFacade.h"

#include <algorithm>
#include <utility>

#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "core/seams/JobCounter.h"
#include "persistence/PlayerPrefsUtils.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/assets/Resources.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/Regional.h"
#include "services/user/UserTrackingFacade.h"
#include "startup/AppSessionEvents.h"

PLATFORM_REGISTER_ENUM(VeltoEngine::Ads::EAdType, NULL_, INTERSTITIAL, BANNER, REWARD_VIDEO, OFFERWALL);
PLATFORM_REGISTER(VeltoEngine::Ads::AdPlacementDefinition, void, f.Field("_placementID", &Self::_placementID);
                  f.Field("_adType", &Self::_adType); f.Field("_prepareOnInit", &Self::_prepareOnInit));
PLATFORM_REGISTER(VeltoEngine::Ads::AdFacade::InterstitialSettings, void,
                  f.Field("_activatedFromStart", &Self::_activatedFromStart);
                  f.Field("_delayAfterSessionStart", &Self::_delayAfterSessionStart);
                  f.Field("_delayAfterFTUE", &Self::_delayAfterFTUE);
                  f.Field("_delayAfterPreviousAd", &Self::_delayAfterPreviousAd);
                  f.Field("_delayAfterRewardVideo", &Self::_delayAfterRewardVideo);
                  f.Field("_delayAfterMakePurchase", &Self::_delayAfterMakePurchase);
                  f.Field("_perSessionMax", &Self::_perSessionMax); f.Field("_perDayMax", &Self::_perDayMax));
PLATFORM_REGISTER(VeltoEngine::Ads::AdFacade::Settings, void, f.Field("_adPlacements", &Self::_adPlacements);
                  f.Field("_interstitialSettings", &Self::_interstitialSettings);
                  f.Field("_fullScreenAdTimeOutSecs", &Self::_fullScreenAdTimeOutSecs);
                  f.Field("_removeAdsPurchaseIDs", &Self::_removeAdsPurchaseIDs));
PLATFORM_REGISTER(VeltoEngine::Ads::AdFacadeSettings, Platform::DataAsset,
                  VeltoEngine::SerializableWrapper<VeltoEngine::Ads::AdFacade::Settings>::DescribeData(f));

namespace VeltoEngine::Ads {

namespace {

std::string Tag() { return AdFacade::LOG_TAG; }

// Process-wide state of the facade; put back to a fresh start between runs.
struct Statics {
    // A handle rather than a pointer, so it does not own the facade.
    Platform::Ref<AdFacade> instance;
    Platform::Event<EAdType> onAdTypeShown;
    Platform::Event<> onBeginFullScreenAd;
    Platform::Event<> onEndFullScreenAd;
    Platform::Event<const std::string&, const std::string&, std::optional<double>, const AdRevenueExtraData&>
        onAdRevenue;
    std::optional<AdFacade::Settings> settings;
    // Settings handed in by code; CheckLoadSettings prefers them to the resource.
    std::optional<AdFacade::Settings> givenSettings;
    std::optional<std::vector<AdFacade::RuntimePlacementData>> records;
    // Maps a placement ID to its index in records. An index stays right while the vector grows,
    // where a pointer would not.
    std::map<std::string, std::size_t> recordLookup;
    // Empty while the age is unknown, which is not the same as a child's age.
    std::optional<int> userAge;
    // The systems that placements are given to automatically. Order matters: the first one
    // supporting the ad type wins.
    std::vector<Platform::Ref<IAdSystem>> mainSystems;
    std::vector<Platform::Ref<IAdSystem>> activeSystems;
    bool isFtueActive = false;
    std::unique_ptr<BooleanStateRequests> ftueRequests;
    // Prevents a second subscription when another facade initialises in the same run, and tells
    // ResetStatics whether there is one to remove.
    bool consentSubscribed = false;
};

// Declared early because S registers ResetStatics, which itself calls S.
Statics& S();

void PassConsent();

void ResetStatics() {
    Statics& s = S();
    // Must come before the statics are replaced, as the flag is lost with them.
    if (s.consentSubscribed) UserTrackingFacade::_OnUserConsentStateChanged() -= &PassConsent;
    s = Statics();
}

Statics& S() {
    static Statics s;
    // Runs once, on the first use of the statics, so the reset is registered before there is
    // anything to clear.
    static bool registered = Platform::ResetRegistry::Add(&ResetStatics);
    (void)registered;
    return s;
}

// Destroyed systems drop out of the list as they are met.
std::vector<IAdSystem*> Live(std::vector<Platform::Ref<IAdSystem>>& list) {
    // Erases from the caller's list as well, so even the count queries tidy it.
    std::erase_if(list, [](const Platform::Ref<IAdSystem>& r) { return r.Get() == nullptr; });
    std::vector<IAdSystem*> out;
    // The caller gets a snapshot, so a system that registers another one during a loop does not
    // disturb the iteration.
    for (const auto& r : list) out.push_back(r.Get());
    return out;
}

bool Contains(std::vector<Platform::Ref<IAdSystem>>& list, const IAdSystem* system) {
    return std::any_of(list.begin(), list.end(), [system](const auto& r) { return r.Get() == system; });
}

std::string SystemText(const IAdSystem* system) { return system ? system->_pAdSystemId() : std::string("null"); }

}  // namespace

// One show: it hears one result, whatever the system sends.
struct AdFacade::ShowRequest {
    std::string placementID;
    EAdType type = EAdType::NULL_;
    DAdResultCallback onResult;
    // Empty until the first result. Whoever delivers a result checks this first, which is what
    // keeps a caller from hearing two.
    std::optional<EAdResult> result;
};

// --- texts ---

std::string ToString(EAdType type) {
    switch (type) {
        case EAdType::INTERSTITIAL: return "INTERSTITIAL";
        case EAdType::BANNER: return "BANNER";
        case EAdType::REWARD_VIDEO: return "REWARD_VIDEO";
        case EAdType::OFFERWALL: return "OFFERWALL";
        default: return "NULL";
    }
}

std::string ToString(EAdResult result) {
    switch (result) {
        case EAdResult::OK_BLOCKED: return "OK_BLOCKED";
        case EAdResult::OK_SKIPPED: return "OK_SKIPPED";
        case EAdResult::OK_COMPLETED: return "OK_COMPLETED";
        case EAdResult::OK_CLICKED: return "OK_CLICKED";
        case EAdResult::ERROR_UNKNOWN: return "ERROR_UNKNOWN";
        case EAdResult::ERROR_NO_AD: return "ERROR_NO_AD";
        case EAdResult::ERROR_STATE: return "ERROR_STATE";
        case EAdResult::ERROR_NOT_INITIALIZED: return "ERROR_NOT_INITIALIZED";
        case EAdResult::ERROR_PLACEMENT_ID: return "ERROR_PLACEMENT_ID";
        case EAdResult::ERROR_NO_INTERNET: return "ERROR_NO_INTERNET";
        default: return "NULL";
    }
}

std::string ToString(EAdState state) {
    switch (state) {
        case EAdState::PREPARING: return "PREPARING";
        case EAdState::READY: return "READY";
        case EAdState::SHOW_REQUESTED: return "SHOW_REQUESTED";
        case EAdState::SHOWING: return "SHOWING";
        default: return "NOT_READY";
    }
}

std::string AdPlacementDefinition::ToString() const {
    return _placementID + " [" + Ads::ToString(_adType) + "]";
}

// A banner placement "x" with no system assigned reads "x [BANNER] []".
std::string AdFacade::RuntimePlacementData::ToString() const {
    const IAdSystem* system = _adSystem.Get();
    return _placementDef.ToString() + " [" + (system ? system->_pAdSystemId() : std::string()) + "]";
}

// --- statics ---

std::vector<Platform::Ref<IAdSystem>>& AdFacade::ActiveSystems() { return S().activeSystems; }
std::vector<Platform::Ref<IAdSystem>>& AdFacade::MainSystems() { return S().mainSystems; }
AdFacade* AdFacade::_pInstance() { return S().instance.Get(); }
Platform::Event<EAdType>& AdFacade::_OnAdTypeShown() { return S().onAdTypeShown; }
Platform::Event<>& AdFacade::_OnBeginFullScreenAd() { return S().onBeginFullScreenAd; }
Platform::Event<>& AdFacade::_OnEndFullScreenAd() { return S().onEndFullScreenAd; }
Platform::Event<const std::string&, const std::string&, std::optional<double>, const AdRevenueExtraData&>&
AdFacade::_OnAdRevenue() {
    return S().onAdRevenue;
}
// Null until CheckLoadSettings has run.
const AdFacade::Settings* AdFacade::_pSettings() { return S().settings ? &*S().settings : nullptr; }
// Takes effect only when called before the settings are loaded; CheckLoadSettings does not replace
// settings it already has.
void AdFacade::UseSettings(const Settings& settings) { S().givenSettings = settings; }
const std::vector<AdFacade::RuntimePlacementData>* AdFacade::_pRuntimePlacementDataList() {
    return S().records ? &*S().records : nullptr;
}
std::size_t AdFacade::_pActiveSystemCount() { return Live(S().activeSystems).size(); }
std::size_t AdFacade::_pMainSystemCount() { return Live(S().mainSystems).size(); }

bool AdFacade::_pHasUserAge() { return S().userAge.has_value(); }
// Unknown is reported as -1.
int AdFacade::_pUserAge() { return S().userAge.value_or(-1); }
// An unknown age counts as not adult, and so does an age equal to the limit.
bool AdFacade::_pIsPlayerAdultAge() { return S().userAge && *S().userAge > CHILD_AGE_MAX_ROW; }
bool AdFacade::_pHasPersonalizedAdConsentAnswer() { return UserTrackingFacade::_pIsUserConsentDetermined(); }
bool AdFacade::_pHasPersonalizedAdConsent() { return UserTrackingFacade::_pIsUserConsentGiven(); }

void AdFacade::SetAge(int age) {
    Platform::Log::Info(Tag() + "SetAge: " + std::to_string(age));
    // Kept in the statics for systems that register later and saved in the prefs, where Init reads
    // it on the next start. Systems already listed are told at once.
    S().userAge = age;
    Platform::PlayerPrefs::SetInt(SAVE_KEY_USER_AGE, age);
    Platform::PlayerPrefs::Save();
    for (IAdSystem* system : Live(S().activeSystems)) system->SetUserAge(age);
}

void AdFacade::PassConsentToActiveSystems() {
    const UserTrackingFacade::EUserConsentState consent = UserTrackingFacade::_pUserConsent();
    for (IAdSystem* system : Live(S().activeSystems)) system->SetUserConsent(consent);
}

namespace {
// A plain function, so the subscription made in Init and its removal in ResetStatics name the same
// target and need no facade instance.
void PassConsent() { AdFacade::PassConsentToActiveSystems(); }
}  // namespace

void AdFacade::RegisterExternalAdSystem(IAdSystem* adSystem, bool isMainSystem) {
    Platform::Log::Info(Tag() + "RegisterExternalAdSystem: " + SystemText(adSystem));
    // Registering the same system twice is harmless: the second call changes nothing. A system
    // that does not want to be active is not listed.
    if (!adSystem || !adSystem->_pWantActive() || Contains(S().activeSystems, adSystem)) return;
    if (!Platform::AsObject(adSystem)) {
        // Held by handle, so a system must be an engine object to be kept.
        Platform::Log::Error(Tag() + "RegisterExternalAdSystem: Not a component: " + SystemText(adSystem));
        return;
    }
    S().activeSystems.emplace_back(adSystem);
    if (isMainSystem) S().mainSystems.emplace_back(adSystem);
    AdFacade* facade = _pInstance();
    // A system listed before Init runs gets its age, consent and start-up there. One arriving
    // after start-up has finished is brought up to date here, in the same order.
    if (!facade || !facade->_isInitialized) return;
    if (S().userAge) adSystem->SetUserAge(*S().userAge);
    adSystem->SetUserConsent(UserTrackingFacade::_pUserConsent());
    // No completion callback, because start-up has ended and no job is waiting for this system.
    adSystem->Initialise(nullptr);
    adSystem->Add_pOnAdRevenue(facade->_revenueHandler);
}

void AdFacade::SetPreferredSystem(const std::string& placementID, IAdSystem* system) {
    Statics& s = S();
    bool found = false;
    // The settings must be loaded before this is called, as they are read without a check.
    for (AdPlacementDefinition& def : s.settings->_adPlacements) {
        if (def._placementID != placementID) continue;
        def._pPreferredAdSystem.Reset(system);
        found = true;
        break;
    }
    if (!found || !s.records) return;
    // Records hold their own copies of the definitions, so the preference has to be written there
    // too. A system already assigned to the record stays until it is released; the preference
    // counts at the next assignment.
    if (auto it = s.recordLookup.find(placementID); it != s.recordLookup.end())
        (*s.records)[it->second]._placementDef._pPreferredAdSystem.Reset(system);
}

void AdFacade::SetInterstitialParams(const InterstitialSettings& newParams) {
    // Loading first gives the copy a target, and a later load then leaves these values in place.
    CheckLoadSettings();
    S().settings->_interstitialSettings.Copy(newParams);
}

BooleanStateRequests& AdFacade::FtueRequests() {
    Statics& s = S();
    // Created on first use. Its setter and getter work on the statics, so requests can be made
    // with or without a facade.
    if (!s.ftueRequests)
        s.ftueRequests = std::make_unique<BooleanStateRequests>(&AdFacade::SetFtueActive, [] { return S().isFtueActive; },
                                                                false);
    return *s.ftueRequests;
}

bool AdFacade::_pIsFtueActive() { return S().isFtueActive; }

void AdFacade::SetFtueActive(bool value) {
    Statics& s = S();
    // Repeating the current value does nothing, so the interstitial delay below starts once, at
    // the change from active to inactive.
    if (value == s.isFtueActive) return;
    s.isFtueActive = value;
    if (!value)
        if (AdFacade* facade = _pInstance())
            facade->DelayNextInterstitial(static_cast<double>(s.settings ? s.settings->_interstitialSettings._delayAfterFTUE : 0));
}

// --- life ---

AdFacade::AdFacade()
    : _haveAdsBeenRemoved("ADFC_HABR", &PlayerPrefsUtils::GetBool, &PlayerPrefsUtils::SetBool, false, true),
      _haveInterstitialsBeenActivated("ADFC_HIBA", &PlayerPrefsUtils::GetBool, &PlayerPrefsUtils::SetBool, false,
                                      true),
      _nextInterstitialTime("ADF_NIT", &PlayerPrefsUtils::GetDateTime, &PlayerPrefsUtils::SetDateTime,
                            Platform::DateTime::MinValue(), false),
      _interstitialPerSessionCount(
          "ADF_IPSC", [](const std::string& k, const int& d) { return Platform::PlayerPrefs::GetInt(k, d); },
          [](const std::string& k, const int& v) { Platform::PlayerPrefs::SetInt(k, v); }, 0, false),
      _interstitialPerDayCount(
          "ADF_IPDC", [](const std::string& k, const int& d) { return Platform::PlayerPrefs::GetInt(k, d); },
          [](const std::string& k, const int& v) { Platform::PlayerPrefs::SetInt(k, v); }, 0, false),
      _dayStartTime("ADF_DST", &PlayerPrefsUtils::GetDateTime, &PlayerPrefsUtils::SetDateTime,
                    Platform::DateTime::MinValue(), false) {}

AdFacade::~AdFacade() = default;

void AdFacade::OnCreate() {
    // A second facade destroys its own scene object and returns before it is marked as the
    // instance, so its OnDestroy leaves the first one's subscriptions alone.
    if (_pInstance()) {
        Platform::Log::Error(Tag() + "Instance already exists", this);
        Platform::Runtime::Get().Destroy(GetSceneObject());
        return;
    }
    S().instance.Reset(this);
    _isOwnInstance = true;
    // Kept as a member so that the handler removed in OnDestroy is the one that was added to the
    // systems.
    _revenueHandler = DOnAdRevenue(this, &AdFacade::OnAdRevenue);
    FtueRequests();
}

void AdFacade::OnDestroy() {
    // A rejected duplicate registered nothing and has nothing to undo.
    if (!_isOwnInstance) return;
    AppSessionEvents::_pOnBeginSession() -= Platform::Callback<void()>(this, &AdFacade::OnBeginSession);
    for (IAdSystem* system : Live(S().activeSystems)) system->Remove_pOnAdRevenue(_revenueHandler);
    if (_debugMenu) VeltoDebugMenuManager::UnregisterRootDebugMenu(_debugMenu);
    if (S().instance.Get() == this) S().instance.Reset();
}

// --- start-up ---

void AdFacade::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    // Init may finish on a later frame, so the facade is held by handle and looked up again.
    Init([ref = Platform::Ref<AdFacade>(this)] {
        if (AdFacade* self = ref.Get()) self->_initState = InitialisationState::FINISHED;
    });
}

void AdFacade::CheckLoadSettings() {
    Statics& s = S();
    if (s.settings) return;
    Platform::Log::Info(Tag() + "CheckLoadSettings");
    // Settings given by code win over the resource, which is then not loaded at all.
    if (s.givenSettings) {
        s.settings = *s.givenSettings;
        return;
    }
    if (const auto* asset = Platform::Resources::LoadDataAsset<AdFacadeSettings>(SETTINGS_RESOURCE_NAME)) {
        s.settings = asset->_pData();
        return;
    }
    // Start-up still finishes; every show then answers that the placement is unknown.
    Platform::Log::Error(Tag() + "CheckLoadSettings: No AdFacadeSettings resource");
    // An empty set rather than none, because later steps read the settings without checking for
    // them.
    s.settings = Settings{};
    s.settings->_adPlacements.clear();
}

void AdFacade::CheckInitRuntimePlacementData() {
    Statics& s = S();
    // Built once per run. Later edits to the settings' placement list do not reach the records,
    // which is why SetPreferredSystem writes to both.
    if (s.records) return;
    Platform::Log::Info(Tag() + "CheckInitRuntimePlacementData");
    s.records.emplace();
    s.recordLookup.clear();
    for (const AdPlacementDefinition& def : s.settings->_adPlacements) {
        // The first definition of an ID wins. IDs a, b, a give two records, with a at index 0 and
        // b at index 1.
        if (s.recordLookup.count(def._placementID)) {
            Platform::Log::Error(Tag() + "CheckInitRuntimePlacementData: Duplicate placement ID: " + def._placementID);
            continue;
        }
        // The size before the push is the index the new record will get.
        s.recordLookup[def._placementID] = s.records->size();
        s.records->push_back(RuntimePlacementData{def, nullptr});
    }
}

void AdFacade::FindAdSystems() {
    Platform::Log::Info(Tag() + "FindAdSystems", this);
    Statics& s = S();
    std::vector<Platform::SceneObject*> unwanted;
    for (IAdSystem* system : GetSceneObject()->GetComponentsInChildren<IAdSystem>()) {
        const Platform::Object* obj = Platform::AsObject(system);
        const auto* component = dynamic_cast<const Platform::Component*>(obj);
        if (!system->_pWantActive()) {
            // The whole scene object is switched off later, along with whatever else sits on it.
            if (component) unwanted.push_back(component->GetSceneObject());
            continue;
        }
        // Already listed through RegisterExternalAdSystem or by an earlier facade; listing it
        // again would start it twice.
        if (Contains(s.activeSystems, system)) continue;
        s.activeSystems.emplace_back(system);
        // A system is a main one when the object it sits on is among the configured main objects.
        const bool isMain = component && std::any_of(_mainAdSystems.begin(), _mainAdSystems.end(), [&](const auto& o) {
                                return o.Get() == component->GetSceneObject();
                            });
        if (isMain) s.mainSystems.emplace_back(system);
    }
    // After the walk, so deactivating an object does not change what the walk sees.
    for (Platform::SceneObject* object : unwanted) object->SetActive(false);
    Platform::Log::Info(Tag() + "Active system count: " + std::to_string(_pActiveSystemCount()), this);
    Platform::Log::Info(Tag() + "Main system count: " + std::to_string(_pMainSystemCount()), this);
}

void AdFacade::Init(std::function<void()> onComplete) {
    Platform::Log::Info(Tag() + "Init", this);
    CheckLoadSettings();
    // Needs the loaded settings, so it follows CheckLoadSettings.
    CheckInitRuntimePlacementData();
    Statics& s = S();
    // The saved age replaces whatever the statics held; with no saved key the age is unknown
    // again.
    if (Platform::PlayerPrefs::HasKey(SAVE_KEY_USER_AGE))
        s.userAge = Platform::PlayerPrefs::GetInt(SAVE_KEY_USER_AGE);
    else
        s.userAge.reset();
    FindAdSystems();

    const std::vector<IAdSystem*> active = Live(s.activeSystems);
    // Age and consent reach the systems before Initialise, so they can start up with both already
    // known.
    if (s.userAge)
        for (IAdSystem* system : active) system->SetUserAge(*s.userAge);
    PassConsentToActiveSystems();
    if (!s.consentSubscribed) UserTrackingFacade::_OnUserConsentStateChanged() += &PassConsent;
    s.consentSubscribed = true;

    // Systems may end their jobs on later frames; their callbacks reach the counter weakly, so
    // one that calls after the facade is gone does nothing.
    _initJobs = std::make_shared<JobCounter>([this, onComplete] { OnInitComplete(onComplete); });
    JobCounter* jobs = _initJobs.get();
    // A job of Init's own, ended after the loop. Two systems that finish at once take the count
    // through 1, 2, 1, 2, 1; without this job it would reach 0 after the first and start-up would
    // complete too early.
    jobs->BeginJob();
    for (IAdSystem* system : active) {
        jobs->BeginJob();
        std::weak_ptr<JobCounter> weak = _initJobs;
        const bool willComplete = system->Initialise([weak] {
            if (auto c = weak.lock()) c->EndJob();
        });
        // A false return means no callback will come, so the job is ended here or start-up would
        // wait for good.
        if (!willComplete) jobs->EndJob();
    }
    CreateDebugMenu();
    jobs->EndJob();
}

void AdFacade::OnInitComplete(const std::function<void()>& onComplete) {
    for (IAdSystem* system : Live(S().activeSystems)) system->Add_pOnAdRevenue(_revenueHandler);
    // Done before the facade counts as initialised, so no show can begin ahead of it.
    Init_Extras();
    _isInitialized = true;
    // Preparing a placement also assigns its system, so placements marked for preparation have one
    // before the first show.
    for (const AdPlacementDefinition& def : S().settings->_adPlacements)
        if (def._prepareOnInit) PreparePlacement(def._placementID);
    // Last, so the receiver finds the facade initialised and can show an ad right away.
    if (onComplete) onComplete();
}

// --- placements ---

AdFacade::RuntimePlacementData* AdFacade::FindRecord(const std::string& placementID) {
    Statics& s = S();
    if (!s.records) return nullptr;
    auto it = s.recordLookup.find(placementID);
    // Points into the records vector. The pointer holds because records are added only while the
    // list is first built.
    return it == s.recordLookup.end() ? nullptr : &(*s.records)[it->second];
}

IAdSystem* AdFacade::ChooseSystemForAdPlacement(const AdPlacementDefinition& def, bool clearCache) {
    // A preferred system is taken without asking whether it supports the ad type, and it need not
    // be a main system.
    if (IAdSystem* preferred = def._pPreferredAdSystem.Get()) return preferred;
    // The cache remembers just the last placement asked for: A, then B, then A searches three
    // times. A search that found nothing is repeated, since an empty cache entry does not count.
    if (!clearCache && def._placementID == _cachedPlacementID && _cachedAdSystem) return _cachedAdSystem.Get();
    IAdSystem* chosen = nullptr;
    for (IAdSystem* system : Live(S().mainSystems)) {
        if (system->SupportsAdType(def._adType)) {
            chosen = system;
            break;
        }
    }
    _cachedPlacementID = def._placementID;
    _cachedAdSystem.Reset(chosen);
    return chosen;
}

IAdSystem* AdFacade::AssignSystem(RuntimePlacementData& record) {
    // The choice sticks to the record, so the system that prepared an ad is also the one asked to
    // show it. EndFullScreenAd and HideBanner release it.
    if (!record._adSystem) record._adSystem.Reset(ChooseSystemForAdPlacement(record._placementDef, false));
    return record._adSystem.Get();
}

bool AdFacade::ShowPlacement(const std::string& placementID, DAdResultCallback onResult) {
    Platform::Log::Info(Tag() + "ShowPlacement: " + placementID, this);
    // A refused caller hears the reason through its callback as well as the false return.
    auto refuse = [&](const std::string& message, EAdResult result) {
        Platform::Log::Error(Tag() + "ShowPlacement: " + message, this);
        if (onResult) onResult(result);
        return false;
    };
    if (!_isInitialized) return refuse("Not initialized", EAdResult::ERROR_NOT_INITIALIZED);
    RuntimePlacementData* record = FindRecord(placementID);
    if (!record) return refuse("Placement data not found: " + placementID, EAdResult::ERROR_PLACEMENT_ID);
    const EAdType type = record->_placementDef._adType;
    const bool fullScreen = AdType::IsFullscreen(type);
    // Only full-screen ads exclude each other; a banner may still be shown meanwhile.
    if (fullScreen && _isShowingFullScreenAd)
        return refuse("Cannot show interstitial ad while showing another full-screen ad", EAdResult::ERROR_STATE);

    IAdSystem* system = AssignSystem(*record);
    if (!system) {
        Platform::Log::Error(Tag() + "ShowAd: Placement '" + record->ToString() + "' is not supported", this);
        // A caller waiting for its one result hears that there is no ad.
        if (onResult) onResult(EAdResult::ERROR_NO_AD);
        return false;
    }
    // Shared between this call, the system's callback and the full-screen tracking, as the result
    // may come now, on a later frame or from the timeout.
    auto request = std::make_shared<ShowRequest>();
    request->placementID = placementID;
    request->type = type;
    request->onResult = std::move(onResult);
    // Tracking starts before the system is called, so a result sent from inside that call can end
    // it properly.
    if (fullScreen) BeginFullScreenAd(*record, request);

    // A copy, so a callback that changes the record during the call does not change the definition
    // the system is working with.
    const AdPlacementDefinition def = record->_placementDef;
    Platform::Ref<AdFacade> self(this);
    // If the facade is gone when the result arrives, the caller is still told, and still only
    // once.
    const bool started = system->ShowPlacement(def, [self, request](EAdResult result) {
        if (AdFacade* facade = self.Get()) {
            facade->OnShowResult(request, result);
        } else if (!request->result) {
            request->result = result;
            if (request->onResult) request->onResult(result);
        }
    });
    if (!started && !request->result) {
        // A refusal without a result would leave the caller waiting for good.
        OnShowResult(request, EAdResult::ERROR_UNKNOWN);
        return false;
    }
    // False when an error has already come back. With no result yet the show counts as under way,
    // and a good result counts as success even if the system returned false.
    return !(request->result && !AdResult::IsOk(*request->result));
}

// Results from the system, from a refused start and from the timeout meet here, and the first one
// wins.
void AdFacade::OnShowResult(const std::shared_ptr<ShowRequest>& request, EAdResult result) {
    if (request->result) {
        Platform::Log::Warning(Tag() + "OnShowResult: Extra result " + Ads::ToString(result) + " for placement " +
                                   request->placementID + " dropped",
                               this);
        return;
    }
    // Recorded before anything is raised, so a second result set off by a listener is dropped.
    request->result = result;
    if (AdResult::WasAdShown(result) &&
        (request->type == EAdType::REWARD_VIDEO || request->type == EAdType::INTERSTITIAL))
        _OnAdTypeShown().Raise(request->type);
    // The request is compared so that a late result from an older show cannot end a newer one.
    if (AdType::IsFullscreen(request->type) && _fullScreenAdRequest == request) EndFullScreenAd();
    // Runs after any result, errors included, not just after a watched video.
    if (request->type == EAdType::REWARD_VIDEO) OnRewardVideoAdComplete();
    if (request->type == EAdType::INTERSTITIAL) OnInterstitialAdComplete();
    // The caller comes last: full-screen tracking is already over, so it may ask for the next ad
    // from inside its callback.
    if (request->onResult) request->onResult(result);
}

void AdFacade::BeginFullScreenAd(RuntimePlacementData& record, const std::shared_ptr<ShowRequest>& request) {
    Platform::Log::Info(Tag() + "OnBeginFullScreenAd: " + record.ToString(), this);
    _isShowingFullScreenAd = true;
    _fullScreenAdPlacementID = record._placementDef._placementID;
    _fullScreenAdTimer = 0;
    _fullScreenAdSeenShowing = false;
    _fullScreenAdTimedOut = false;
    _fullScreenAdRequest = request;
    // Raised once the tracking state is complete, so listeners asking the facade see the ad as
    // current.
    _OnBeginFullScreenAd().Raise();
}

void AdFacade::EndFullScreenAd() {
    RuntimePlacementData* record = _fullScreenAdPlacementID ? FindRecord(*_fullScreenAdPlacementID) : nullptr;
    Platform::Log::Info(Tag() + "OnEndFullScreenAd: " + (record ? record->ToString() : std::string()), this);
    // Releases the system, so the next show or preparation chooses afresh and can follow a changed
    // preference.
    if (record) record->_adSystem.Reset();
    _fullScreenAdPlacementID.reset();
    _isShowingFullScreenAd = false;
    _fullScreenAdRequest.reset();
    // The state is cleared first, so a listener may start another full-screen ad.
    _OnEndFullScreenAd().Raise();
}

void AdFacade::OnFrame() { UpdateFullScreenAd(Platform::Time::UnscaledDeltaTime()); }

// Real time from the start of tracking until the ad is on screen: a person watching an ad is
// not a failure, and a paused game must not hide one that never appears.
void AdFacade::UpdateFullScreenAd(float unscaledDelta) {
    // The watch ends for good once the ad has been seen on screen or has timed out;
    // BeginFullScreenAd starts it again for the next one.
    if (!_isShowingFullScreenAd || _fullScreenAdSeenShowing || _fullScreenAdTimedOut) return;
    const std::string id = _fullScreenAdPlacementID.value_or("");
    RuntimePlacementData* record = FindRecord(id);
    if (record) {
        if (IAdSystem* system = record->_adSystem.Get();
            system && system->GetAdState(record->_placementDef) == EAdState::SHOWING) {
            _fullScreenAdSeenShowing = true;
            return;
        }
    }
    _fullScreenAdTimer += unscaledDelta;
    // With a limit of 2 seconds and frames of 0.5 seconds, the fourth frame brings the timer to
    // 2.0 and the ad times out.
    if (_fullScreenAdTimer < S().settings->_fullScreenAdTimeOutSecs) return;
    _fullScreenAdTimedOut = true;
    // A copy, because ending the ad clears the member while the request is still needed for the
    // checks below.
    std::shared_ptr<ShowRequest> request = _fullScreenAdRequest;
    if (!record) {
        Platform::Log::Error(Tag() + "UpdateFullScreenAd: Failed to get placement data for ad: " + id, this);
    } else {
        Platform::Log::Error(Tag() + "UpdateFullScreenAd: Failed to show ad: " + id, this);
        // The system is told first so it can drop its own state. It may answer with a result from
        // inside this call.
        if (IAdSystem* system = record->_adSystem.Get()) system->OnPlacementError(record->_placementDef);
    }
    // If the system has already answered, the show is over and gets no second result. The
    // comparison in the other branch leaves alone a new ad that the caller may have started in its
    // callback.
    if (request && !request->result) OnShowResult(request, EAdResult::ERROR_UNKNOWN);
    else if (_isShowingFullScreenAd && _fullScreenAdRequest == request) EndFullScreenAd();
}

void AdFacade::PreparePlacement(const std::string& placementID) {
    Platform::Log::Info(Tag() + "PreparePlacement: " + placementID, this);
    RuntimePlacementData* record = FindRecord(placementID);
    if (!record) {
        Platform::Log::Error(Tag() + "PreparePlacement: Placement data not found: " + placementID, this);
        return;
    }
    // The assignment outlasts this call even if preparing fails.
    IAdSystem* system = AssignSystem(*record);
    if (!system) {
        Platform::Log::Error(Tag() + "PrepareAd: Placement '" + record->ToString() + "' is not supported", this);
        return;
    }
    if (!system->PreparePlacement(record->_placementDef))
        Platform::Log::Error(
            Tag() + "There was a problem preparing ad placement '" + record->ToString() + "'", this);
}

void AdFacade::HideBanner(const std::string& placementID) {
    Platform::Log::Info(Tag() + "HideBanner: " + placementID, this);
    RuntimePlacementData* record = FindRecord(placementID);
    // Unknown IDs, other ad types and banners without a system are ignored without an error.
    if (!record || record->_placementDef._adType != EAdType::BANNER) return;
    IAdSystem* system = record->_adSystem.Get();
    if (!system) return;
    system->HideBanner(record->_placementDef);
    // Released after hiding, so the next show of this banner chooses its system again.
    record->_adSystem.Reset();
}

void AdFacade::NotifyPlacementError(const std::string& placementID) {
    Platform::Log::Info(Tag() + "NotifyPlacementError: " + placementID, this);
    RuntimePlacementData* record = FindRecord(placementID);
    if (!record) {
        Platform::Log::Error(Tag() + "NotifyPlacementError: Placement data not found: " + placementID, this);
        return;
    }
    // The facade does not end the show itself; it passes the error on, and any result comes back
    // through the show's callback.
    if (IAdSystem* system = record->_adSystem.Get())
        system->OnPlacementError(record->_placementDef);
    else
        Platform::Log::Error(Tag() + "Placement '" + record->ToString() + "' has no ad system assigned", this);
}

bool AdFacade::IsPlacementSupported(const std::string& placementID) {
    RuntimePlacementData* record = FindRecord(placementID);
    if (!record) return false;
    // Asks for a candidate without assigning it, so a query does not tie the placement to a
    // system.
    return record->_adSystem || ChooseSystemForAdPlacement(record->_placementDef, false);
}

bool AdFacade::IsPlacementReady(const std::string& placementID) {
    RuntimePlacementData* record = FindRecord(placementID);
    if (!record) return false;
    // An assigned system answers for its placement; otherwise the one that would be chosen is
    // asked, again without assigning it.
    IAdSystem* system = record->_adSystem ? record->_adSystem.Get()
                                          : ChooseSystemForAdPlacement(record->_placementDef, false);
    return system && AdSystemExtensions::IsAdReady(*system, record->_placementDef);
}

bool AdFacade::IsPlacementShowing(const std::string& placementID) {
    RuntimePlacementData* record = FindRecord(placementID);
    // No candidate is looked up here, since a placement without an assigned system has nothing on
    // screen.
    IAdSystem* system = record ? record->_adSystem.Get() : nullptr;
    return system && AdSystemExtensions::IsAdShowing(*system, record->_placementDef);
}

void AdFacade::OnAdRevenue(const std::string& adPlatform, const std::string& currency, std::optional<double> value,
                           const AdRevenueExtraData& extraData) {
    Platform::Log::Info(Tag() + "OnAdRevenue: " + adPlatform + ", " +
                            (value ? Platform::Numbers::ToText(*value) : std::string()) + " " + currency,
                        this);
    // Passes the reports of all systems on through one static event, so listeners need not know
    // the systems. A missing value stays missing and is not turned into 0.
    _OnAdRevenue().Raise(adPlatform, currency, value, extraData);
}

// --- editor helpers ---

StringSetAttribute::StringSet AdFacadeSettings::GetPlacementIDsInEditor() {
    // Reads the resource itself, not the loaded settings, so settings given through UseSettings do
    // not show up in this list.
    const auto* asset = Platform::Resources::LoadDataAsset<AdFacadeSettings>(AdFacade::SETTINGS_RESOURCE_NAME);
    if (!asset) return std::nullopt;
    // The entry for no placement comes first, so the list offers a choice even when the asset
    // defines none.
    std::vector<std::string> ids{NO_PLACEMENT_ID};
    for (const AdPlacementDefinition& def : asset->_pData()._adPlacements) ids.push_back(def._placementID);
    return ids;
}

namespace {
// Registers the method during static initialisation. The name must match the one
// AdPlacementIDAttribute looks up below.
const bool placementIdsRegistered = [] {
    StringSetAttribute::RegisterStringSetMethod<AdFacadeSettings>("GetPlacementIDsInEditor",
                                                                  &AdFacadeSettings::GetPlacementIDsInEditor);
    return true;
}();
}  // namespace

AdPlacementIDAttribute::AdPlacementIDAttribute()
    : StringSetAttribute(StringSetAttribute::For<AdFacadeSettings>("GetPlacementIDsInEditor")) {
    (void)placementIdsRegistered;
}

}  // namespace VeltoEngine::Ads

/*
 * Sits between an ad network and three ad controllers, one each for interstitials, banners and
 * rewarded videos. Requests arrive with a placement definition, whose type picks the controller
 * out of a map. Network events come the other way through named methods, which log and then hand
 * the placement id to the controller of their type. A type with no map entry gives a null
 * controller, which the state, prepare and show helpers turn into NOT_READY or false. Placement
 * ids can be translated through a map built once from the configured list.
 */
#include "ads/AdSystemBase.h"

#include "core/debugmenu/VeltoDebugMenu.h"
#include "platform/Log.h"
#include "platform/Time.h"

PLATFORM_REGISTER(VeltoEngine::Ads::AdSystemBase::PlacementIdMapEntry, void,
                  f.Field("_appPlacementId", &Self::_appPlacementId);
                  f.Field("_sysPlacementId", &Self::_sysPlacementId));

namespace VeltoEngine::Ads {

namespace {
// A std::string and not the bare LOG_TAG pointer, so that the log lines below can be joined with
// +.
const std::string kTag = AdSystemBase::LOG_TAG;
void LogEvent(const char* name, const PlacementID& id) {
    Platform::Log::Info(kTag + name + ": " + Ads::ToString(id));
}
}  // namespace

// Made with the component, so they exist before the facade deactivates an unwanted system.
AdSystemBase::AdSystemBase()
    : _interstitialAdController(std::make_unique<InterstitialAdController>()),
      _bannerAdController(std::make_unique<BannerAdController>()),
      _rewardVideoAdController(std::make_unique<RewardVideoAdController>()) {
    // The map only borrows these pointers; the unique_ptr members own the controllers. Code that
    // replaces a controller must also replace its entry here, or lookups by type would reach a
    // deleted object.
    _adControllers[EAdType::INTERSTITIAL] = _interstitialAdController.get();
    _adControllers[EAdType::BANNER] = _bannerAdController.get();
    _adControllers[EAdType::REWARD_VIDEO] = _rewardVideoAdController.get();
}

AdSystemBase::~AdSystemBase() = default;

// Unscaled: a rewarded video's missing close must become a result even while the game is paused
// at time scale 0.
void AdSystemBase::OnFrame() { _rewardVideoAdController->Update(Platform::Time::UnscaledDeltaTime()); }

void AdSystemBase::OnPause(bool paused) { _rewardVideoAdController->OnApplicationPause(paused); }

// Uses find and not operator[], which would insert a null entry for an unknown type and could not
// be called from a const method. OFFERWALL has no entry, so it gives null.
AdControllerBase* AdSystemBase::GetAdController(EAdType adType) const {
    auto it = _adControllers.find(adType);
    return it == _adControllers.end() ? nullptr : it->second;
}

// The logging form of the lookup, for prepare and show requests. State queries and error reports
// use GetAdController directly, so a type without a controller is no error there.
AdControllerBase* AdSystemBase::ControllerFor(const char* operation, EAdType adType) const {
    AdControllerBase* controller = GetAdController(adType);
    if (!controller) Platform::Log::Error(kTag + operation + ": No controller for " + Ads::ToString(adType), this);
    return controller;
}

// --- network events ---

void AdSystemBase::OnInterstitialAdReady(const PlacementID& id) {
    LogEvent("OnInterstitialAdReady", id);
    _interstitialAdController->OnReady(id);
}
void AdSystemBase::OnInterstitialAdShown(const PlacementID& id) {
    LogEvent("OnInterstitialAdShown", id);
    _interstitialAdController->OnShown(id);
}
void AdSystemBase::OnInterstitialAdClicked(const PlacementID& id) {
    LogEvent("OnInterstitialAdClicked", id);
    _interstitialAdController->OnClicked(id);
}
void AdSystemBase::OnInterstitialAdClosed(const PlacementID& id) {
    LogEvent("OnInterstitialAdClosed", id);
    _interstitialAdController->OnClosed(id);
}
// The arguments swap places on the way: events take the message first, the controllers take the id
// first.
void AdSystemBase::OnInterstitialAdError(const std::string& errorMessage, const PlacementID& id) {
    LogEvent("OnInterstitialAdError", id);
    _interstitialAdController->OnError(id, errorMessage);
}
void AdSystemBase::OnBannerAdReady(const PlacementID& id) {
    LogEvent("OnBannerAdReady", id);
    _bannerAdController->OnReady(id);
}
void AdSystemBase::OnBannerAdShown(const PlacementID& id) {
    LogEvent("OnBannerAdShown", id);
    _bannerAdController->OnShown(id);
}
void AdSystemBase::OnBannerAdClicked(const PlacementID& id) {
    LogEvent("OnBannerAdClicked", id);
    _bannerAdController->OnClicked(id);
}
void AdSystemBase::OnBannerAdError(const std::string& errorMessage, const PlacementID& id) {
    LogEvent("OnBannerAdError", id);
    _bannerAdController->OnError(id, errorMessage);
}
void AdSystemBase::OnRewardVideoAdReady(const PlacementID& id) {
    LogEvent("OnRewardVideoAdReady", id);
    _rewardVideoAdController->OnReady(id);
}
void AdSystemBase::OnRewardVideoAdShown(const PlacementID& id) {
    LogEvent("OnRewardVideoAdShown", id);
    _rewardVideoAdController->OnShown(id);
}
void AdSystemBase::OnRewardVideoAdClicked(const PlacementID& id) {
    LogEvent("OnRewardVideoAdClicked", id);
    _rewardVideoAdController->OnClicked(id);
}
void AdSystemBase::OnRewardVideoAdClosed(const PlacementID& id) {
    LogEvent("OnRewardVideoAdClosed", id);
    _rewardVideoAdController->OnClosed(id);
}
// Completion is an event of its own beside the close, and the controller hears of both separately.
// FakeAds, for one, raises the close first.
void AdSystemBase::OnRewardVideoAdCompleted(const PlacementID& id) {
    LogEvent("OnRewardVideoAdCompleted", id);
    _rewardVideoAdController->OnCompleted(id);
}
void AdSystemBase::OnRewardVideoAdError(const std::string& errorMessage, const PlacementID& id) {
    LogEvent("OnRewardVideoAdError", id);
    _rewardVideoAdController->OnError(id, errorMessage);
}

// --- helpers ---

EAdState AdSystemBase::GetAdState(EAdType adType) {
    // Asks about the type as a whole by passing no placement id. The answer is only READY or
    // NOT_READY: a controller that is preparing or showing, with no ad ready, counts as NOT_READY.
    AdControllerBase* controller = GetAdController(adType);
    return controller && controller->IsAdReady(std::nullopt) ? EAdState::READY : EAdState::NOT_READY;
}

// Unlike the overload by type, this returns the controller's own state for the one placement, so
// it can tell more than ready or not.
EAdState AdSystemBase::GetAdState(const AdPlacementDefinition& placementDef) {
    AdControllerBase* controller = GetAdController(placementDef._adType);
    return controller ? controller->GetAdState(placementDef._placementID) : EAdState::NOT_READY;
}

bool AdSystemBase::PrepareAd(const AdPlacementDefinition& placementDef) {
    Platform::Log::Info(kTag + "PrepareAd: " + placementDef.ToString(), this);
    AdControllerBase* controller = ControllerFor("PrepareAd", placementDef._adType);
    return controller && controller->PrepareAd(placementDef._placementID);
}

bool AdSystemBase::ShowAd(const AdPlacementDefinition& placementDef, DAdResultCallback onResult) {
    Platform::Log::Info(kTag + "ShowAd: " + placementDef.ToString(), this);
    AdControllerBase* controller = ControllerFor("ShowAd", placementDef._adType);
    // With no controller the && stops first: the result is false and onResult is neither moved nor
    // called.
    return controller && controller->ShowAd(placementDef._placementID, std::move(onResult));
}

// The definition's ad type is not looked at; its placement id goes to the banner controller
// whatever the type.
bool AdSystemBase::HideBanner(const AdPlacementDefinition& placementDef) {
    return _bannerAdController->HideBanner(placementDef._placementID);
}

void AdSystemBase::OnPlacementError(const AdPlacementDefinition& placementDef, const std::string& errorMessage) {
    Platform::Log::Info(kTag + "OnPlacementError: " + placementDef.ToString() + ", error: " + errorMessage, this);
    if (AdControllerBase* controller = GetAdController(placementDef._adType))
        controller->OnError(placementDef._placementID, errorMessage);
}

const std::map<std::string, std::string>& AdSystemBase::_pPlacementIdMap() {
    if (!_runtimePlacementIdMap) {
        // Created before the loop, so an empty list also counts as built. Entries added to
        // _placementIdMap after the first call are not picked up. If an app id is listed twice the
        // later entry wins: "a" to "x", then "a" to "y", leaves "a" to "y".
        _runtimePlacementIdMap.emplace();
        for (const PlacementIdMapEntry& entry : _placementIdMap)
            (*_runtimePlacementIdMap)[entry._appPlacementId] = entry._sysPlacementId;
    }
    return *_runtimePlacementIdMap;
}

// With a map of "a" to "y", "a" gives "y", while "b" logs an error and gives none. With an empty
// map "b" comes back unchanged, so a system without a mapping can use the network's ids directly.
PlacementID AdSystemBase::ValidatePlacementId(const PlacementID& placementID) {
    // No id is a legal input and stays none without an error. The check must come first, because
    // the lookup below dereferences the id.
    if (!placementID) return std::nullopt;
    const std::map<std::string, std::string>& map = _pPlacementIdMap();
    if (map.empty()) return placementID;
    if (auto it = map.find(*placementID); it != map.end()) return it->second;
    Platform::Log::Error(kTag + "ValidatePlacementId: Invalid placement ID: " + *placementID, this);
    return std::nullopt;
}

std::shared_ptr<VeltoDebugMenu> AdSystemBase::CreateDebugMenu(const std::string& menuName,
                                                              std::function<std::string()> moreTextFunction) {
    auto page = std::make_shared<VeltoDebugMenu>(menuName, false);
    // The text function is stored in a page that the caller shares and may keep longer than this
    // system. It therefore holds a handle and gives an empty text once the system is gone.
    Platform::Ref<AdSystemBase> self(this);
    page->AddInfoTextFunction(
        [self, more = std::move(moreTextFunction)]() -> std::string {
            AdSystemBase* system = self.Get();
            if (!system) return std::string();
            // Read afresh at each call, so the page shows the states of that moment and not those
            // from when it was created.
            std::string text = "interstitialState: " + Ads::ToString(system->GetAdState(EAdType::INTERSTITIAL)) +
                               "\r\nbannerState: " + Ads::ToString(system->GetAdState(EAdType::BANNER)) +
                               ", \r\nrewardVideoState: " + Ads::ToString(system->GetAdState(EAdType::REWARD_VIDEO));
            if (more) {
                // Appended piecewise: "lit" + string trips a false -Wrestrict in g++ 12 release builds.
                text += '\n';
                text += more();
            }
            return text;
        },
        true);
    return page;
}

}  // namespace VeltoEngine::Ads

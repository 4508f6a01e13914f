/*
 * Routes placement calls to a controller picked by placement id. GetAdController is the centre: it
 * finds or creates the controller, and the state, prepare, show, hide and error calls all go
 * through it and then hand over the id. When it returns null they fall back to NOT_READY, false or
 * doing nothing. The controllers live in a map owned by the adapter, so whatever state they hold
 * lasts between calls.
 */
#include "ads/adapters/AdSystem_TapDaq.h"

#include "ads/adapters/AdapterLog.h"
#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"

PLATFORM_REGISTER_ENUM(VeltoEngine::Ads::AdSystem_TapDaq::EBannerSize, STANDARD, LARGE, MEDIUM, FULL, LEADERBOARD,
                       SMART, CUSTOM);
PLATFORM_REGISTER_ENUM(VeltoEngine::Ads::AdSystem_TapDaq::EBannerPos, TOP, BOTTOM, CUSTOM);

namespace VeltoEngine::Ads {

namespace {
// Held as a std::string so that it can be joined with literals by +, which LOG_TAG as a character
// pointer could not.
const std::string kTag = AdSystem_TapDaq::LOG_TAG;
}

void AdSystem_TapDaq::Add_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(kTag, this); }
void AdSystem_TapDaq::Remove_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(kTag, this); }

// The completion callback is not called; false tells the caller that nothing was started.
bool AdSystem_TapDaq::Initialise(std::function<void()>) {
    Platform::Log::Info(kTag + "Init", this);
    return false;
}

void AdSystem_TapDaq::SetUserConsent(UserTrackingFacade::EUserConsentState consentState) {
    Platform::Log::Info(kTag + "SetUserConsent: " + UserTrackingFacade::ToString(consentState), this);
}

AdControllerBase* AdSystem_TapDaq::GetAdController(const AdPlacementDefinition& def) {
    if (def._placementID.empty()) {
        Platform::Log::Error(kTag + "GetAdController: Placement ID is null or empty", this);
        return nullptr;
    }
    // The id alone decides once a controller exists. If an id was first used as BANNER, a later
    // definition with the same id and type INTERSTITIAL still gets the banner controller.
    if (auto it = _adControllers.find(def._placementID); it != _adControllers.end()) return it->second.get();
    std::unique_ptr<AdControllerBase> controller;
    switch (def._adType) {
        case EAdType::INTERSTITIAL: controller = std::make_unique<InterstitialAdController>(def._placementID); break;
        case EAdType::BANNER: controller = std::make_unique<BannerAdController>(def._placementID); break;
        case EAdType::REWARD_VIDEO: controller = std::make_unique<RewardVideoAdController>(def._placementID); break;
        // Nothing is stored for such a type, so the error is logged again on the next call with
        // it.
        default:
            Platform::Log::Error(kTag + "GetAdController: Unexpected ad type: " + Ads::ToString(def._adType), this);
            return nullptr;
    }
    // The plain pointer is taken before the move, which leaves controller null. It stays valid
    // because the map entry owns the object and later insertions do not move it.
    AdControllerBase* made = controller.get();
    _adControllers.emplace(def._placementID, std::move(controller));
    return made;
}

// Even a state query creates the controller if the placement has none yet.
EAdState AdSystem_TapDaq::GetAdState(const AdPlacementDefinition& def) {
    AdControllerBase* controller = GetAdController(def);
    return controller ? controller->GetAdState(def._placementID) : EAdState::NOT_READY;
}

bool AdSystem_TapDaq::PreparePlacement(const AdPlacementDefinition& def) {
    Platform::Log::Info(kTag + "PreparePlacement: " + def.ToString(), this);
    AdControllerBase* controller = GetAdController(def);
    return controller && controller->PrepareAd(def._placementID);
}

bool AdSystem_TapDaq::ShowPlacement(const AdPlacementDefinition& def, DAdResultCallback onResult) {
    Platform::Log::Info(kTag + "ShowPlacement: " + def.ToString(), this);
    AdControllerBase* controller = GetAdController(def);
    // Without a controller onResult is dropped uncalled, so false is the only sign of failure the
    // caller gets here.
    return controller && controller->ShowAd(def._placementID, std::move(onResult));
}

bool AdSystem_TapDaq::HideBanner(const AdPlacementDefinition& def) {
    Platform::Log::Info(kTag + "HideBanner: " + def.ToString(), this);
    // dynamic_cast passes null through, so a failed lookup and a controller of another type both
    // end in false.
    auto* banner = dynamic_cast<BannerAdController*>(GetAdController(def));
    return banner && banner->HideBanner(def._placementID);
}

void AdSystem_TapDaq::OnPlacementError(const AdPlacementDefinition& def) {
    if (AdControllerBase* controller = GetAdController(def)) controller->OnError(def._placementID, "Unknown external error");
}

void AdSystem_TapDaq::AddDebugMenu() {
    VeltoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<VeltoDebugMenu>("TapDaq", false));
}

}  // namespace VeltoEngine::Ads

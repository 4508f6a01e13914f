/*
 * Logs the requests made to the network and loads the facade's settings on demand. The events, the
 * settings and the name they came from sit together in one Statics object reached through S(), so
 * a single assignment resets them all. Settings are read through _pSettings, which makes one
 * attempt to load the resource and then answers from its own copy.
 */
#include "ads/adapters/TapjoyFacade.h"

#include <optional>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/assets/Resources.h"

PLATFORM_REGISTER(VeltoEngine::Ads::TapjoyFacade::PlacementSettings, void,
                  f.Field("_placementID", &Self::_placementID);
                  f.Field("_requestContentOnStart", &Self::_requestContentOnStart));
PLATFORM_REGISTER(VeltoEngine::Ads::TapjoyFacade::PlatformSettings, void, f.Field("_placements", &Self::_placements));
PLATFORM_REGISTER(VeltoEngine::Ads::TapjoyFacade::Settings, void, f.Field("_androidSettings", &Self::_androidSettings);
                  f.Field("_iosSettings", &Self::_iosSettings); f.Field("_initOnScene", &Self::_initOnScene));
PLATFORM_REGISTER(VeltoEngine::Ads::TapjoyFacadeSettings, Platform::DataAsset,
                  VeltoEngine::SerializableWrapper<VeltoEngine::Ads::TapjoyFacade::Settings>::DescribeData(f));

namespace VeltoEngine::Ads {

namespace {
struct Statics {
    Platform::Event<> onInitialized;
    Platform::Event<const std::string&> onContentReadyChanged;
    bool settingsTried = false;
    std::optional<TapjoyFacade::Settings> settings;
    std::string settingsName;
};
// Built on first use, so it does not depend on the order in which globals of different files are
// set up.
Statics& S() {
    static Statics s;
    // The static makes the registration happen once, however often S() is called. A reset drops
    // the event subscribers and lets the settings be loaded again.
    static const bool registered = Platform::ResetRegistry::Add([] { s = Statics(); });
    (void)registered;
    return s;
}
void Info(const std::string& text) { Platform::Log::Info(TapjoyFacade::LOG_TAG + text); }
}  // namespace

Platform::Event<>& TapjoyFacade::_OnInitialized() { return S().onInitialized; }
Platform::Event<const std::string&>& TapjoyFacade::_OnPlacementContentReadyStateChanged() {
    return S().onContentReadyChanged;
}

void TapjoyFacade::RequestPlacementContent(const std::string& placementID) {
    Info("RequestPlacementContent: " + placementID);
}
void TapjoyFacade::HidePlacement(const std::string& placementID) { Info("HidePlacement: " + placementID); }
void TapjoyFacade::CreatePlacement(const PlacementSettings& placementSettings) {
    Info("CreatePlacement: " + placementSettings.ToString());
}
void TapjoyFacade::SetCurrencyTransferReceiver(DCurrencyTransferReceiver) { Info("SetCurrencyTransferReceiver"); }

void TapjoyFacade::ShowPlacement(const std::string& placementID, DAdResultCallback onResult) {
    Info("ShowPlacement: " + placementID);
    // Runs before ShowPlacement returns; an empty callback is skipped, as calling it would throw.
    if (onResult) onResult(EAdResult::ERROR_UNKNOWN);
}

const TapjoyFacade::Settings* TapjoyFacadeSettings::_pSettings() {
    Statics& s = S();
    if (!s.settingsTried) {
        // Set before the load, so a missing resource is looked up once and not again on each call
        // until a reset.
        s.settingsTried = true;
        if (const auto* asset = Platform::Resources::LoadDataAsset<TapjoyFacadeSettings>(RESOURCE_NAME)) {
            // The optional holds its own Settings, so later reads do not go back to the asset.
            s.settings = asset->_pData();
            s.settingsName = asset->Name();
        }
    }
    // Points into the shared state, so callers should not keep it across a reset.
    return s.settings ? &*s.settings : nullptr;
}

const std::string& TapjoyFacadeSettings::_pLoadedName() {
    // Called for its side effect: without it the name would still be empty if nobody had asked for
    // the settings yet.
    _pSettings();
    return S().settingsName;
}

}  // namespace VeltoEngine::Ads

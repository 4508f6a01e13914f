/*
 * Supplies the tracking settings and completes the start-up job. Settings come from a resource
 * once it can be loaded and from a default object until then, and a platform reset clears the
 * loaded copy.
 */
#include "ads/adapters/iOSAppTrackingFacade.h"

#include <optional>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/assets/Resources.h"

PLATFORM_REGISTER(VeltoEngine::Ads::iOSAppTrackingFacade::Settings, void,
                  f.Field("_maxTimeToWaitForSystemPopupSecs", &Self::_maxTimeToWaitForSystemPopupSecs));
PLATFORM_REGISTER(VeltoEngine::Ads::iOSAppTrackingFacadeRuntimeSettings, Platform::DataAsset,
                  VeltoEngine::SerializableWrapper<VeltoEngine::Ads::iOSAppTrackingFacade::Settings>::DescribeData(f));

namespace VeltoEngine::Ads {

const iOSAppTrackingFacade::Settings& iOSAppTrackingFacade::_pSettings() {
    static const Settings defaults;
    static std::optional<Settings> loaded;
    // The lambda needs no capture because loaded is static; the registration itself runs once.
    static const bool registered = Platform::ResetRegistry::Add([] { loaded.reset(); });
    (void)registered;
    if (!loaded)
        if (const auto* asset =
                Platform::Resources::LoadDataAsset<iOSAppTrackingFacadeRuntimeSettings>(SETTINGS_RESOURCE_NAME))
            loaded = asset->_pData();
    // A caller that keeps a reference to the defaults does not see the resource's values when they
    // load later, so ask again instead of storing it.
    return loaded ? *loaded : defaults;
}

void iOSAppTrackingFacade::startInitialising() {
    Platform::Log::Info(std::string(LOG_TAG) + "startInitialising: Nothing to ask on this platform", this);
    // Set inside the call, so the job is already finished when startInitialising returns.
    _currentState = InitialisationState::FINISHED;
}

}  // namespace VeltoEngine::Ads

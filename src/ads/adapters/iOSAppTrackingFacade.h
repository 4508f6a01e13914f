#pragma once
#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"
#include "startup/SerializableWrapper.h"

namespace VeltoEngine::Ads {

// The start-up job of the iOS tracking-permission prompt; there is no prompt on this platform,
// so it finishes at once.
class iOSAppTrackingFacade : public InitialisationObject {
    PLATFORM_REFLECT(iOSAppTrackingFacade, InitialisationObject, );

public:
    static constexpr const char* LOG_TAG = "[iOSAppTrackingFacade] ";
    static constexpr const char* SETTINGS_RESOURCE_NAME = "iOSAppTrackingFacadeRuntimeSettings";

    struct Settings {
        float _maxTimeToWaitForSystemPopupSecs = 1.0f;
    };

    // The resource's settings (looked up again while it is missing), else the built-in defaults.
    static const Settings& _pSettings();

protected:
    void startInitialising() override;
};

// The settings resource "iOSAppTrackingFacadeRuntimeSettings".
class iOSAppTrackingFacadeRuntimeSettings : public SerializableWrapper<iOSAppTrackingFacade::Settings> {};

}  // namespace VeltoEngine::Ads

#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "platform/text/DateTime.h"

// The trusted clock: server time anchored to the device's clock, or the device's own time in
// device mode and before any server time has arrived. All times are local.
class InternetTime : public Platform::Component {
    PLATFORM_REFLECT(InternetTime, Platform::Component, f.Field("_useDeviceTime", &Self::_useDeviceTime));

public:
    static constexpr const char* LOG_TAG = "[InternetTime] ";

    // Set in the editor: report the device's time instead of server time.
    bool _useDeviceTime = false;

    // The clock the rest of the program reads; never fails. Without an instance it warns and
    // gives the device's now.
    static Platform::DateTime _pFallbackNow();
    // The component most recently created, or none once it is destroyed.
    static InternetTime* _pInstance();

    // Server time plus the device time passed since it was taken; without server time the
    // device's now when `fallback`, else an error and the smallest date and time.
    Platform::DateTime GetNow(bool fallback) const;

protected:
    void OnCreate() override;

    bool _hasValidCachedTimeData = false;
    Platform::DateTime _cachedDeviceTime;
    Platform::DateTime _cachedServerTime;

private:
    // A handle, so a destroyed instance reads as none instead of dangling.
    static Platform::Ref<InternetTime>& _instance();
};

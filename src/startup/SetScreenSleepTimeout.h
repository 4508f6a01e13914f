#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// Sets the screen's sleep time-out when created.
class SetScreenSleepTimeout : public Platform::Component {
    PLATFORM_REFLECT(SetScreenSleepTimeout, Platform::Component, f.Field("_sleepTimeout", &Self::_sleepTimeout));

public:
    // Any other value is a time-out in seconds.
    enum ESleepTimeout {
        NEVER_SLEEP = -1,
        SYSTEM_SETTING = -2,
    };
    static constexpr const char* LOG_TAG = "[SetScreenSleepTimeout] ";

    // Set in the editor.
    int _sleepTimeout = SYSTEM_SETTING;

protected:
    void OnCreate() override;
};

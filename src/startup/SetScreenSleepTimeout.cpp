/*
 * Hands the configured time-out to the platform screen once, when the component is created.
 */
#include "startup/SetScreenSleepTimeout.h"

#include "platform/device/Device.h"

// The field reaches the platform as a plain int, so both special values must equal the platform's
// own.
static_assert(SetScreenSleepTimeout::NEVER_SLEEP == Platform::Screen::NeverSleep &&
              SetScreenSleepTimeout::SYSTEM_SETTING == Platform::Screen::SystemSetting);

void SetScreenSleepTimeout::OnCreate() {
    Platform::Component::OnCreate();
    Platform::Screen::SetSleepTimeout(_sleepTimeout);
}

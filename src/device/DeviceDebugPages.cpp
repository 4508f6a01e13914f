/*
 * Hands the debug-menu manager a factory for each device page instead of a finished page, and so
 * links the core menu to pages that are defined in the device code.
 */
#include "device/DeviceDebugPages.h"

#include <memory>

#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "device/VeltoDebugMenu_BuildInfo.h"
#include "device/VeltoDebugMenu_SystemInfo.h"

void DeviceDebugPages::Install() {
    using Slot = VeltoDebugMenuManager::BuiltInPage;
    VeltoDebugMenuManager::SetBuiltInPage(Slot::SystemInfo,
                                          [] { return std::make_shared<VeltoDebugMenu_SystemInfo>("SYSTEM INFO"); });
    VeltoDebugMenuManager::SetBuiltInPage(Slot::BuildInfo,
                                          [] { return std::make_shared<VeltoDebugMenu_BuildInfo>("BUILD INFO"); });
}

/*
 * Shows the build information as a debug page of labelled lines. The constructor registers
 * GetDebugText as the source of the page's text, and each call builds that text anew from the
 * KilnBuildInfo getters, so entries that are missing appear with their defaults.
 */
#include "device/VeltoDebugMenu_BuildInfo.h"

#include "device/KilnBuildInfo.h"

VeltoDebugMenu_BuildInfo::VeltoDebugMenu_BuildInfo(std::string menuName) : VeltoDebugMenu(std::move(menuName), false) {
    AddInfoTextFunction(&VeltoDebugMenu_BuildInfo::GetDebugText, false);
}

std::string VeltoDebugMenu_BuildInfo::GetDebugText() {
    std::string text;
    // Appends to the captured text, so the order of the calls below is the order on the page.
    auto line = [&text](const char* label, const std::string& value) { text += label + value + NEW_LINE; };
    line("AppName: ", KilnBuildInfo::_pAppName());
    line("BambooVersion: ", KilnBuildInfo::_pBambooVersion());
    line("BuildDate: ", KilnBuildInfo::_pBuildDate());
    line("BuildId: ", KilnBuildInfo::_pBuildId());
    line("BundleId: ", KilnBuildInfo::_pBundleId());
    line("BundleVersion: ", KilnBuildInfo::_pBundleVersion());
    line("Certificate: ", KilnBuildInfo::_pCertificate());
    line("Defines: ", KilnBuildInfo::_pDefines());
    line("DeviceCapabilities: ", KilnBuildInfo::_pDeviceCapabilities());
    line("OsVersion: ", KilnBuildInfo::_pOsVersion());
    line("Platform: ", KilnBuildInfo::_pPlatform());
    line("ProjectCode: ", KilnBuildInfo::_pProjectCode());
    // This getter returns a flag, so anything but "true" in the entry, whatever its letter case,
    // shows as False.
    line("SplitApk: ", KilnBuildInfo::_pSplitApk() ? "True" : "False");
    line("Title: ", KilnBuildInfo::_pTitle());
    line("Version: ", KilnBuildInfo::_pVersion());
    return text;
}

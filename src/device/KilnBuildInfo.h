#pragma once
#include <string>
#include <string_view>
#include <vector>

// What the build pipeline wrote into the text resource "BuildInfo": one "KEY=value" entry a line.
// Read once, on first use; every key answers a fixed default when it is missing or empty.
class KilnBuildInfo {
public:
    static constexpr const char* LOG_TAG = "[KilnBuildInfo] ";
    static constexpr const char* RESOURCE_NAME = "BuildInfo";

    KilnBuildInfo() = delete;

    // Loads and parses the resource unless that has been done; no resource parses as an empty text.
    static void Initialize();
    // Parses the given text in place of whatever was read before.
    static void Initialize(std::string_view data);

    static std::string GetVar(std::string_view key, std::string_view defaultValue);
    // The text after the partial key in the first define that contains it.
    static std::string GetDefine(std::string_view partialKey, std::string_view defaultValue);
    // The resource as read; empty without one.
    static std::string GetData();
    static std::vector<std::string> GetLanguages(const std::string& defaultLang);

    static std::string _pAppName() { return GetVar("APP_NAME", "BALMIR"); }
    static std::string _pBambooVersion() { return GetVar("BAMBOO_VERSION", "0"); }
    static std::string _pBuildDate() { return GetVar("BUILD_DATE", "1985-08-26 01:20:00"); }
    static std::string _pBuildId() { return GetVar("BUILD_ID", "Internal"); }
    static std::string _pBundleId() { return GetVar("BUNDLE_ID", ""); }
    static std::string _pBundleVersion() { return GetVar("BUNDLE_VERSION", "0"); }
    static std::string _pCertificate() { return GetVar("CERTIFICATE", ""); }
    // Blank-separated.
    static std::string _pDefines() { return GetVar("DEFINES", ""); }
    static std::string _pDeviceCapabilities() { return GetVar("DEVICE_CAPS", ""); }
    static std::string _pOsVersion() { return GetVar("OS_VERSION", ""); }
    static std::string _pPlatform() { return GetVar("PLATFORM", "Web"); }
    static std::string _pProjectCode() { return GetVar("PROJECT_CODE", "BALMIR"); }
    static std::string _pProject() { return GetVar("PROJECT", "BALMIR"); }
    static bool _pSplitApk();
    static std::string _pTitle() { return GetVar("TITLE", "Project Title"); }
    static std::string _pVersion() { return GetVar("VERSION", "0"); }
    static std::vector<std::string> _pLanguages();
    // Read once; the screen's size when the entry is not a whole number.
    static int _pWidth();
    static int _pHeight();
    static std::string _pColour() { return GetVar("COLOR", "#000"); }
    static std::string _pExportFormat() { return GetVar("EXPORT_FORMAT", ""); }
    static bool _pWantAab();
    static bool _pWantBitcode();
};

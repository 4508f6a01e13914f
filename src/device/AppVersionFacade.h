#pragma once
#include <optional>
#include <string>

// The application's version: the bundle version of the build information.
class AppVersionFacade {
public:
    static constexpr const char* LOG_TAG = "[AppVersionFacade] ";

    // Two to four whole numbers; the parts not given are -1.
    struct Version {
        int _major = 0;
        int _minor = 0;
        int _build = -1;
        int _revision = -1;
        friend bool operator==(const Version&, const Version&) = default;
        friend auto operator<=>(const Version&, const Version&) = default;
    };

    AppVersionFacade() = delete;

    static std::string _pAppVersionString();
    // None, with a warning, for a text that is not a version.
    static std::optional<Version> _pAppVersion();
    // The same for any text.
    static std::optional<Version> ParseVersion(const std::string& text);
};

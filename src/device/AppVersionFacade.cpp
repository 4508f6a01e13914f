/*
 * Turns the bundle version text into numbers that can be compared. _pAppVersion fetches the text
 * and warns when ParseVersion rejects it, while ParseVersion itself logs nothing.
 */
#include "device/AppVersionFacade.h"

#include <charconv>
#include <vector>

#include "device/KilnBuildInfo.h"
#include "platform/Log.h"

std::string AppVersionFacade::_pAppVersionString() { return KilnBuildInfo::_pBundleVersion(); }

std::optional<AppVersionFacade::Version> AppVersionFacade::_pAppVersion() {
    const std::string text = _pAppVersionString();
    auto version = ParseVersion(text);
    if (!version) Platform::Log::Warning(std::string(LOG_TAG) + "_pAppVersion: Not a version: " + text);
    return version;
}

std::optional<AppVersionFacade::Version> AppVersionFacade::ParseVersion(const std::string& text) {
    std::vector<int> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        // A trailing dot is rejected too: in "1.2." the last part starts and ends at 4, so it is
        // empty.
        const std::size_t end = dot == std::string::npos ? text.size() : dot;
        // Digits only: no sign, no blanks, no empty part.
        if (end == start) return std::nullopt;
        for (std::size_t i = start; i < end; ++i)
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
        // The part holds digits only by now, so this fails just for a number too large for int,
        // such as 2147483648.
        if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
        parts.push_back(value);
        if (parts.size() > 4) return std::nullopt;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // A single number is not enough, so the build information's default "0" gives none.
    if (parts.size() < 2) return std::nullopt;
    Version v;
    v._major = parts[0];
    v._minor = parts[1];
    if (parts.size() > 2) v._build = parts[2];
    if (parts.size() > 3) v._revision = parts[3];
    return v;
}

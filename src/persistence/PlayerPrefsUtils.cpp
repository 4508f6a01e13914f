/*
 * Keeps bools, 64-bit integers, doubles and dates in a store by way of its integers and texts. The
 * number getters hand a parser for their type to the header's template, which deals with missing
 * keys and failed parses. Dates have their own text and parse functions, which also serve code
 * that keeps its texts elsewhere. Writing and parsing use the same invariant format, so a change
 * to one side needs the same change on the other.
 */
#include "persistence/PlayerPrefsUtils.h"

namespace {
const Platform::RegionalFormat& Format() { return Platform::RegionalFormat::Invariant(); }
}  // namespace

bool PlayerPrefsUtils::GetBool(std::string_view saveKey, bool defaultValue) {
    // Any stored integer other than 0 reads as true, not just the 1 that SetBool writes.
    return Platform::PlayerPrefs::GetInt(saveKey, defaultValue ? 1 : 0) != 0;
}

void PlayerPrefsUtils::SetBool(std::string_view saveKey, bool value) {
    Platform::PlayerPrefs::SetInt(saveKey, value ? 1 : 0);
}

std::int64_t PlayerPrefsUtils::GetLong(std::string_view saveKey, std::int64_t defaultValue) {
    return GetStringAsValue<std::int64_t>(saveKey, defaultValue, [](std::string_view t, std::int64_t& v) {
        return Platform::Numbers::TryParse(t, v);
    });
}

void PlayerPrefsUtils::SetLong(std::string_view saveKey, std::int64_t value) { SetValueAsString(saveKey, value); }

std::uint64_t PlayerPrefsUtils::GetULong(std::string_view saveKey, std::uint64_t defaultValue) {
    return GetStringAsValue<std::uint64_t>(saveKey, defaultValue, [](std::string_view t, std::uint64_t& v) {
        return Platform::Numbers::TryParse(t, v);
    });
}

void PlayerPrefsUtils::SetULong(std::string_view saveKey, std::uint64_t value) { SetValueAsString(saveKey, value); }

double PlayerPrefsUtils::GetDouble(std::string_view saveKey, double defaultValue) {
    return GetStringAsValue<double>(saveKey, defaultValue, [](std::string_view t, double& v) {
        // The format has to match the one SetValueAsString uses for floating-point numbers.
        return Platform::Numbers::TryParse(t, v, Format());
    });
}

void PlayerPrefsUtils::SetDouble(std::string_view saveKey, double value) { SetValueAsString(saveKey, value); }

std::string PlayerPrefsUtils::DateTimeText(Platform::DateTime value) { return value.ToString(Format()); }

std::string PlayerPrefsUtils::DateText(Platform::DateTime value) {
    // The time of day is not written and so cannot be recovered on reading.
    return value.ToString(Format().shortDatePattern, Format());
}

bool PlayerPrefsUtils::TryParseDateTime(std::string_view text, Platform::DateTime& value) {
    if (text.empty()) return false;
    return Platform::DateTime::TryParse(text, value, Format());
}

Platform::DateTime PlayerPrefsUtils::GetDateTime(std::string_view key, Platform::DateTime defaultValue) {
    if (!Platform::PlayerPrefs::HasKey(key)) return defaultValue;
    Platform::DateTime value;
    // Whatever a failed parse leaves in the local value is dropped in favour of the default.
    return TryParseDateTime(Platform::PlayerPrefs::GetString(key), value) ? value : defaultValue;
}

void PlayerPrefsUtils::SetDateTime(std::string_view key, Platform::DateTime value) {
    Platform::PlayerPrefs::SetString(key, DateTimeText(value));
}

void PlayerPrefsUtils::SetDate(std::string_view key, Platform::DateTime value) {
    Platform::PlayerPrefs::SetString(key, DateText(value));
}

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/text/DateTime.h"
#include "platform/text/Regional.h"

// Typed access to the preference store beyond its integers, floats and texts. A bool is the
// integer 1 or 0; wide numbers are decimal text, dates text in the invariant regional format
// (a save keeps its meaning whatever the device's region). A missing or unparsable entry reads
// as the caller's default.
class PlayerPrefsUtils {
public:
    template <class T>
    using TryParseValue = std::function<bool(std::string_view text, T& value)>;

    static bool GetBool(std::string_view saveKey, bool defaultValue);
    static void SetBool(std::string_view saveKey, bool value);

    static std::int64_t GetLong(std::string_view saveKey, std::int64_t defaultValue);
    static void SetLong(std::string_view saveKey, std::int64_t value);
    static std::uint64_t GetULong(std::string_view saveKey, std::uint64_t defaultValue);
    static void SetULong(std::string_view saveKey, std::uint64_t value);
    static double GetDouble(std::string_view saveKey, double defaultValue);
    static void SetDouble(std::string_view saveKey, double value);

    // "MM/dd/yyyy HH:mm:ss"; an empty text reads as the default.
    static Platform::DateTime GetDateTime(std::string_view key, Platform::DateTime defaultValue);
    static void SetDateTime(std::string_view key, Platform::DateTime value);
    // "MM/dd/yyyy", read back with GetDateTime.
    static void SetDate(std::string_view key, Platform::DateTime value);

    // The default when the store lacks the key or its text does not parse.
    template <class T>
    static T GetStringAsValue(std::string_view saveKey, T defaultValue, const TryParseValue<T>& tryParseFunc) {
        if (!Platform::PlayerPrefs::HasKey(saveKey) || !tryParseFunc) return defaultValue;
        T value{};
        return tryParseFunc(Platform::PlayerPrefs::GetString(saveKey), value) ? value : defaultValue;
    }
    // Numbers as their shortest text that reads back the same.
    template <class T>
    static void SetValueAsString(std::string_view saveKey, const T& value) {
        if constexpr (std::is_floating_point_v<T>) {
            Platform::PlayerPrefs::SetString(saveKey,
                                             Platform::Numbers::ToText(value, Platform::RegionalFormat::Invariant()));
        } else {
            Platform::PlayerPrefs::SetString(saveKey, Platform::Numbers::ToText(value));
        }
    }

    // The texts of the stored forms.
    static std::string DateTimeText(Platform::DateTime value);
    static std::string DateText(Platform::DateTime value);
    static bool TryParseDateTime(std::string_view text, Platform::DateTime& value);
};

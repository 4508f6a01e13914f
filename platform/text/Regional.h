#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// The regional format used for every number and date text the program writes or reads.
// It is a platform setting, not the machine's locale, so a save keeps its meaning between runs.
struct RegionalFormat {
    std::string name = "invariant";
    std::string decimalSeparator = ".";
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string shortDatePattern = "MM/dd/yyyy";
    std::string longDatePattern = "dddd, dd MMMM yyyy";
    std::string shortTimePattern = "HH:mm";
    std::string longTimePattern = "HH:mm:ss";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
    std::array<std::string, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 12> abbreviatedMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Sunday first.
    std::array<std::string, 7> dayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::array<std::string, 7> abbreviatedDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

    // Short date, a blank and long time: the general text form of a date and time.
    std::string GeneralPattern() const { return shortDatePattern + " " + longTimePattern; }

    static const RegionalFormat& Invariant();
    // The setting in force (the invariant format until set).
    static const RegionalFormat& Current();
    static void SetCurrent(RegionalFormat format);
};

// Number texts in a regional format (the current one unless given). Formatting gives the shortest
// text that reads back to the same value; no group separators. Parsing takes optional blanks
// around, an optional sign, and rejects anything else: a text that does not parse gives false
// (or the caller's default).
namespace Numbers {
std::string ToText(std::int32_t v);
std::string ToText(std::int64_t v);
std::string ToText(std::uint64_t v);
std::string ToText(float v, const RegionalFormat& fmt = RegionalFormat::Current());
std::string ToText(double v, const RegionalFormat& fmt = RegionalFormat::Current());

bool TryParse(std::string_view text, std::int32_t& out);
bool TryParse(std::string_view text, std::int64_t& out);
bool TryParse(std::string_view text, std::uint64_t& out);
bool TryParse(std::string_view text, float& out, const RegionalFormat& fmt = RegionalFormat::Current());
bool TryParse(std::string_view text, double& out, const RegionalFormat& fmt = RegionalFormat::Current());

template <class T>
T ParseOr(std::string_view text, T defaultValue) {
    T v{};
    return TryParse(text, v) ? v : defaultValue;
}
}  // namespace Numbers

// Percent-encoding of a text for addresses and form bodies: letters, digits and "-_.~" stay,
// a blank becomes "+", everything else "%XX" of its UTF-8 bytes (upper-case hex).
std::string UrlEscape(std::string_view text);
// The reverse; "+" reads as a blank and a malformed escape is kept as it stands.
std::string UrlUnescape(std::string_view text);

}  // namespace Platform

/*
 * Implements time spans and calendar dates as 64-bit counts of 100-nanosecond ticks, dates
 * counting from the start of year 1 and carrying a kind that says whether they are UTC, local or
 * unspecified. Calendar fields are worked out from the ticks on demand. Formatting expands a
 * one-letter format into a pattern and then walks it letter by letter; parsing walks the same
 * pattern language over the text, collects fields in Parsed, and lets Finish fill gaps, check
 * ranges and apply the zone. The current time comes from a replaceable source shared by the whole
 * program, or from the system clock when none is set.
 */
#include "platform/text/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fmt/format.h>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/Reset.h"

namespace Platform {

// Gives the parsing code below a way to the constructor that takes the Unchecked tag. The caller
// must already know that the ticks lie between 0 and MaxTicks.
struct DateTimeAccess {
    static DateTime Make(std::int64_t ticks, DateTimeKind kind) { return DateTime(ticks, kind, DateTime::Unchecked{}); }
};

namespace {
constexpr std::int64_t kTicksPerDay = TimeSpan::TicksPerDay;
// Days before each month, indexed by month - 1. The thirteenth entry is the length of the year; it
// lets DaysInMonth subtract neighbours for December and stops the month search in TicksToDate.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

std::function<DateTime()>& NowSource() {
    static std::function<DateTime()> source;
    // Registered once, on first use. The callback empties the source, after which UtcNow reads the
    // system clock again.
    static bool reset = ResetRegistry::Add([] { NowSource() = nullptr; });
    (void)reset;
    return source;
}

// Whole days from the start of year 1 to the start of the given year, with a leap day for each
// fourth year, less the centuries, plus each 400th year. Year 1 gives 0; year 2001 gives 730000 +
// 500 - 20 + 5 = 730485.
std::int64_t DaysBeforeYear(int year) {
    std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

// Expects fields that are already checked, since the month indexes the table directly. For 1 March
// 2024 it adds 738885 days before the year and 60 before the month, 738945 in all.
std::int64_t DateToTicks(int year, int month, int day) {
    const int* table = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return (DaysBeforeYear(year) + table[month - 1] + day - 1) * kTicksPerDay;
}

struct Ymd {
    int year, month, day, dayOfYear;
};

// Peels off whole 400-year, 100-year, 4-year and 1-year blocks of days, largest first, leaving in
// n the zero-based day of the year.
Ymd TicksToDate(std::int64_t ticks) {
    std::int64_t n = ticks / kTicksPerDay;
    std::int64_t y400 = n / 146097;
    n -= y400 * 146097;
    std::int64_t y100 = n / 36524;
    // The last day of a 400-year block divides into four centuries, although the fourth is one day
    // longer than the others. Day 146096 gives 4 here and is held at 3; the same correction for y1
    // then leads to 31 December of year 400 instead of a day in year 401.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    std::int64_t y4 = n / 1461;
    n -= y4 * 1461;
    std::int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    int year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    const int* table = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    // n counts from zero, so a day equal to table[month] already belongs to the next month. The
    // search ends at 12 at the latest, because n is below the year's length.
    int month = 1;
    while (n >= table[month]) ++month;
    return {year, month, static_cast<int>(n - table[month - 1] + 1), static_cast<int>(n + 1)};
}

std::int64_t ClampTicks(std::int64_t base, std::int64_t add, const char* what) {
    // For a positive amount the room left below MaxTicks is compared first, so the sum is formed
    // only once it is known to fit.
    if ((add > 0 && base > DateTime::MaxTicks - add) || (add < 0 && base < -add)) {
        Log::Error(fmt::format("[DateTime] {}: result outside the calendar's range; held at its end", what));
        return add > 0 ? DateTime::MaxTicks : 0;
    }
    return base + add;
}

// Rounds to whole milliseconds, as the library's platform does for spans given as doubles.
std::int64_t DoubleToTicks(double value, std::int64_t ticksPerUnit, const char* what) {
    if (std::isnan(value)) {
        Log::Error(fmt::format("[TimeSpan] {}: not a number; using zero", what));
        return 0;
    }
    double millis = value * (static_cast<double>(ticksPerUnit) / TimeSpan::TicksPerMillisecond);
    // The cast below cuts toward zero, so half a unit is added away from zero first: 2.5 ms
    // becomes 3 ms, or 30000 ticks, and -2.5 ms becomes -3 ms.
    millis += millis >= 0 ? 0.5 : -0.5;
    // The bound is tested while the value is still a double, because casting one that does not fit
    // in 64 bits is undefined. Infinities end up here too.
    constexpr double limit = static_cast<double>(INT64_MAX / TimeSpan::TicksPerMillisecond);
    if (millis >= limit || millis <= -limit) {
        Log::Error(fmt::format("[TimeSpan] {}: {} is too large; held at the limit", what, value));
        return millis > 0 ? INT64_MAX : INT64_MIN;
    }
    return static_cast<std::int64_t>(millis) * TimeSpan::TicksPerMillisecond;
}

// Offset of local time from UTC at a UTC instant, from the system's zone rules.
std::int64_t LocalOffsetAtUtc(std::int64_t utcTicks) {
    std::int64_t secs = (utcTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    // When the system cannot convert the instant, the offset is zero and local time reads the same
    // as UTC.
    if (!::localtime_r(&t, &tm)) return 0;
    return static_cast<std::int64_t>(tm.tm_gmtoff) * TimeSpan::TicksPerSecond;
}

// Keeps zone shifts near either end of the calendar inside it, without logging.
std::int64_t Clamp(std::int64_t t) { return t < 0 ? 0 : (t > DateTime::MaxTicks ? DateTime::MaxTicks : t); }

// The offset depends on the UTC instant, which is not known yet, so it is looked up twice: first
// as if the local time were UTC, then at the instant that gives. Where clocks move from -5 to -4
// hours at 07:00 UTC, local 03:30 first finds -5 and 08:30 UTC; the offset there is -4, so the
// result is 07:30 UTC.
std::int64_t LocalToUtcTicks(std::int64_t localTicks) {
    std::int64_t off = LocalOffsetAtUtc(Clamp(localTicks));
    off = LocalOffsetAtUtc(Clamp(localTicks - off));
    return Clamp(localTicks - off);
}

// ---- formatting ----

int RepeatCount(std::string_view f, std::size_t i) {
    // Length of the run of equal letters starting at i, which picks the form of a field. With i
    // inside the text it is at least 1, so the loops that advance by it move on.
    std::size_t j = i;
    while (j < f.size() && f[j] == f[i]) ++j;
    return static_cast<int>(j - i);
}

// The width is a minimum: a longer number is written in full, so 2026 at width 3 stays 2026.
std::string Pad(std::int64_t v, int width) { return fmt::format("{:0{}}", v, width); }

std::string OffsetText(std::int64_t offTicks, int form) {
    // The sign is taken before dividing, since an offset of minus thirty minutes has zero hours
    // and would lose it. Form 1 gives -3, form 2 gives -03, and the rest give -03:30.
    char sign = offTicks < 0 ? '-' : '+';
    std::int64_t a = offTicks < 0 ? -offTicks : offTicks;
    std::int64_t h = a / TimeSpan::TicksPerHour, m = a / TimeSpan::TicksPerMinute % 60;
    if (form == 1) return fmt::format("{}{}", sign, h);
    if (form == 2) return fmt::format("{}{:02}", sign, h);
    return fmt::format("{}{:02}:{:02}", sign, h, m);
}

// Only a single letter names a standard format; longer text is already a pattern and is returned
// as it is. The invariant flag tells the caller to use the invariant names and separators, so the
// fixed forms read the same in every region.
std::string ExpandStandard(std::string_view f, const RegionalFormat& r, bool& invariant) {
    invariant = false;
    if (f.size() != 1) return std::string(f);
    switch (f[0]) {
        case 'd': return r.shortDatePattern;
        case 'D': return r.longDatePattern;
        case 't': return r.shortTimePattern;
        case 'T': return r.longTimePattern;
        case 'g': return r.shortDatePattern + " " + r.shortTimePattern;
        case 'G': return r.GeneralPattern();
        case 'f': return r.longDatePattern + " " + r.shortTimePattern;
        case 'F': return r.longDatePattern + " " + r.longTimePattern;
        case 'M':
        case 'm': return "MMMM dd";
        case 'Y':
        case 'y': return "yyyy MMMM";
        case 'o':
        case 'O': invariant = true; return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 's': invariant = true; return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        // The Z here is quoted text. It is written whatever the kind of the date, with no
        // conversion to UTC, so a caller who needs a UTC time converts first. The same goes for
        // the GMT below.
        case 'u': invariant = true; return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'r':
        case 'R': invariant = true; return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        default:
            Log::Error(fmt::format("[DateTime] Unknown standard format \"{}\"; using the general form", f));
            return r.GeneralPattern();
    }
}

std::string FormatCustom(DateTime d, std::string_view f, const RegionalFormat& r) {
    std::string out;
    // The date is split once for the whole pattern, since each of the getters would repeat the
    // division.
    Ymd ymd = TicksToDate(d.Ticks());
    for (std::size_t i = 0; i < f.size();) {
        char c = f[i];
        int n = RepeatCount(f, i);
        switch (c) {
            case 'd':
                // One or two letters give the number (7 or 07), three the short name and four or
                // more the full name. Months follow the same rule.
                if (n <= 2) out += Pad(ymd.day, n);
                else out += (n == 3 ? r.abbreviatedDayNames : r.dayNames)[static_cast<int>(d.GetDayOfWeek())];
                i += n;
                break;
            case 'M':
                if (n <= 2) out += Pad(ymd.month, n);
                else out += (n == 3 ? r.abbreviatedMonthNames : r.monthNames)[ymd.month - 1];
                i += n;
                break;
            case 'y':
                // Up to two letters keep the last two digits of the year, so 2026 gives 26; longer
                // runs give the whole year, padded to the run's length.
                out += n <= 2 ? Pad(ymd.year % 100, n) : Pad(ymd.year, n);
                i += n;
                break;
            case 'h': {
                int h = d.Hour() % 12;
                // Midnight and noon both leave 0 after the division and are shown as 12; 15
                // o'clock shows as 3.
                out += Pad(h == 0 ? 12 : h, n > 2 ? 2 : n);
                i += n;
                break;
            }
            case 'H': out += Pad(d.Hour(), n > 2 ? 2 : n); i += n; break;
            case 'm': out += Pad(d.Minute(), n > 2 ? 2 : n); i += n; break;
            case 's': out += Pad(d.Second(), n > 2 ? 2 : n); i += n; break;
            case 'f':
            case 'F': {
                int digits = n > 7 ? 7 : n;
                std::int64_t frac = d.Ticks() % TimeSpan::TicksPerSecond;
                // A second holds seven digits of ticks, and the ones not asked for are cut off,
                // not rounded: 1234567 ticks under "fff" give 123.
                for (int k = digits; k < 7; ++k) frac /= 10;
                std::string text = Pad(frac, digits);
                if (c == 'F') {
                    while (!text.empty() && text.back() == '0') text.pop_back();
                    // A zero fraction takes its decimal point with it.
                    if (text.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += text;
                i += n;
                break;
            }
            case 't': {
                const std::string& des = d.Hour() < 12 ? r.amDesignator : r.pmDesignator;
                out += n == 1 ? des.substr(0, des.empty() ? 0 : 1) : des;
                i += n;
                break;
            }
            case 'g': out += "A.D."; i += n; break;
            case 'K':
                // An unspecified date writes nothing for K, as its zone is not known.
                if (d.Kind() == DateTimeKind::Utc) out += 'Z';
                else if (d.Kind() == DateTimeKind::Local) out += OffsetText(d.UtcOffset().Ticks(), 3);
                i += 1;
                break;
            case 'z': {
                // Unlike K, this field also writes an offset for an unspecified date, which
                // UtcOffset treats as local.
                std::int64_t off = d.Kind() == DateTimeKind::Utc ? 0 : d.UtcOffset().Ticks();
                out += OffsetText(off, n > 3 ? 3 : n);
                i += n;
                break;
            }
            case ':': out += r.timeSeparator; ++i; break;
            case '/': out += r.dateSeparator; ++i; break;
            case '\'':
            case '"': {
                // Quoted text is copied without being read as fields, and a backslash inside it
                // protects the next character, even the quote itself. An unclosed quote runs to
                // the end of the pattern.
                std::size_t j = i + 1;
                while (j < f.size() && f[j] != c) {
                    if (f[j] == '\\' && j + 1 < f.size()) ++j;
                    out += f[j++];
                }
                i = j < f.size() ? j + 1 : j;
                break;
            }
            case '\\':
                if (i + 1 < f.size()) out += f[i + 1];
                // This may step past the end after a trailing backslash; the loop condition then
                // ends the walk.
                i += 2;
                break;
            case '%': ++i; break;  // the next letter is one custom field
            default: out += c; ++i; break;
        }
    }
    return out;
}

// ---- parsing ----

struct Parsed {
    int year = -1, month = -1, day = -1;
    int hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;  // ticks
    int hour12 = -1;
    int ampm = -1;  // 0 am, 1 pm
    int dayOfWeek = -1;
    bool hasZone = false;
    std::int64_t zoneTicks = 0;
};

// Folds ASCII letters only; other bytes, such as those of accented letters in UTF-8, must match
// exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view word) {
    // An empty word counts as no match. The position must not lie past the end of the text,
    // because the subtraction is unsigned.
    if (word.empty() || s.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(s[pos + i]) != Lower(word[i])) return false;
    return true;
}

// Takes as many digits as it can, up to maxLen, and moves pos only on success. With minLen 0 it
// succeeds on no digits and gives 0.
bool Digits(std::string_view s, std::size_t& pos, int minLen, int maxLen, std::int64_t& v) {
    int len = 0;
    v = 0;
    while (len < maxLen && pos + len < s.size() && s[pos + len] >= '0' && s[pos + len] <= '9') {
        // A format of many 'y's asks for as many digits; past 18 no date part fits.
        if (len == 18) return false;
        v = v * 10 + (s[pos + len] - '0');
        ++len;
    }
    if (len < minLen) return false;
    pos += len;
    return true;
}

// Longest name of the list that the text starts with, so "June" is not read as "Jun".
int MatchName(std::string_view s, std::size_t& pos, const std::string* names, int count) {
    int best = -1;
    std::size_t bestLen = 0;
    for (int k = 0; k < count; ++k) {
        // Only a strictly longer name replaces the best one, so between names of equal length the
        // first in the list wins.
        if (names[k].size() > bestLen && StartsWithNoCase(s, pos, names[k])) {
            best = k;
            bestLen = names[k].size();
        }
    }
    if (best >= 0) pos += bestLen;
    return best;
}

// Reads Z or a signed offset written as +5, +05, +05:30 or +0530. With none of these, the result
// is the optional flag and nothing is consumed.
bool MatchZone(std::string_view s, std::size_t& pos, Parsed& p, bool optional) {
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
        ++pos;
        p.hasZone = true;
        p.zoneTicks = 0;
        return true;
    }
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        bool neg = s[pos] == '-';
        // Works on a copy of the position, so a malformed offset leaves pos where it was.
        std::size_t q = pos + 1;
        std::int64_t h = 0, m = 0;
        if (!Digits(s, q, 1, 2, h)) return false;
        if (q < s.size() && s[q] == ':') {
            ++q;
            if (!Digits(s, q, 2, 2, m)) return false;
        } else if (q + 1 < s.size() && s[q] >= '0' && s[q] <= '9') {
            // No colon but more digits: the hours have taken two, as in +0530, and exactly two
            // more must follow for the minutes.
            if (!Digits(s, q, 2, 2, m)) return false;
        }
        if (h > 14 || m > 59) return false;
        pos = q;
        p.hasZone = true;
        p.zoneTicks = (neg ? -1 : 1) * (h * TimeSpan::TicksPerHour + m * TimeSpan::TicksPerMinute);
        return true;
    }
    return optional;
}

// The comparison respects case, and an empty literal matches without moving.
bool MatchLiteral(std::string_view s, std::size_t& pos, std::string_view lit) {
    if (s.substr(pos, lit.size()) != lit) return false;
    pos += lit.size();
    return true;
}

// Mirrors FormatCustom field by field, so a letter added there needs a case here as well. Returns
// false at the first mismatch and leaves p partly filled, so each attempt needs a fresh Parsed.
bool ParseWith(std::string_view s, std::string_view f, const RegionalFormat& r, Parsed& p) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < f.size();) {
        char c = f[i];
        int n = RepeatCount(f, i);
        std::int64_t v = 0;
        switch (c) {
            case 'd':
                if (n <= 2) {
                    // A single letter takes one or two digits and a double letter exactly two; the
                    // other numeric fields follow the same rule.
                    if (!Digits(s, pos, n == 1 ? 1 : 2, 2, v)) return false;
                    p.day = static_cast<int>(v);
                } else {
                    p.dayOfWeek = MatchName(s, pos, (n == 3 ? r.abbreviatedDayNames : r.dayNames).data(), 7);
                    if (p.dayOfWeek < 0) return false;
                }
                i += n;
                break;
            case 'M':
                if (n <= 2) {
                    if (!Digits(s, pos, n == 1 ? 1 : 2, 2, v)) return false;
                    p.month = static_cast<int>(v);
                } else {
                    int m = MatchName(s, pos, (n == 3 ? r.abbreviatedMonthNames : r.monthNames).data(), 12);
                    if (m < 0) return false;
                    p.month = m + 1;
                }
                i += n;
                break;
            case 'y':
                if (n <= 2) {
                    if (!Digits(s, pos, n == 1 ? 1 : 2, 2, v)) return false;
                    // Two-digit years are split at 50: 49 means 2049 and 50 means 1950.
                    p.year = static_cast<int>(v <= 49 ? 2000 + v : 1900 + v);
                } else {
                    // Four letters ask for exactly four digits, three accept three or four, and
                    // longer runs need as many digits as letters while the value stays at most
                    // 9999.
                    if (!Digits(s, pos, n, n > 4 ? n : 4, v) || v > 9999) return false;
                    p.year = static_cast<int>(v);
                }
                i += n;
                break;
            case 'h':
                if (!Digits(s, pos, n == 1 ? 1 : 2, 2, v)) return false;
                p.hour12 = static_cast<int>(v);
                i += n;
                break;
            case 'H':
                if (!Digits(s, pos, n == 1 ? 1 : 2, 2, v)) return false;
                p.hour = static_cast<int>(v);
                i += n;
                break;
            case 'm':
                if (!Digits(s, pos, n == 1 ? 1 : 2, 2, v)) return false;
                p.minute = static_cast<int>(v);
                i += n;
                break;
            case 's':
                if (!Digits(s, pos, n == 1 ? 1 : 2, 2, v)) return false;
                p.second = static_cast<int>(v);
                i += n;
                break;
            case 'f':
            case 'F': {
                int digits = n > 7 ? 7 : n;
                std::size_t start = pos;
                if (!Digits(s, pos, c == 'f' ? digits : 0, digits, v)) return false;
                // Scales the digits read to ticks: "25" is a quarter of a second, so 25 is
                // multiplied by ten five times to give 2500000.
                for (std::size_t k = pos - start; k < 7; ++k) v *= 10;
                p.fraction = v;
                i += n;
                break;
            }
            case 't': {
                std::string am = n == 1 ? r.amDesignator.substr(0, 1) : r.amDesignator;
                std::string pm = n == 1 ? r.pmDesignator.substr(0, 1) : r.pmDesignator;
                // The morning word is tried first, so it wins when both begin alike in the
                // one-letter form.
                if (StartsWithNoCase(s, pos, am)) {
                    p.ampm = 0;
                    pos += am.size();
                } else if (StartsWithNoCase(s, pos, pm)) {
                    p.ampm = 1;
                    pos += pm.size();
                } else {
                    return false;
                }
                i += n;
                break;
            }
            case 'K':
                if (!MatchZone(s, pos, p, true)) return false;
                i += 1;
                break;
            case 'z':
                // MatchZone would also accept Z, so the sign is required here first; only K takes
                // Z.
                if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-')) return false;
                if (!MatchZone(s, pos, p, false)) return false;
                i += n;
                break;
            case 'g':
                if (!MatchLiteral(s, pos, "A.D.")) return false;
                i += n;
                break;
            case ':':
                if (!MatchLiteral(s, pos, r.timeSeparator)) return false;
                ++i;
                break;
            case '/':
                if (!MatchLiteral(s, pos, r.dateSeparator)) return false;
                ++i;
                break;
            case '\'':
            case '"': {
                std::string lit;
                std::size_t j = i + 1;
                while (j < f.size() && f[j] != c) {
                    if (f[j] == '\\' && j + 1 < f.size()) ++j;
                    lit += f[j++];
                }
                if (!MatchLiteral(s, pos, lit)) return false;
                i = j < f.size() ? j + 1 : j;
                break;
            }
            case '\\':
                // An escaped character must appear in the text exactly as written, whatever field
                // it would otherwise name.
                if (i + 1 >= f.size() || pos >= s.size() || s[pos] != f[i + 1]) return false;
                ++pos;
                i += 2;
                break;
            case '%': ++i; break;
            default:
                if (pos >= s.size() || s[pos] != c) return false;
                ++pos;
                ++i;
                break;
        }
    }
    // The whole text must be used up. This lets TryParse try several patterns without a short one
    // accepting just the start of a longer text.
    return pos == s.size();
}

// Turns the collected fields into a date. The output is written only just before returning true,
// so a failed parse leaves the caller's value alone.
bool Finish(const Parsed& p, DateTimeStyles styles, DateTime& out) {
    Parsed q = p;
    if (q.hour12 >= 0) {
        if (q.hour12 < 1 || q.hour12 > 12) return false;
        // Taking the remainder by 12 first makes 12 AM hour 0 and 12 PM hour 12. Without a
        // designator the hour counts as morning, and a 12-hour field takes precedence over a
        // 24-hour one.
        q.hour = q.hour12 % 12 + (q.ampm == 1 ? 12 : 0);
    } else if (q.ampm >= 0) {
        // A designator beside a 24-hour field: 3 PM becomes 15 and 12 AM becomes 0, while 13 with
        // either designator is refused.
        if (q.hour > 12) return false;
        if (q.ampm == 1 && q.hour < 12) q.hour += 12;
        if (q.ampm == 0 && q.hour == 12) q.hour = 0;
    }
    // A text with only a time is placed on today's date. If just some date parts are missing, the
    // year defaults to the current one and the month and day to 1.
    if (q.year < 0 && q.month < 0 && q.day < 0) {
        DateTime today = DateTime::Today();
        q.year = today.Year();
        q.month = today.Month();
        q.day = today.Day();
    }
    if (q.year < 0) q.year = DateTime::Now().Year();
    if (q.month < 0) q.month = 1;
    if (q.day < 0) q.day = 1;
    if (q.hour > 23 || q.minute > 59 || q.second > 59) return false;
    auto made = DateTime::TryCreate(q.year, q.month, q.day, q.hour, q.minute, q.second);
    if (!made) return false;
    // The fraction is finer than the milliseconds TryCreate accepts, so it is added afterwards. It
    // is always less than a second.
    std::int64_t ticks = made->Ticks() + q.fraction;
    DateTime candidate = DateTimeAccess::Make(ticks, DateTimeKind::Unspecified);
    // A day name is a check, not a source: a text naming the wrong weekday for its date is
    // refused.
    if (q.dayOfWeek >= 0 && static_cast<int>(candidate.GetDayOfWeek()) != q.dayOfWeek) return false;

    bool asUtc = q.hasZone || HasStyle(styles, DateTimeStyles::AssumeUniversal);
    if (asUtc) {
        // A zone in the text outranks the styles. 12:00+02:00 becomes 10:00 UTC; with
        // AssumeUniversal and no zone the ticks are taken as UTC unchanged.
        std::int64_t utc = ticks - (q.hasZone ? q.zoneTicks : 0);
        if (utc < 0 || utc > DateTime::MaxTicks) return false;
        DateTime u = DateTimeAccess::Make(utc, DateTimeKind::Utc);
        // Even a text with a zone comes back as local time unless AdjustToUniversal is set.
        out = HasStyle(styles, DateTimeStyles::AdjustToUniversal) ? u : u.ToLocalTime();
        return true;
    }
    if (HasStyle(styles, DateTimeStyles::AssumeLocal)) {
        DateTime l = DateTimeAccess::Make(ticks, DateTimeKind::Local);
        out = HasStyle(styles, DateTimeStyles::AdjustToUniversal) ? l.ToUniversalTime() : l;
        return true;
    }
    // With no zone and no assumption the kind stays unspecified, and AdjustToUniversal alone
    // changes nothing.
    out = candidate;
    return true;
}

// One or two digits for each numeric field, so "3/7/2026 9:05:00" reads as well as the padded form.
std::string Lenient(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        int n = RepeatCount(pattern, i);
        if (c == '\'' || c == '"') {
            // Quoted text is copied whole, quotes included, so doubled letters inside it are not
            // shortened.
            std::size_t j = pattern.find(c, i + 1);
            j = j == std::string_view::npos ? pattern.size() : j + 1;
            out.append(pattern.substr(i, j - i));
            i = j;
            continue;
        }
        // Single letters make ParseWith accept one or two digits: "MM/dd/yyyy HH:mm" becomes
        // "M/d/yyyy H:m". Runs of three or more keep their meaning as names or long years.
        if (n == 2 && (c == 'd' || c == 'M' || c == 'H' || c == 'h' || c == 'm' || c == 's')) n = 1;
        out.append(static_cast<std::size_t>(n), c);
        // Advances by the run in the source pattern, since n may have been lowered above.
        i += RepeatCount(pattern, i);
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

// ---- TimeSpan ----

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : ticks_(static_cast<std::int64_t>(hours) * TicksPerHour + static_cast<std::int64_t>(minutes) * TicksPerMinute +
             static_cast<std::int64_t>(seconds) * TicksPerSecond) {}

// Each part is widened to 64 bits before multiplying, as a single day of ticks is already too
// large for 32. Parts may exceed their usual range or be negative: 90 minutes give one and a half
// hours.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(static_cast<std::int64_t>(days) * TicksPerDay + static_cast<std::int64_t>(hours) * TicksPerHour +
             static_cast<std::int64_t>(minutes) * TicksPerMinute + static_cast<std::int64_t>(seconds) * TicksPerSecond +
             static_cast<std::int64_t>(milliseconds) * TicksPerMillisecond) {}

// The factories share one conversion, so results are whole milliseconds; FromDays(0.5) is 43200000
// ms, or twelve hours. The name passed along appears in the log when a value cannot be used.
TimeSpan TimeSpan::FromDays(double v) { return TimeSpan(DoubleToTicks(v, TicksPerDay, "FromDays")); }
TimeSpan TimeSpan::FromHours(double v) { return TimeSpan(DoubleToTicks(v, TicksPerHour, "FromHours")); }
TimeSpan TimeSpan::FromMinutes(double v) { return TimeSpan(DoubleToTicks(v, TicksPerMinute, "FromMinutes")); }
TimeSpan TimeSpan::FromSeconds(double v) { return TimeSpan(DoubleToTicks(v, TicksPerSecond, "FromSeconds")); }
TimeSpan TimeSpan::FromMilliseconds(double v) {
    return TimeSpan(DoubleToTicks(v, TicksPerMillisecond, "FromMilliseconds"));
}

TimeSpan TimeSpan::Duration() const { return ticks_ < 0 ? -*this : *this; }

TimeSpan TimeSpan::operator-() const {
    // The most negative span has no positive twin; hold it at the largest.
    return TimeSpan(ticks_ == INT64_MIN ? INT64_MAX : -ticks_);
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
    std::int64_t r;
    // The builtin reports overflow without the undefined behaviour of a plain signed addition.
    if (__builtin_add_overflow(a.ticks_, b.ticks_, &r)) {
        Log::Error("[TimeSpan] Sum too large; held at the limit");
        // A sum can only overflow when both spans have the same sign, so the sign of b tells which
        // limit was crossed.
        return b.ticks_ > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
    }
    return TimeSpan(r);
}

TimeSpan operator-(TimeSpan a, TimeSpan b) {
    std::int64_t r;
    if (__builtin_sub_overflow(a.ticks_, b.ticks_, &r)) {
        Log::Error("[TimeSpan] Difference too large; held at the limit");
        // A difference overflows only when the signs differ; taking away a negative span goes
        // beyond the upper limit.
        return b.ticks_ < 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
    }
    return TimeSpan(r);
}

std::string TimeSpan::ToString() const {
    std::string out;
    // The size is kept unsigned because the most negative count has no positive twin in 64 bits.
    // Adding one before negating and one after avoids that overflow: -1 gives 0 and then 1.
    std::uint64_t a = ticks_ < 0 ? static_cast<std::uint64_t>(-(ticks_ + 1)) + 1 : static_cast<std::uint64_t>(ticks_);
    if (ticks_ < 0) out += '-';
    std::uint64_t days = a / TicksPerDay;
    if (days) out += fmt::format("{}.", days);
    // Whole days are written only when present and the fraction only when not zero, so a day, two
    // hours and three minutes read 1.02:03:00.
    out += fmt::format("{:02}:{:02}:{:02}", a / TicksPerHour % 24, a / TicksPerMinute % 60, a / TicksPerSecond % 60);
    if (std::uint64_t frac = a % TicksPerSecond) out += fmt::format(".{:07}", frac);
    return out;
}

// ---- DateTime ----

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    // Guards tick counts from outside. Code in here whose result is already known to be in range
    // uses the Unchecked form and skips the exception.
    if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime: ticks outside the calendar's range");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind) {
    // Leaves the range checks to TryCreate and turns an empty result into an exception; callers
    // with unverified fields can use TryCreate directly.
    auto made = TryCreate(year, month, day, hour, minute, second, millisecond, kind);
    if (!made) throw std::out_of_range("DateTime: a field is outside its range");
    *this = *made;
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
    // The day is checked against the real length of its month, so 29 February passes for 2024 but
    // not for 2023.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    std::int64_t t = DateToTicks(year, month, day) + hour * TimeSpan::TicksPerHour +
                     minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                     millisecond * TimeSpan::TicksPerMillisecond;
    return DateTime(t, kind, Unchecked{});
}

DateTime DateTime::UtcNow() {
    // The source may return a date of any kind, as it is converted here. It must not ask for
    // UtcNow, Now or Today itself, since they would call it again without end.
    if (auto& src = NowSource()) return src().ToUniversalTime();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // Dividing nanoseconds by 100 gives ticks, which are then moved from the Unix epoch to the
    // start of year 1.
    return DateTime(Clamp(UnixEpochTicks + ns / 100), DateTimeKind::Utc, Unchecked{});
}

// Now and Today are derived from UtcNow, so a replaced source moves all three together.
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }
// Passing an empty function brings back the system clock.
void DateTime::SetUtcNowSource(std::function<DateTime()> source) { NowSource() = std::move(source); }

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const int* table = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    // The difference of neighbouring entries is the month's length: for February 2024, 60 - 31 =
    // 29.
    return table[month] - table[month - 1];
}

int DateTime::Year() const { return TicksToDate(ticks_).year; }
int DateTime::Month() const { return TicksToDate(ticks_).month; }
int DateTime::Day() const { return TicksToDate(ticks_).day; }
int DateTime::DayOfYear() const { return TicksToDate(ticks_).dayOfYear; }
// The first day of the calendar gives 1, so days count from Sunday as 0, the order in which the
// day name lists are indexed.
DayOfWeek DateTime::GetDayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}
// Drops the time of day and keeps the kind.
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_, Unchecked{}); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    return DateTime(ClampTicks(ticks_, ticks, "Add"), kind_, Unchecked{});
}
// The forms taking a double round the amount to whole milliseconds before adding; AddTicks adds
// the exact count. An amount that is not a number adds zero.
DateTime DateTime::AddMilliseconds(double v) const {
    return AddTicks(DoubleToTicks(v, TimeSpan::TicksPerMillisecond, "AddMilliseconds"));
}
DateTime DateTime::AddSeconds(double v) const { return AddTicks(DoubleToTicks(v, TimeSpan::TicksPerSecond, "AddSeconds")); }
DateTime DateTime::AddMinutes(double v) const { return AddTicks(DoubleToTicks(v, TimeSpan::TicksPerMinute, "AddMinutes")); }
DateTime DateTime::AddHours(double v) const { return AddTicks(DoubleToTicks(v, TimeSpan::TicksPerHour, "AddHours")); }
DateTime DateTime::AddDays(double v) const { return AddTicks(DoubleToTicks(v, TimeSpan::TicksPerDay, "AddDays")); }

DateTime DateTime::AddMonths(int months) const {
    Ymd d = TicksToDate(ticks_);
    // Months are counted in one line so that carries into the year come from the division. January
    // 2024 plus one gives 24289, which splits into year 2024 and remainder 1, February.
    std::int64_t total = static_cast<std::int64_t>(d.year) * 12 + (d.month - 1) + months;
    // 12 stands for January of year 1 and the upper bound for December 9999.
    if (total < 12 || total > 9999LL * 12 + 11) {
        Log::Error("[DateTime] AddMonths: result outside the calendar's range; held at its end");
        return DateTime(total < 12 ? 0 : MaxTicks, kind_, Unchecked{});
    }
    int year = static_cast<int>(total / 12), month = static_cast<int>(total % 12) + 1;
    // A day the new month lacks is held at its last: 31 January 2024 plus one month is 29
    // February. The time of day is added back below.
    int day = std::min(d.day, DaysInMonth(year, month));
    return DateTime(DateToTicks(year, month, day) + ticks_ % kTicksPerDay, kind_, Unchecked{});
}
DateTime DateTime::AddYears(int years) const { return AddMonths(years * 12); }

TimeSpan DateTime::UtcOffset() const {
    switch (kind_) {
        case DateTimeKind::Utc: return TimeSpan(0);
        case DateTimeKind::Local:
        // The offset is the local reading less its UTC equivalent; an unspecified date is taken as
        // local here.
        case DateTimeKind::Unspecified: return TimeSpan(ticks_ - LocalToUtcTicks(ticks_));
    }
    return TimeSpan(0);
}

// An unspecified date is read as UTC here but as local in ToUniversalTime, so converting one there
// and back can shift it twice.
DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(Clamp(ticks_ + LocalOffsetAtUtc(ticks_)), DateTimeKind::Local, Unchecked{});
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(LocalToUtcTicks(ticks_), DateTimeKind::Utc, Unchecked{});
}

std::string DateTime::ToString(const RegionalFormat& fmt) const { return FormatCustom(*this, fmt.GeneralPattern(), fmt); }

std::string DateTime::ToString(std::string_view format, const RegionalFormat& fmt) const {
    // An empty format means the general form; TryParseExact refuses it instead.
    if (format.empty()) return ToString(fmt);
    bool invariant = false;
    std::string pattern = ExpandStandard(format, fmt, invariant);
    return FormatCustom(*this, pattern, invariant ? RegionalFormat::Invariant() : fmt);
}

bool DateTime::TryParseExact(std::string_view text, std::string_view format, DateTime& out,
                             const RegionalFormat& fmt, DateTimeStyles styles) {
    if (format.empty()) return false;
    bool invariant = false;
    // Uses the same expansion as ToString, so a one-letter format reads back the layout it writes.
    // The text is not trimmed here, as it is in TryParse.
    std::string pattern = ExpandStandard(format, fmt, invariant);
    const RegionalFormat& r = invariant ? RegionalFormat::Invariant() : fmt;
    Parsed p;
    if (!ParseWith(text, pattern, r, p)) return false;
    return Finish(p, styles, out);
}

bool DateTime::TryParse(std::string_view text, DateTime& out, const RegionalFormat& fmt, DateTimeStyles styles) {
    std::string_view s = Trim(text);
    if (s.empty()) return false;
    // The region's patterns come first, so its own order of day and month decides how 3/7/2026
    // reads. The point before the fraction is required by the pattern, which is why each time form
    // with a fraction has a partner without one.
    const std::string regional[] = {
        Lenient(fmt.shortDatePattern + " " + fmt.longTimePattern),
        Lenient(fmt.shortDatePattern + " " + fmt.longTimePattern + ".FFFFFFF"),
        Lenient(fmt.shortDatePattern + " " + fmt.shortTimePattern),
        Lenient(fmt.shortDatePattern),
        Lenient(fmt.longDatePattern + " " + fmt.longTimePattern),
        Lenient(fmt.longDatePattern),
    };
    for (const auto& pattern : regional) {
        Parsed p;
        if (ParseWith(s, pattern, fmt, p) && Finish(p, styles, out)) return true;
    }
    const RegionalFormat& inv = RegionalFormat::Invariant();
    // These forms quote their separators and are read with the invariant format, so the region has
    // no influence. K accepts a zone or none.
    static const char* const iso[] = {
        "yyyy'-'M'-'d'T'H':'m':'s'.'FFFFFFFK", "yyyy'-'M'-'d'T'H':'m':'sK", "yyyy'-'M'-'d'T'H':'mK",
        "yyyy'-'M'-'d H':'m':'s'.'FFFFFFFK",   "yyyy'-'M'-'d H':'m':'sK",   "yyyy'-'M'-'d",
    };
    for (const char* pattern : iso) {
        Parsed p;
        if (ParseWith(s, pattern, inv, p) && Finish(p, styles, out)) return true;
    }
    // The web's date form names its zone.
    Parsed p;
    // The second attempt starts from a cleared Parsed, since the first may have filled in fields
    // before failing at the zone name.
    if (ParseWith(s, "ddd, d MMM yyyy H':'m':'s 'GMT'", inv, p) ||
        (p = Parsed{}, ParseWith(s, "ddd, d MMM yyyy H':'m':'s 'UTC'", inv, p))) {
        // The zone name was matched as plain text and set nothing, so UTC is recorded by hand
        // before Finish converts the time.
        p.hasZone = true;
        p.zoneTicks = 0;
        return Finish(p, styles, out);
    }
    return false;
}

DateTime DateTime::ParseOr(std::string_view text, DateTime defaultValue, const RegionalFormat& fmt) {
    DateTime d;
    // A failed parse gives the default without logging, so a caller who must know of the failure
    // uses TryParse.
    return TryParse(text, d, fmt) ? d : defaultValue;
}

}  // namespace Platform

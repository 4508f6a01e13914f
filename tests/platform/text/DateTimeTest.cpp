/*
 * Pins down the calendar, time span, formatting, parsing and time zone behaviour of DateTime and
 * TimeSpan with worked dates. Much of it runs as tables whose rows are formatted or parsed and
 * compared with literal text, and the general parser is also checked by reading back what ToString
 * wrote. Equality ignores a date's Kind, so tests that care about it check it separately. Tests
 * that depend on local time use the LocalZone fixture, which replaces the process's TZ setting and
 * restores it afterwards, while LogCapture counts the errors logged when a result is out of range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/text/DateTime.h"
#include "support/LogCapture.h"

using Platform::DateTime;
using Platform::DateTimeKind;
using Platform::DateTimeStyles;
using Platform::DayOfWeek;
using Platform::LogLevel;
using Platform::RegionalFormat;
using Platform::TimeSpan;

namespace {
// Pins the local zone to central Europe (UTC+1, summer UTC+2), written as a rule so no zone
// database is needed.
class LocalZone : public testing::Test {
protected:
    // In this notation the sign counts westward, so CET-1 means one hour ahead of UTC. Summer time
    // runs from the last Sunday of March to the last Sunday of October, ending at 03:00. The tzset
    // call makes the C library take up the changed variable.
    void SetUp() override {
        // The text is copied because the pointer from getenv may no longer be valid after setenv.
        // An empty optional records that TZ was not set at all, which differs from being set to an
        // empty text.
        if (const char* tz = std::getenv("TZ")) old_ = tz;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    // A variable that was absent before is removed again, not left behind as an empty one.
    void TearDown() override {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};
}  // namespace

TEST(DateTime, CalendarAndTicks) {
    EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    DateTime max = DateTime::MaxValue();
    // Seven fraction digits show the last tick before the year 10000: a tick is a ten-millionth of
    // a second.
    EXPECT_EQ(max.ToString("yyyy-MM-dd HH:mm:ss.fffffff"), "9999-12-31 23:59:59.9999999");
    // January's 31 days plus 29 in February make day 60.
    EXPECT_EQ(DateTime(2024, 2, 29).DayOfYear(), 60);
    EXPECT_EQ(DateTime(2026, 3, 3).GetDayOfWeek(), DayOfWeek::Tuesday);
    EXPECT_EQ(DateTime(1, 1, 1).GetDayOfWeek(), DayOfWeek::Monday);

    struct Leap {
        int year;
        bool leap;
    };
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 divides by 400 and
    // does. TryCreate has to agree with IsLeapYear on each row.
    for (auto c : {Leap{1900, false}, Leap{2000, true}, Leap{2024, true}, Leap{2026, false}}) {
        EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DateTime::TryCreate(c.year, 2, 29).has_value(), c.leap) << c.year;
    }
    EXPECT_FALSE(DateTime::TryCreate(2026, 13, 1));
    EXPECT_FALSE(DateTime::TryCreate(0, 1, 1));
    // The constructors throw for a date that does not exist, while TryCreate reports the same kind
    // of input as an empty optional.
    EXPECT_THROW(DateTime(2026, 4, 31), std::out_of_range);
    EXPECT_THROW(DateTime(-1), std::out_of_range);
}

TEST(DateTime, ArithmeticAndComparison) {
    DateTime d(2026, 1, 31, 23, 30, 0);
    // When the target month is too short, the day drops to its last one and the time of day stays.
    // Going back to 2024 first makes the last day the 29th.
    EXPECT_EQ(d.AddMonths(1), DateTime(2026, 2, 28, 23, 30, 0));
    EXPECT_EQ(d.AddYears(-2).AddMonths(1), DateTime(2024, 2, 29, 23, 30, 0));
    EXPECT_EQ(d.AddMinutes(45), DateTime(2026, 2, 1, 0, 15, 0));
    // Fractions are rounded to whole milliseconds: 1000.4 becomes 1000 and 1000.5 becomes 1001.
    EXPECT_EQ(d.AddSeconds(1.0004), d.AddMilliseconds(1000));
    EXPECT_EQ(d.AddSeconds(1.0005), d.AddMilliseconds(1001));
    EXPECT_EQ((DateTime(2026, 3, 1) - DateTime(2026, 2, 1)).TotalDays(), 28.0);
    EXPECT_EQ(d + TimeSpan(1, 0, 0) - TimeSpan(1, 0, 0), d);
    EXPECT_LT(DateTime(2026, 1, 1), DateTime(2026, 1, 2));
    // Kind takes no part in comparison.
    EXPECT_EQ(DateTime::SpecifyKind(d, DateTimeKind::Utc), DateTime::SpecifyKind(d, DateTimeKind::Local));
    EXPECT_EQ(d.Date(), DateTime(2026, 1, 31));
    EXPECT_EQ(d.TimeOfDay(), TimeSpan(23, 30, 0));

    Testing::LogCapture cap;
    // Arithmetic past either end stops at that end and logs one error, with no exception, unlike
    // the constructors. Two such calls give the count of 2.
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
}

TEST(TimeSpan, ComponentsTotalsAndText) {
    TimeSpan s(1, 2, 3, 4, 500);
    EXPECT_EQ(s.Days(), 1);
    EXPECT_EQ(s.Hours(), 2);
    EXPECT_EQ(s.Minutes(), 3);
    EXPECT_EQ(s.Seconds(), 4);
    EXPECT_EQ(s.Milliseconds(), 500);
    // 86400 for the day, 7200 for the hours, 180 for the minutes and 4.5 for the rest add up to
    // 93784.5.
    EXPECT_DOUBLE_EQ(s.TotalSeconds(), 93784.5);
    // Negating a span negates its components as well, and Duration gives back the magnitude.
    EXPECT_EQ((-s).Hours(), -2);
    EXPECT_EQ((-s).Duration(), s);

    struct Case {
        TimeSpan span;
        const char* text;
    };
    // Days and fractions are printed only when they are not zero, and 90 seconds carries over into
    // 1:30. The minimum is a special case for the sign, because its tick count has no positive
    // counterpart in 64 bits.
    for (const auto& c : std::initializer_list<Case>{{TimeSpan(0), "00:00:00"},
                                                     {s, "1.02:03:04.5000000"},
                                                     {-TimeSpan(0, 0, 90), "-00:01:30"},
                                                     {TimeSpan::FromTicks(1), "00:00:00.0000001"},
                                                     {TimeSpan::MinValue(), "-10675199.02:48:05.4775808"}})
        EXPECT_EQ(c.span.ToString(), c.text);

    EXPECT_EQ(TimeSpan::FromSeconds(2.5).Ticks(), 25'000'000);
    EXPECT_EQ(TimeSpan::FromSeconds(0.0004).Ticks(), 0);  // whole milliseconds
    Testing::LogCapture cap;
    // Input that gives no usable span still yields a defined result: NaN becomes zero, and a value
    // or sum that is too large becomes the maximum. Each case logs one error.
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")), TimeSpan::Zero());
    EXPECT_EQ(TimeSpan::FromDays(1e300), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
}

TEST(DateTime, CustomAndStandardFormats) {
    DateTime d(2026, 3, 3, 14, 5, 9, 70);
    struct Case {
        const char *format, *text;
    };
    // A single letter selects a whole standard format, so "d" prints the full date, while "%d"
    // forces the custom meaning and prints just the day, 3. Quotes and a backslash make letters
    // literal. With 70 milliseconds, "fff" keeps all three digits as 070, while "FFF" drops the
    // trailing zero and leaves 07.
    const Case cases[] = {
        {"dd-MM-yy_HH.mm.ss", "03-03-26_14.05.09"},
        {"MM/dd/yyyy HH:mm:ss", "03/03/2026 14:05:09"},
        {"ddd, dd MMM yyyy HH:mm:ss 'GMT'", "Tue, 03 Mar 2026 14:05:09 GMT"},
        {"dddd d MMMM", "Tuesday 3 March"},
        {"h:mm tt", "2:05 PM"},
        {"yyyy-MM-ddTHH:mm:ss.fff", "2026-03-03T14:05:09.070"},
        {"ss.FFF", "09.07"},
        {"HH:mm:ss.FFF", "14:05:09.07"},
        {"'d' \\d %d", "d d 3"},
        {"G", "03/03/2026 14:05:09"},
        {"d", "03/03/2026"},
        {"s", "2026-03-03T14:05:09"},
        {"r", "Tue, 03 Mar 2026 14:05:09 GMT"},
        {"o", "2026-03-03T14:05:09.0700000"},
    };
    for (const auto& c : cases) EXPECT_EQ(d.ToString(c.format), c.text) << c.format;
    // When nothing remains of the fraction, "FFF" also takes away the point in front of it.
    EXPECT_EQ(DateTime(2026, 3, 3, 14, 5, 9).ToString("HH:mm:ss.FFF"), "14:05:09");
    EXPECT_EQ(d.ToString(), "03/03/2026 14:05:09");
    // The twelve-hour clock shows the hour after midnight as 12, not 00.
    EXPECT_EQ(DateTime(2026, 3, 3, 0, 5, 0).ToString("hh:mm tt"), "12:05 AM");
    // For a UTC date the "o" format adds a Z. The same date with no kind given printed nothing
    // there in the table above.
    EXPECT_EQ(DateTime::SpecifyKind(d, DateTimeKind::Utc).ToString("o"), "2026-03-03T14:05:09.0700000Z");
}

TEST(DateTime, ExactParseFollowsThePattern) {
    struct Case {
        const char *text, *format;
        bool ok;
        // Null for a row that parses means that its pattern carries no date, so only the success
        // is checked.
        const char* expect;  // "yyyy-MM-dd HH:mm:ss.fff"
    };
    // "dd" demands two digits where "d" also takes one, and the two-digit years 26 and 70 become
    // 2026 and 1970. Letter case does not matter, but a weekday that contradicts the date fails,
    // as do hour 24 and a trailing space. The year 4294969296 is 2^32 + 2000, so it would pass for
    // 2000 if it were cut to 32 bits.
    const Case cases[] = {
        {"03-03-26_14.05.09", "dd-MM-yy_HH.mm.ss", true, "2026-03-03 14:05:09.000"},
        {"03-03-70_00.00.00", "dd-MM-yy_HH.mm.ss", true, "1970-03-03 00:00:00.000"},
        {"3-03-26_14.05.09", "dd-MM-yy_HH.mm.ss", false, nullptr},
        {"3/7/2026", "M/d/yyyy", true, "2026-03-07 00:00:00.000"},
        {"tue, 03 MAR 2026 14:05:09 GMT", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", true, "2026-03-03 14:05:09.000"},
        {"Wed, 03 Mar 2026 14:05:09 GMT", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", false, nullptr},
        {"02/29/2026 00:00:00", "MM/dd/yyyy HH:mm:ss", false, nullptr},
        {"03/03/2026 24:00:00", "MM/dd/yyyy HH:mm:ss", false, nullptr},
        {"03/03/2026 14:05:09 ", "MM/dd/yyyy HH:mm:ss", false, nullptr},
        {"2:05 pm", "h:mm tt", true, nullptr},
        {"13:05 PM", "h:mm tt", false, nullptr},
        {"09.123", "ss.fff", true, nullptr},
        {"09.12", "ss.fff", false, nullptr},
        {"June 2026", "MMMM yyyy", true, "2026-06-01 00:00:00.000"},
        // A year of as many digits as the pattern's 'y's: past 9999 or past 18 digits, no date.
        {"0000002026", "yyyyyyyyyy", true, "2026-01-01 00:00:00.000"},
        {"0000004294969296", "yyyyyyyyyyyyyyyy", false, nullptr},
        {"99999999999999999999999999", "yyyyyyyyyyyyyyyyyyyyyyyyyy", false, nullptr},
    };
    for (const auto& c : cases) {
        DateTime d;
        EXPECT_EQ(DateTime::TryParseExact(c.text, c.format, d), c.ok) << c.text << " / " << c.format;
        if (!c.ok) continue;
        if (c.expect) {
            EXPECT_EQ(d.ToString("yyyy-MM-dd HH:mm:ss.fff"), c.expect) << c.text;
        }
        // The quoted 'GMT' is matched as plain text and gives the result no time zone.
        EXPECT_EQ(d.Kind(), DateTimeKind::Unspecified) << c.text;
    }
    DateTime pm;
    ASSERT_TRUE(DateTime::TryParseExact("2:05 pm", "h:mm tt", pm));
    EXPECT_EQ(pm.Hour(), 14);
}

TEST(DateTime, GeneralParseReadsWhatToStringWrites) {
    // The default text stops at whole seconds, so the values must have no fraction if they are to
    // come back equal.
    const DateTime values[] = {DateTime(2026, 3, 3, 14, 5, 9), DateTime(1, 1, 1), DateTime(9999, 12, 31, 23, 59, 59),
                               DateTime(2024, 2, 29, 0, 0, 1)};
    RegionalFormat dotted;
    dotted.shortDatePattern = "dd.MM.yyyy";
    dotted.dateSeparator = ".";
    // The cast gives both pointers the same type, without which the loop could not deduce the type
    // of the braced list.
    for (const RegionalFormat* fmt : {&RegionalFormat::Invariant(), static_cast<const RegionalFormat*>(&dotted)}) {
        for (DateTime v : values) {
            std::string text = v.ToString(*fmt);
            DateTime back;
            ASSERT_TRUE(DateTime::TryParse(text, back, *fmt)) << text;
            EXPECT_EQ(back, v) << text;
        }
    }
    EXPECT_EQ(DateTime(2026, 3, 7, 9, 5, 0).ToString(dotted), "07.03.2026 09:05:00");

    struct Case {
        const char* text;
        const char* expect;
    };
    // The month comes first, so 3/7 is 7 March. Leading zeros, seconds and the time itself may be
    // left out, and surrounding spaces are ignored, unlike in the exact parse.
    for (const auto& c : std::initializer_list<Case>{{"3/7/2026 9:05:00", "2026-03-07 09:05:00"},
                                                     {"03/07/2026", "2026-03-07 00:00:00"},
                                                     {"  03/07/2026 09:05 ", "2026-03-07 09:05:00"},
                                                     {"2026-03-07T09:05:00", "2026-03-07 09:05:00"},
                                                     {"Saturday, 07 March 2026", "2026-03-07 00:00:00"}}) {
        DateTime d;
        ASSERT_TRUE(DateTime::TryParse(c.text, d)) << c.text;
        EXPECT_EQ(d.ToString("yyyy-MM-dd HH:mm:ss"), c.expect) << c.text;
    }

    const DateTime fallback(2000, 1, 1);
    // Each text gives the fallback, including the dotted date, which parses only when its own
    // format is passed.
    for (const char* bad : {"", "garbage", "13/01/2026 00:00:00", "02/30/2026 00:00:00", "03/03/2026 25:00:00",
                            "03/03/2026 14:05:09 extra", "07.03.2026 09:05:00"})
        EXPECT_EQ(DateTime::ParseOr(bad, fallback), fallback) << bad;
}

TEST_F(LocalZone, LocalAndUniversalTime) {
    DateTime winterUtc(2026, 1, 15, 12, 0, 0, 0, DateTimeKind::Utc);
    DateTime summerUtc(2026, 7, 15, 12, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(winterUtc.ToLocalTime(), DateTime(2026, 1, 15, 13, 0, 0));
    EXPECT_EQ(summerUtc.ToLocalTime(), DateTime(2026, 7, 15, 14, 0, 0));
    EXPECT_EQ(summerUtc.ToLocalTime().Kind(), DateTimeKind::Local);
    EXPECT_EQ(summerUtc.ToLocalTime().ToUniversalTime(), summerUtc);
    EXPECT_EQ(summerUtc.ToLocalTime().ToString("zzz K"), "+02:00 +02:00");
    // The spring-forward night: 01:30 UTC is 03:30 local.
    EXPECT_EQ(DateTime(2026, 3, 29, 1, 30, 0, 0, DateTimeKind::Utc).ToLocalTime(), DateTime(2026, 3, 29, 3, 30, 0));

    // A fixed clock late in the UTC evening puts local time on the next day: 23:30 plus one hour
    // is 00:30 on the 16th, so Today must be derived from local time.
    DateTime::SetUtcNowSource([] { return DateTime(2026, 1, 15, 23, 30, 0, 0, DateTimeKind::Utc); });
    EXPECT_EQ(DateTime::Now(), DateTime(2026, 1, 16, 0, 30, 0));
    EXPECT_EQ(DateTime::Today(), DateTime(2026, 1, 16));
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
}

TEST_F(LocalZone, TextsWithAZoneBecomeLocalTime) {
    DateTime d;
    ASSERT_TRUE(DateTime::TryParse("Wed, 15 Jul 2026 12:00:00 GMT", d));
    EXPECT_EQ(d, DateTime(2026, 7, 15, 14, 0, 0));
    EXPECT_EQ(d.Kind(), DateTimeKind::Local);
    ASSERT_TRUE(DateTime::TryParse("2026-01-15T12:00:00Z", d));
    EXPECT_EQ(d, DateTime(2026, 1, 15, 13, 0, 0));
    // Noon at five hours behind UTC is 17:00 UTC, which is 18:00 in local winter time.
    ASSERT_TRUE(DateTime::TryParse("2026-01-15T12:00:00-05:00", d));
    EXPECT_EQ(d, DateTime(2026, 1, 15, 18, 0, 0));

    // The web's date header, read exactly as universal time.
    ASSERT_TRUE(DateTime::TryParseExact("Wed, 15 Jul 2026 12:00:00 GMT", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", d,
                                        RegionalFormat::Invariant(), DateTimeStyles::AssumeUniversal));
    EXPECT_EQ(d, DateTime(2026, 7, 15, 14, 0, 0));
    EXPECT_EQ(d.Kind(), DateTimeKind::Local);
    // AssumeUniversal alone converts the result to local time, 14:00 in the check above. Adding
    // AdjustToUniversal keeps it at 12:00 with the Utc kind.
    ASSERT_TRUE(DateTime::TryParseExact("Wed, 15 Jul 2026 12:00:00 GMT", "r", d, RegionalFormat::Invariant(),
                                        DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal));
    EXPECT_EQ(d, DateTime(2026, 7, 15, 12, 0, 0));
    EXPECT_EQ(d.Kind(), DateTimeKind::Utc);
}

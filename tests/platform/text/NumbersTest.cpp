/*
 * Checks the conversion between numbers and text, along with the escaping of URL text. Tables of
 * values and literal texts are run through ToText and TryParse, and the real numbers are read back
 * to show that nothing is lost. Calls that name no format follow the current RegionalFormat, so
 * the tables written with a decimal point depend on that setting still using one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/text/Regional.h"

using Platform::RegionalFormat;
namespace Numbers = Platform::Numbers;

TEST(Numbers, RealsRoundTripThroughTheShortestInvariantText) {
    struct Case {
        double value;
        const char* text;
    };
    // Exponents carry a sign and at least two digits, hence 1.5E-07, and very large or small
    // values switch to that form.
    const Case doubles[] = {{0.1, "0.1"},       {-2.5, "-2.5"},       {3, "3"},      {1e20, "1E+20"},
                            {1.5e-7, "1.5E-07"}, {123456789.125, "123456789.125"}, {0, "0"}};
    for (const auto& c : doubles) {
        std::string text = Numbers::ToText(c.value);
        double back = 0;
        ASSERT_TRUE(Numbers::TryParse(text, back)) << text;
        EXPECT_EQ(back, c.value) << text;
        EXPECT_EQ(text, c.text);
    }
    const float floats[] = {0.1f, 1.0f / 3, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                            -0.0f, 16777216.0f};
    for (float f : floats) {
        float back = 0;
        std::string text = Numbers::ToText(f);
        ASSERT_TRUE(Numbers::TryParse(text, back)) << text;
        EXPECT_EQ(back, f) << text;
        // Negative zero compares equal to zero, so losing its sign would pass the check above.
        EXPECT_EQ(std::signbit(back), std::signbit(f)) << text;
    }
    EXPECT_EQ(Numbers::ToText(0.1f), "0.1");
    EXPECT_EQ(Numbers::ToText(std::nan("")), "NaN");
    EXPECT_EQ(Numbers::ToText(-INFINITY), "-Infinity");
}

TEST(Numbers, TextsThatDoNotParseGiveTheDefault) {
    // A text must be a number as a whole: a bare exponent, a doubled sign or a lone point fails.
    // So does 1e400, which is too large for a double and is refused instead of becoming infinity.
    const char* bad[] = {"", "  ", "1,5", "1.2.3", "abc", "1e", "--1", "+-1", "0x10", "1 2", "e5", ".", "1e400", "5%"};
    for (const char* t : bad) {
        double d = 0;
        EXPECT_FALSE(Numbers::TryParse(t, d)) << t;
        EXPECT_EQ(Numbers::ParseOr<double>(t, -7.0), -7.0) << t;
    }
    struct Good {
        const char* text;
        double value;
    };
    for (const auto& g : std::initializer_list<Good>{
             {" 42 ", 42}, {"+7", 7}, {"-0.5", -0.5}, {"1.5E3", 1500}, {"2e-3", 0.002}, {".5", 0.5}, {"5.", 5}}) {
        double d = 0;
        EXPECT_TRUE(Numbers::TryParse(g.text, d)) << g.text;
        EXPECT_EQ(d, g.value) << g.text;
    }
    double d = 0;
    EXPECT_TRUE(Numbers::TryParse("NaN", d) && std::isnan(d));
    EXPECT_TRUE(Numbers::TryParse("-Infinity", d) && d == -INFINITY);
}

TEST(Numbers, IntegersHoldToTheirRange) {
    struct Case {
        const char* text;
        bool asInt, asLong, asULong;
    };
    // The rows sit at the edges of the types: 2147483648 is one above the int maximum,
    // 9223372036854775808 is 2^63 and fits only the unsigned type, and 18446744073709551616 is
    // 2^64 and fits none. Even "1.0" is refused as an integer.
    const Case cases[] = {
        {"2147483647", true, true, true},
        {"2147483648", false, true, true},
        {"-2147483648", true, true, false},
        {"9223372036854775808", false, false, true},
        {"18446744073709551616", false, false, false},
        {"-1", true, true, false},
        {" +12 ", true, true, true},
        {"1.0", false, false, false},
        {"", false, false, false},
        {"12a", false, false, false},
    };
    for (const auto& c : cases) {
        std::int32_t i;
        std::int64_t l;
        std::uint64_t u;
        EXPECT_EQ(Numbers::TryParse(c.text, i), c.asInt) << c.text;
        EXPECT_EQ(Numbers::TryParse(c.text, l), c.asLong) << c.text;
        EXPECT_EQ(Numbers::TryParse(c.text, u), c.asULong) << c.text;
    }
    EXPECT_EQ(Numbers::ParseOr<std::int64_t>("4294967296", 0), 4294967296LL);
    EXPECT_EQ(Numbers::ToText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

TEST(Numbers, TheRegionalSettingDecidesTheDecimalPoint) {
    RegionalFormat comma;
    comma.name = "comma";
    comma.decimalSeparator = ",";
    // This changes the setting for later calls that pass no format. From here the point is no
    // longer accepted: "1.5" fails and is not read as 15.
    RegionalFormat::SetCurrent(comma);
    EXPECT_EQ(Numbers::ToText(1.5), "1,5");
    double d = 0;
    EXPECT_TRUE(Numbers::TryParse("1,5", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(Numbers::TryParse("1.5", d));
    // An explicit format wins over the setting.
    EXPECT_EQ(Numbers::ToText(1.5, RegionalFormat::Invariant()), "1.5");
}

TEST(UrlEscape, EncodesAllButTheUnreservedCharacters) {
    struct Case {
        const char *plain, *escaped;
    };
    // Text outside ASCII is escaped byte by byte, so the two bytes C3 A4 become %C3%A4. A space
    // turns into a plus sign, and each row must also survive the way back.
    for (const auto& c : std::initializer_list<Case>{{"abc-_.~XYZ09", "abc-_.~XYZ09"},
                                                     {"a b", "a+b"},
                                                     {"a&b=c", "a%26b%3Dc"},
                                                     {"\xC3\xA4/?", "%C3%A4%2F%3F"},
                                                     {"100%", "100%25"}}) {
        EXPECT_EQ(Platform::UrlEscape(c.plain), c.escaped);
        EXPECT_EQ(Platform::UrlUnescape(c.escaped), c.plain);
    }
    // A percent sign without two hex digits after it stays as it is: "zz" is not hex, and "%4"
    // ends too early.
    EXPECT_EQ(Platform::UrlUnescape("%zz%4"), "%zz%4");
}

/*
 * Exercises the enum helpers on one small registered enum: listing its values, looking up names
 * and numbers, and parsing text. The last test sends values through the JSON writer to see how
 * they are spelled.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/EnumUtils.h"
#include "core/data/JsonExtensions.h"
#include "platform/reflection/Registry.h"

using VeltoEngine::EnumUtils;

namespace EnumTest {
// Go repeats Green's value and Broken is negative, giving the tests a duplicate and a sign edge
// case.
enum class Signal : int { Red = 1, Green = 2, Amber = 4, Go = 2, Broken = -1, Zero = 0 };
}  // namespace EnumTest

PLATFORM_REGISTER_ENUM(EnumTest::Signal, Red, Green, Amber, Go, Broken, Zero);

using EnumTest::Signal;

TEST(EnumUtils, CreateValueArray) {
    // Values come in unsigned order, so Broken (-1) follows Amber (4), and the value 2 shared by
    // Green and Go appears once.
    EXPECT_EQ(EnumUtils::CreateValueArray<Signal>(),
              (std::vector<Signal>{Signal::Zero, Signal::Red, Signal::Green, Signal::Amber, Signal::Broken}));
    EXPECT_EQ(EnumUtils::CreateValueArray<Signal>({Signal::Red, Signal::Broken}),
              (std::vector<Signal>{Signal::Zero, Signal::Green, Signal::Amber}));
}

TEST(EnumUtils, EnumHasValue) {
    EXPECT_TRUE(EnumUtils::EnumHasValue<Signal>("Amber"));
    EXPECT_TRUE(EnumUtils::EnumHasValue<Signal>("Go"));
    EXPECT_FALSE(EnumUtils::EnumHasValue<Signal>("amber"));
    EXPECT_FALSE(EnumUtils::EnumHasValue<Signal>("4"));
    EXPECT_FALSE(EnumUtils::EnumHasValue<Signal>(""));
    EXPECT_TRUE(EnumUtils::EnumHasValue(Signal::Amber));
    EXPECT_FALSE(EnumUtils::EnumHasValue(static_cast<Signal>(3)));
}

TEST(EnumUtils, ToEnum) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Listed names combine as bits: "Red, Amber" gives 1 | 4 = 5. A lone number need not be
    // declared, as 3 shows, but may not stand in a list.
    const Case cases[] = {
        {"Amber", true, 4},       {"1", true, 1},   {"3", true, 3},   {"-1", true, -1},
        {"Red, Amber", true, 5},  {" Green ", true, 2}, {"Red,Go", true, 3},  {"amber", false, 99},
        {"Red,", false, 99},      {"", false, 99},  {"1x", false, 99}, {"99999999999", false, 99},
        {"Red, 4", false, 99},    {"Nope", false, 99},
    };
    for (const auto& c : cases) {
        // 99 is a marker: finding it afterwards shows that a failed parse left the output alone.
        Signal s = static_cast<Signal>(99);
        EXPECT_EQ(EnumUtils::ToEnum(c.text, s), c.ok) << c.text;
        EXPECT_EQ(static_cast<int>(s), c.value) << c.text;
    }
    Signal s = Signal::Red;
    EXPECT_FALSE(EnumUtils::ToEnum(static_cast<const char*>(nullptr), s));
    EXPECT_FALSE(EnumUtils::ToEnum(std::optional<std::string>(), s));
    EXPECT_TRUE(EnumUtils::ToEnum(std::string("Amber"), s));
    EXPECT_EQ(s, Signal::Amber);
}

TEST(EnumUtils, WriteValueWritesTheName) {
    Platform::JsonWriter* w = Extensions::BeginJson();
    ASSERT_NE(w, nullptr);
    Extensions::WriteValue(*w, "s", Signal::Amber);
    // No enumerator has the value 3, so its number is written, still as a string.
    Extensions::WriteValue(*w, "t", static_cast<Signal>(3));
    EXPECT_EQ(Extensions::EndJson(), std::optional<std::string>(R"({"s":"Amber","t":"3"})"));
}

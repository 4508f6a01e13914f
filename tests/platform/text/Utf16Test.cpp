#include <gtest/gtest.h>

#include <string>

#include "platform/text/Utf16.h"

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsInvalid) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    const std::u16string units = Platform::Utf16::FromUtf8(text);
    EXPECT_EQ(units, (std::u16string{u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(Platform::Utf16::Length(text), 5u);
    EXPECT_EQ(Platform::Utf16::ToUtf8(units), text);
    // A stray continuation byte, a cut sequence and an encoded surrogate each read as U+FFFD.
    EXPECT_EQ(Platform::Utf16::FromUtf8("\x80" "b\xE2\x82" "c\xED\xA0\x80"),
              (std::u16string{0xFFFD, u'b', 0xFFFD, u'c', 0xFFFD}));
    EXPECT_EQ(Platform::Utf16::ToUtf8(std::u16string{0xD83D, u'x'}), "\xEF\xBF\xBD" "x");
}

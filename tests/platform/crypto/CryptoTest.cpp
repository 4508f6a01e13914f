/*
 * Checks MD5 digests against known pairs of text and digest, and puts GUIDs through generation,
 * printing and parsing. Each generated GUID is printed and parsed back, so the two directions are
 * held to each other, while fixed strings pin which spellings are taken or refused.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/crypto/Guid.h"
#include "platform/crypto/Md5.h"

using Platform::Guid;

TEST(Md5, PublishedDigests) {
    struct Case {
        // A std::string and not a char pointer, so the last row keeps its zero byte: built with
        // length 3, it hashes a, 0 and b, where a pointer would stop after a.
        std::string text;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::Md5::Hex(c.text), c.hex) << c.text;
}

TEST(Guid, NewGuidsAreRandomVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        Guid g = Guid::NewGuid();
        std::string s = g.ToString();
        ASSERT_EQ(s.size(), 36u);
        EXPECT_EQ(s[8], '-');
        EXPECT_EQ(s[14], '4');
        // Character 19 opens the fourth group. Its top two bits must be 10, which leaves only 8,
        // 9, a and b.
        EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos) << s;
        EXPECT_EQ(s.find_first_not_of("0123456789abcdef-"), std::string::npos) << s;
        EXPECT_EQ(Guid::TryParse(s), g);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Guid, ParsingAndTheEmptyGuid) {
    EXPECT_EQ(Guid::Empty().ToString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(Guid::Empty().IsEmpty());
    auto g = Guid::TryParse("{0123ABCD-4567-89ab-cdef-0123456789AB}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ToString(), "0123abcd-4567-89ab-cdef-0123456789ab");
    // In turn: empty, one digit short, an underscore in place of the last hyphen, a letter that is
    // not hex, and an opening brace without its closing one.
    for (const char* bad : {"", "0123abcd-4567-89ab-cdef-0123456789a", "0123abcd-4567-89ab-cdef_0123456789ab",
                            "0123abcd-4567-89ab-cdef-0123456789ag", "{0123abcd-4567-89ab-cdef-0123456789ab"})
        EXPECT_FALSE(Guid::TryParse(bad)) << bad;
}

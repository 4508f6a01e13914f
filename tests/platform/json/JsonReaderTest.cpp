/*
 * Feeds JSON texts to a pull reader and checks the tokens it hands out, the kinds it gives to
 * numbers and the place where it stops on a bad text. Dump drains a reader into one string, so a
 * test can compare the whole token stream and then ask the same reader how it ended. Read returns
 * false both at a proper end and at a fault, and EndOfInput and HasError tell the two apart.
 * Tokens delivered ahead of a fault are compared as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/JsonReader.h"

using Platform::JsonReader;
using Platform::JsonToken;

namespace {
// One line per token: its kind and, where it has one, its value.
std::string Dump(JsonReader& r) {
    std::string out;
    // Read must come first, as it moves the reader to the token that Token and the value getters
    // then describe.
    while (r.Read()) {
        out += Platform::JsonTokenName(r.Token());
        switch (r.Token()) {
            case JsonToken::PropertyName:
            case JsonToken::String: out += " " + r.StringValue(); break;
            case JsonToken::Int: out += " " + std::to_string(r.IntValue()); break;
            case JsonToken::Long: out += " " + std::to_string(r.LongValue()); break;
            case JsonToken::Double: out += " " + std::to_string(r.DoubleValue()); break;
            case JsonToken::Boolean: out += r.BoolValue() ? " true" : " false"; break;
            default: break;
        }
        out += "\n";
    }
    return out;
}
}  // namespace

TEST(JsonReader, TokenStreams) {
    struct Case {
        const char *text, *tokens;
    };
    // In the third text the escapes decode to the two bytes of U+00E4 and a newline; Dump adds its
    // own newline, hence two at the end. Blanks around the string are skipped, and a bare value is
    // a complete text.
    const Case cases[] = {
        {R"({"a":1,"b":[true,null,"x"],"c":{}})",
         "ObjectStart\nPropertyName a\nInt 1\nPropertyName b\nArrayStart\nBoolean true\nNull\nString x\nArrayEnd\n"
         "PropertyName c\nObjectStart\nObjectEnd\nObjectEnd\n"},
        {"[]", "ArrayStart\nArrayEnd\n"},
        {" \"\\u00e4\\n\" ", "String \xC3\xA4\n\n"},
        {"false", "Boolean false\n"},
        {"-1.5e1", "Double -15.000000\n"},
    };
    for (const auto& c : cases) {
        JsonReader r(c.text);
        EXPECT_EQ(Dump(r), c.tokens) << c.text;
        EXPECT_TRUE(r.EndOfInput()) << c.text;
        EXPECT_FALSE(r.HasError()) << c.text;
    }
}

TEST(JsonReader, NumbersTakeTheNarrowestKind) {
    struct Case {
        const char* text;
        JsonToken kind;
    };
    // A whole number is an Int up to 2147483647, a Long from 2147483648 and a Double from
    // 9223372036854775808, one past INT64_MAX. A fraction or an exponent makes a Double even when
    // the value is whole, as in 1e2.
    const Case cases[] = {
        {"0", JsonToken::Int},
        {"-0", JsonToken::Int},
        {"2147483647", JsonToken::Int},
        {"-2147483648", JsonToken::Int},
        {"2147483648", JsonToken::Long},
        {"-2147483649", JsonToken::Long},
        {"5000000000", JsonToken::Long},
        {"9223372036854775807", JsonToken::Long},
        {"-9223372036854775808", JsonToken::Long},
        {"9223372036854775808", JsonToken::Double},
        {"18446744073709551616", JsonToken::Double},
        {"1.0", JsonToken::Double},
        {"1e2", JsonToken::Double},
    };
    for (const auto& c : cases) {
        JsonReader r(c.text);
        ASSERT_TRUE(r.Read()) << c.text;
        EXPECT_EQ(r.Token(), c.kind) << c.text;
    }
    JsonReader big("9223372036854775807");
    ASSERT_TRUE(big.Read());
    EXPECT_EQ(big.LongValue(), INT64_MAX);
    JsonReader huge("9223372036854775808");
    ASSERT_TRUE(huge.Read());
    EXPECT_EQ(huge.DoubleValue(), 9223372036854775808.0);
}

TEST(JsonReader, RejectedTextsSayWhere) {
    struct Case {
        const char* text;
        std::size_t line, column;
        const char* before;  // tokens delivered before the fault
    };
    // Lines and columns count from 1. In {"a":} the closing brace is the sixth character, so the
    // fault is at column 6; the unclosed "abc is reported at column 5, one past its last
    // character.
    const Case cases[] = {
        {R"({"a":})", 1, 6, "ObjectStart\nPropertyName a\n"},
        {"[1,\n 2,,]", 2, 4, "ArrayStart\nInt 1\nInt 2\n"},
        {"[1] x", 1, 5, "ArrayStart\nInt 1\nArrayEnd\n"},
        {"\"abc", 1, 5, ""},
        {"", 1, 1, ""},
        {"[\"\xFF\"]", 1, 3, "ArrayStart\n"},
        {"{\n\n  \"k\" 1}", 3, 7, "ObjectStart\nPropertyName k\n"},
    };
    for (const auto& c : cases) {
        JsonReader r(c.text);
        EXPECT_EQ(Dump(r), c.before) << c.text;
        ASSERT_TRUE(r.HasError()) << c.text;
        EXPECT_FALSE(r.EndOfInput());
        EXPECT_EQ(r.Error().line, c.line) << c.text << ": " << r.Error().ToString();
        EXPECT_EQ(r.Error().column, c.column) << c.text << ": " << r.Error().ToString();
        EXPECT_FALSE(r.Error().message.empty());
        EXPECT_EQ(r.Error().message.find("json.exception"), std::string::npos) << r.Error().message;
    }
}

TEST(JsonReader, NestingIsLimited) {
    auto nested = [](int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); };
    JsonReader ok(nested(JsonReader::MaxDepth));
    Dump(ok);
    EXPECT_FALSE(ok.HasError());

    for (int depth : {JsonReader::MaxDepth + 1, 10000}) {
        // The text ahead of the nested part is 18 characters long, so its first bracket is at
        // offset 18. The search below starts at 17 and so passes over the brackets inside the
        // string, at offsets 7 to 9.
        std::string text = "{\"k\": \"[[[\", \"v\": " + nested(depth) + "}";
        JsonReader r(text);
        Dump(r);
        ASSERT_TRUE(r.HasError()) << depth;
        // The bracket that goes one level too deep (the object is the first level; the
        // brackets inside the string do not count).
        EXPECT_EQ(r.Error().offset, text.find('[', 17) + JsonReader::MaxDepth - 1) << depth;
        EXPECT_NE(r.Error().message.find("512"), std::string::npos);
    }
}

TEST(JsonReader, ReadsTheWholeLengthAndRefusesANulByte) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::size_t offset;
        const char* message;  // part of it
        const char* before;   // tokens delivered before the fault
    };
    // The s suffix keeps the bytes after a NUL, where a plain const char* would end the text. In
    // the first case the object closes at offset 6, so its tokens come out before the NUL at 7 is
    // reported.
    const Case cases[] = {
        {"{\"a\":1}\0{\"b\":"s, 7, "NUL byte", "ObjectStart\nPropertyName a\nInt 1\nObjectEnd\n"},
        {"[1]\0"s, 3, "NUL byte", "ArrayStart\nInt 1\nArrayEnd\n"},
        {"{\"a\":\0}"s, 5, "NUL byte", "ObjectStart\nPropertyName a\n"},
        {"[\"a\0b\"]"s, 3, "NUL byte", "ArrayStart\n"},
        {"[1,,]\0"s, 3, "unexpected", "ArrayStart\nInt 1\n"},  // an earlier fault is the one reported
    };
    for (const Case& c : cases) {
        JsonReader r(c.text);
        EXPECT_EQ(Dump(r), c.before) << testing::PrintToString(c.text);
        ASSERT_TRUE(r.HasError()) << testing::PrintToString(c.text);
        EXPECT_EQ(r.Error().offset, c.offset) << r.Error().ToString();
        EXPECT_NE(r.Error().message.find(c.message), std::string::npos) << r.Error().message;
    }
    Platform::JsonError e;
    // The NUL follows a backslash inside a string, so it has to be noticed even where an escaped
    // character is expected.
    EXPECT_TRUE(JsonReader::FindUnsafe("[\"\\\0\"]"s, e));
    EXPECT_EQ(e.offset, 3u);
    EXPECT_FALSE(JsonReader::FindUnsafe(R"({"k": "[[[\\"})", e));
}

/*
 * Exercises the text helpers: making identifiers and labels, formatting sizes and decimals,
 * escaping markup and encoding form posts, plus solid textures and the lookup of string-set
 * functions. Most tests are tables of input and exact output, so a change in rounding, padding or
 * separators shows up at once. Some results depend on runtime state, namely the current regional
 * format and whether the runtime is playing, and the tests set that state before the calls it
 * affects.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/StringSetAttribute.h"
#include "core/data/TextExtensions.h"
#include "core/data/Utils.h"
#include "platform/Runtime.h"
#include "platform/text/Regional.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using VeltoEngine::StringSetAttribute;

TEST(TextUtils, MakeSafeIDStr) {
    struct Case {
        const char *in, *out;
    };
    // Each character outside letters, digits and underscore becomes one underscore, however many
    // bytes it takes; a broken sequence costs one per stray byte and the A after it survives. The
    // literals are split before 5 and A because a hex escape would otherwise swallow them as
    // further digits.
    for (const Case& c : {Case{"Timer 1/\xC3\xA4", "Timer_1__"}, Case{"", ""}, Case{"ok_ID_09", "ok_ID_09"},
                          Case{"a.b-c", "a_b_c"}, Case{"\xE2\x82\xAC" "5", "_5"},          // three-byte euro sign
                          Case{"\xF0\x9F\x9A\x82!", "__"},                                  // four-byte train
                          Case{"\xC3", "_"}, Case{"\xC3" "A", "_A"}, Case{"\xFF\xFE", "__"}})  // broken sequences
        EXPECT_EQ(Utils::MakeSafeIDStr(c.in), c.out) << c.in;
}

TEST(TextUtils, FormatLikeInspectorVariable) {
    struct Case {
        const char *in, *out;
    };
    // A run of capitals stays together but gives its last letter to a following lower-case word,
    // so HTTPRequestID splits before Request. Leading underscores go, inner ones stay, and a digit
    // starts no new word, though a capital after it does.
    for (const Case& c : {Case{"_myFieldName", "My Field Name"}, Case{"UIScale", "UI Scale"}, Case{"myURL", "My URL"},
                          Case{"value2", "Value2"}, Case{"x1Offset", "X1 Offset"}, Case{"___", ""}, Case{"", ""},
                          Case{"my_field", "My_field"}, Case{"a", "A"}, Case{"HTTPRequestID", "HTTP Request ID"},
                          Case{"_pIsOn", "P Is On"}, Case{"ABC", "ABC"}})
        EXPECT_EQ(Utils::FormatLikeInspectorVariable(c.in), c.out) << c.in;
}

TEST(TextUtils, MemSizeToString) {
    struct Case {
        std::int64_t bytes;
        const char* format;
        int minSuffix;
        const char* out;
    };
    // The value is divided by 1024 per unit up to TB, the last one, so 5 << 50 reads 5120 TB. The
    // suffix is padded to the minimum width, hence the space after B. 1126 / 1024 is about 1.0996,
    // which rounds to 1.100 and drops its optional zeros. The smallest 64-bit value has no
    // positive counterpart in its type, yet must give -2^63 / 2^40 = -8388608.
    const Case cases[] = {
        {1536, "0.0", 0, "1.5 KB"},
        {1023, "0.0", 0, "1023.0 B"},
        {512, "0.0", 2, "512.0 B "},
        {0, "0.0", 2, "0.0 B "},
        {0, "0.0", 0, "0.0 B"},
        {-2048, "0.0", 0, "-2.0 KB"},
        {1024, "0.0", 1, "1.0 KB"},
        {3LL << 40, "0.0", 0, "3.0 TB"},
        {5LL << 50, "0.0", 0, "5120.0 TB"},
        {1536, "0", 0, "2 KB"},
        {1536, "#.##", 0, "1.5 KB"},
        {1000, "0.00", 0, "1000.00 B"},
        {1126, "0.###", 0, "1.1 KB"},
        {std::numeric_limits<std::int64_t>::min(), "0", 0, "-8388608 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::MemSizeToString(c.bytes, c.format, c.minSuffix), c.out) << c.bytes << " " << c.format;
    Platform::RegionalFormat comma;
    comma.decimalSeparator = ",";
    Platform::RegionalFormat::SetCurrent(comma);
    EXPECT_EQ(Utils::MemSizeToString(1536), "1,5 KB");
    Testing::LogCapture cap;
    // An unsupported format is logged and replaced by one decimal, still with the current
    // separator.
    EXPECT_EQ(Utils::MemSizeToString(1536, "N2"), "1,5 KB");
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "[Utils] MemSizeToString: unsupported number format 'N2'"));
}

TEST(TextUtils, FormatDecimal) {
    // Each # is an optional digit, so 3.0 prints no point at all, and -0.001 rounds to zero and
    // loses its sign.
    for (const auto& [value, text] : std::initializer_list<std::pair<double, const char*>>{
             {3.0, "3"}, {2.5, "2.5"}, {1.234, "1.23"}, {0.456, "0.46"}, {-0.001, "0"}, {-1.5, "-1.5"}})
        EXPECT_EQ(Utils::FormatDecimal(value, "0.##"), text) << value;
    Testing::LogCapture cap;
    // The fallback keeps one decimal; 2.25 is an exact tie in binary and goes to the even digit,
    // 2.2.
    EXPECT_EQ(Utils::FormatDecimal(2.25, "x"), "2.2");
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "[Utils] FormatDecimal: unsupported number format 'x'"));
}

TEST(TextUtils, SolidTexture) {
    auto tex = Utils::GetSolidTexture(Platform::Color::Red(), 3, 2);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width(), 3);
    EXPECT_EQ(tex->Height(), 2);
    EXPECT_FALSE(tex->IsDirty());
    ASSERT_EQ(tex->GetPixels().size(), 6u);
    for (const auto& p : tex->GetPixels()) EXPECT_EQ(p, Platform::Color::Red());
    // Without a size the texture is a single pixel.
    EXPECT_EQ(Utils::GetSolidTexture(Platform::Color::Blue())->GetPixels().size(), 1u);
    // With a width of 3, x runs from 0 to 2.
    EXPECT_THROW(tex->GetPixel(3, 0), std::out_of_range);
}

TEST(TextUtils, PrintFormatXML) {
    // Only the angle brackets are escaped, the ampersand passes through, and outside play mode the
    // text comes back unchanged.
    EXPECT_EQ(Extensions::PrintFormatXML("<a>&</a>"), "&lt;a&gt;&&lt;/a&gt;");
    Testing::RT().SetPlaying(false);
    EXPECT_EQ(Extensions::PrintFormatXML("<a>"), "<a>");
}

TEST(TextUtils, HttpPostEncodesEachField) {
    // Names and values are both encoded. Left raw, the & in the first value would split it and add
    // a field named admin.
    Platform::WebRequest r =
        Extensions::HttpPost("https://example.invalid/post", {{"b", "x&admin=1"}, {"a=", "1 2"}, {"c", ""}});
    EXPECT_EQ(r.Method(), "POST");
    EXPECT_EQ(r.Url(), "https://example.invalid/post");
    ASSERT_EQ(r.FormFields().size(), 3u);
    EXPECT_EQ(r.FormFields()[0].second, "x&admin=1");
    EXPECT_EQ(r.Body(), "b=x%26admin%3D1&a%3D=1+2&c=");
    EXPECT_EQ(r.ContentType(), "application/x-www-form-urlencoded");
}

namespace {
// Names and Nothing have an accepted shape: static, without arguments, returning a list of strings
// or an optional one. The next three each break one of these conditions.
struct Station {
    static std::vector<std::string> Names() { return {"North", "South"}; }
    static std::optional<std::vector<std::string>> Nothing() { return std::nullopt; }
    std::vector<std::string> Member() const { return {}; }
    static std::vector<std::string> WithArgument(int) { return {}; }
    static int Count() { return 2; }
};
}  // namespace

TEST(TextUtils, StringSetAttributeChecksItsFunction) {
    // Registering takes unsuitable functions without complaint; they are rejected when For looks
    // them up.
    StringSetAttribute::RegisterStringSetMethod<Station>("Names", &Station::Names);
    StringSetAttribute::RegisterStringSetMethod<Station>("Nothing", &Station::Nothing);
    StringSetAttribute::RegisterStringSetMethod<Station>("Member", &Station::Member);
    StringSetAttribute::RegisterStringSetMethod<Station>("WithArgument", &Station::WithArgument);
    StringSetAttribute::RegisterStringSetMethod<Station>("Count", &Station::Count);

    auto names = StringSetAttribute::For<Station>("Names")._pStringSet();
    EXPECT_EQ(names, (std::vector<std::string>{"North", "South"}));
    EXPECT_EQ(StringSetAttribute::For<Station>("Nothing")._pStringSet(), std::nullopt);
    // Missing was never registered and must fail with the same message as a function of the wrong
    // shape.
    for (const char* bad : {"Member", "WithArgument", "Count", "Missing"}) {
        try {
            StringSetAttribute::For<Station>(bad);
            // Without this, a name that For accepts would let the loop pass unnoticed.
            ADD_FAILURE() << bad << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("[StringSetAttribute] Invalid getStringSetMethod '") + bad + "' in type 'Station'");
        }
    }
}

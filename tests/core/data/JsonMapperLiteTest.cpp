/*
 * Feeds JSON text through JsonMapperLite::ToObject and compares the returned tree, the logged
 * errors and the debug lines with what is expected. Map runs the parse and Dump flattens its
 * result into one string, so a table row can state a whole tree as a literal. A log capture has to
 * be alive while the text is parsed, because the log expectations read from it. DO_DEBUG is static
 * and outlives a single parse, so the test that switches it on also switches it off.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "core/data/JsonMapperLite.h"
#include "platform/json/JsonReader.h"
#include "support/LogCapture.h"

using Platform::JsonRef;
using Platform::JsonType;
using Platform::LogLevel;

namespace {
// A compact picture of a tree: kinds and values, members in order.
std::string Dump(const JsonRef& n) {
    if (!n) return "nothing";
    switch (n->Type()) {
        case JsonType::None: return "none";
        case JsonType::String: return "\"" + n->GetString() + "\"";
        case JsonType::Int: return fmt::format("int {}", n->GetInt());
        case JsonType::Long: return fmt::format("long {}", n->GetLong());
        case JsonType::Double: return fmt::format("double {}", n->GetDouble());
        case JsonType::Boolean: return n->GetBool() ? "true" : "false";
        case JsonType::Object: {
            std::string s = "{";
            // The size exceeds 1 once something follows the opening brace, so the first member
            // gets no comma: {a:int 1,b:int 2}.
            for (const auto& [k, v] : n->Members()) s += (s.size() > 1 ? "," : "") + k + ":" + Dump(v);
            return s + "}";
        }
        case JsonType::Array: {
            std::string s = "[";
            for (const auto& e : n->Elements()) s += (s.size() > 1 ? "," : "") + Dump(e);
            return s + "]";
        }
    }
    // Each listed kind returns above, so only a value outside the list gets here.
    return "?";
}

JsonRef Map(const std::string& text) {
    Platform::JsonReader reader(text);
    return JsonMapperLite::ToObject(reader);
}
}  // namespace

TEST(JsonMapperLite, TextToTree) {
    struct Case {
        std::string text;
        std::string tree;
        std::string error;  // a logged error containing this, or none expected
    };
    // Balanced brackets 10,000 levels deep, so depth is the only ground for refusing the text.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    // A null member turns into the string Null, while a null inside an array is dropped, so
    // [1,null,2] keeps two elements. 2147483648 is one above the largest 32-bit int and must
    // arrive as a long.
    const Case cases[] = {
        {R"({"a":null})", R"({a:"Null"})", ""},
        {R"({"a":[1,null,2]})", "{a:[int 1,int 2]}", ""},
        {"{}", "nothing", ""},
        {R"({"a":{}})", "{a:none}", ""},
        {"[1,2]", "nothing", ""},
        {R"([{"a":1}])", "[{a:int 1}]", ""},
        {R"({"a":1,"a":2})", "{a:int 2}", ""},
        {R"({"a":1,"b":[[true],{"c":"x"}],"d":2147483648})", R"({a:int 1,b:[[true],{c:"x"}],d:long 2147483648})", ""},
        {R"({"n":5000000000})", "{n:long 5000000000}", ""},
        {R"({"n":-5000000000})", "{n:long -5000000000}", ""},
        {R"({"n":1.5})", "{n:double 1.5}", ""},
        {"5", "nothing", "Unexpected Token when reading JSONData"},
        {R"("text")", "nothing", "Unexpected Token when reading JSONData"},
        {R"({"a":1,)", "nothing", "[JsonMapperLite] ToObject: "},
        {R"({"a":1} x)", "nothing", "[JsonMapperLite] ToObject: "},
        {deep, "nothing", "nesting deeper"},
        {R"({"a":)" + deep + "}", "nothing", "nesting deeper"},
    };
    for (const auto& c : cases) {
        // The trace is cut to 40 characters because the deep rows run past 20,000.
        SCOPED_TRACE(c.text.substr(0, 40));
        Testing::LogCapture cap;
        EXPECT_EQ(Dump(Map(c.text)), c.tree);
        if (c.error.empty()) EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
        else EXPECT_TRUE(cap.Has(LogLevel::Error, c.error));
    }
}

TEST(JsonMapperLite, RejectedTextNamesThePosition) {
    Testing::LogCapture cap;
    // The value is missing after the line break, so the error has to name the second line.
    EXPECT_EQ(Map("{\"a\":1,\n\"b\":}"), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "line 2"));
}

TEST(JsonMapperLite, DebugLogsTokens) {
    JsonMapperLite::DO_DEBUG = true;
    Testing::LogCapture cap;
    ASSERT_NE(Map(R"({"a":null,"b":[1,"s"],"c":2})"), nullptr);
    for (const char* line : {"JsonMapperLite: Json checked and started with a Object.", "JsonMapperLite: String found [Null]",
                             "JsonMapperLite: Property name found [b]", "JsonMapperLite: Array int found [1]",
                             "JsonMapperLite: Array string found [s]", "JsonMapperLite: Int found [2]",
                             "JsonMapperLite: Array Ended", "JsonMapperLite: Object Ended"})
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, line)) << line;
    JsonMapperLite::DO_DEBUG = false;
    // Drops the lines of the first parse, so the count below covers the second one alone.
    cap.Clear();
    Map(R"({"a":1})");
    EXPECT_EQ(cap.Count(LogLevel::Info), 0u);
}

/*
 * Pins down the JSON helpers: typed reads, path lookup, merging, copying, removal, searching and
 * writing. Trees are mostly built by Parse and compared as text, while checks on sharing compare
 * the node references themselves. Value conversions run through one table, where small reader
 * factories turn differently typed results into comparable strings. BeginJson and EndJson work on
 * a single shared writer that SafeToJson also uses, so a test that opens it must close it again or
 * later tests would be refused.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/data/JsonExtensions.h"
#include "platform/assets/Resources.h"
#include "support/LogCapture.h"

using namespace Extensions;
using Platform::JsonNode;
using Platform::LogLevel;

namespace {
// Uses a non-fatal check because GoogleTest's fatal ones need a function returning void; after a
// failure the caller receives a null reference.
JsonRef Parse(const char* text) {
    JsonRef n = LoadJson(text);
    EXPECT_NE(n, nullptr) << text;
    return n;
}

// Gives a null reference a printable form, so a lookup that finds nothing can stand in the same
// table as one that finds a node.
std::string Json(const JsonRef& n) { return n ? n->ToJson() : "nothing"; }

template <class T>
std::string Shown(bool ok, const T& v) {
    return fmt::format("{} {}", ok ? "ok" : "fail", v);
}

using Reader = std::function<std::string(const JsonRef&)>;
// Starts from "x" so that a failed read, expected as "fail ''", proves the output was cleared and
// not merely left untouched. The numeric factories start from 7 and the bool one from true for the
// same reason.
Reader Str(bool allowNonString = false) {
    return [=](const JsonRef& n) {
        std::string v = "x";
        bool ok = TryGetStringValue(n, v, allowNonString);
        return Shown(ok, "'" + v + "'");
    };
}
Reader Bool(bool allowString = false, bool allowInt = false) {
    return [=](const JsonRef& n) {
        bool v = true;
        bool ok = TryGetBoolValue(n, v, allowString, allowInt);
        return Shown(ok, v);
    };
}
Reader Int(bool allowDouble = true, bool allowString = false, bool allowBool = false) {
    return [=](const JsonRef& n) {
        std::int32_t v = 7;
        bool ok = TryGetIntValue(n, v, allowDouble, allowString, allowBool);
        return Shown(ok, v);
    };
}
Reader Long(bool allowDouble = true, bool allowString = false, bool allowBool = false) {
    return [=](const JsonRef& n) {
        std::int64_t v = 7;
        bool ok = TryGetLongValue(n, v, allowDouble, allowString, allowBool);
        return Shown(ok, v);
    };
}
Reader ULong(bool allowDouble = true, bool allowString = false, bool allowBool = false) {
    return [=](const JsonRef& n) {
        std::uint64_t v = 7;
        bool ok = TryGetULongValue(n, v, allowDouble, allowString, allowBool);
        return Shown(ok, v);
    };
}
Reader Float(bool allowString = false) {
    return [=](const JsonRef& n) {
        float v = 7;
        bool ok = TryGetFloatValue(n, v, allowString);
        return Shown(ok, v);
    };
}
Reader Double(bool allowString = false) {
    return [=](const JsonRef& n) {
        double v = 7;
        bool ok = TryGetDoubleValue(n, v, allowString);
        return Shown(ok, v);
    };
}
}  // namespace

TEST(JsonExtensions, ValueReaderConversions) {
    struct Case {
        const char* what;
        JsonRef node;
        Reader read;
        std::string expect;
    };
    // As a double the largest int64, 9223372036854775807, rounds up to 2^63. A double of 2^63 is
    // therefore accepted and yields that largest value, while 2^64 fails. The ulong reader behaves
    // the same way one step higher, at 2^64 and 2^65.
    const double two63 = 9223372036854775808.0, two64 = 18446744073709551616.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto D = [](double v) { return JsonNode::Make(v); };
    auto I = [](std::int32_t v) { return JsonNode::Make(v); };
    auto L = [](std::int64_t v) { return JsonNode::Make(v); };
    auto S = [](const char* v) { return JsonNode::Make(v); };
    auto B = [](bool v) { return JsonNode::Make(v); };
    // Doubles are cut towards zero, so -2.9 gives -2. A negative integer node read as ulong wraps,
    // -1 becoming 2^64 - 1, yet the double -0.5 and the text "-1" are refused. Text "1" becomes a
    // bool only when both texts and ints are allowed, and 1e39 exceeds the float range.
    const Case cases[] = {
        {"2^31 as int", D(2147483648.0), Int(), "fail 0"},
        {"-2^31 as int", D(-2147483648.0), Int(), "ok -2147483648"},
        {"2.9 as int", D(2.9), Int(), "ok 2"},
        {"-2.9 as int", D(-2.9), Int(), "ok -2"},
        {"3.0 as int, doubles refused", D(3.0), Int(false), "fail 0"},
        {"NaN as int", D(nan), Int(), "fail 0"},
        {"long 2^32 as int", L(4294967296), Int(), "fail 0"},
        {"long 2^32 as long", L(4294967296), Long(), "ok 4294967296"},
        {"2^63 as long", D(two63), Long(), "ok 9223372036854775807"},
        {"-2^63 as long", D(-two63), Long(), "ok -9223372036854775808"},
        {"2^64 as long", D(two64), Long(), "fail 0"},
        {"NaN as long", D(nan), Long(), "fail 0"},
        {"-1 as ulong", I(-1), ULong(), "ok 18446744073709551615"},
        {"long -2 as ulong", L(-2), ULong(), "ok 18446744073709551614"},
        {"2^64 as ulong", D(two64), ULong(), "ok 18446744073709551615"},
        {"2^65 as ulong", D(2 * two64), ULong(), "fail 0"},
        {"-0.5 as ulong", D(-0.5), ULong(), "fail 0"},
        {"NaN as ulong", D(nan), ULong(), "fail 0"},
        {"\"1\" as bool", S("1"), Bool(), "fail false"},
        {"\"1\" as bool, texts only", S("1"), Bool(true), "fail false"},
        {"\"1\" as bool, texts and ints", S("1"), Bool(true, true), "ok true"},
        {"\"0\" as bool, texts and ints", S("0"), Bool(true, true), "ok false"},
        {"\"TRUE\" as bool, texts", S("TRUE"), Bool(true), "ok true"},
        {"int 2 as bool", I(2), Bool(), "fail false"},
        {"int 2 as bool, ints", I(2), Bool(false, true), "ok true"},
        {"double as bool", D(1.0), Bool(true, true), "fail false"},
        {"\"12\" as int", S("12"), Int(), "fail 0"},
        {"\"12\" as int, texts", S("12"), Int(true, true), "ok 12"},
        {"\"1.5\" as int, texts", S("1.5"), Int(true, true), "fail 0"},
        {"\"99999999999\" as long, texts", S("99999999999"), Long(true, true), "ok 99999999999"},
        {"\"-1\" as ulong, texts", S("-1"), ULong(true, true), "fail 0"},
        {"true as int", B(true), Int(), "fail 0"},
        {"true as int, bools", B(true), Int(true, false, true), "ok 1"},
        {"1e39 as float", D(1e39), Float(), "fail 0"},
        {"1.5 as float", D(1.5), Float(), "ok 1.5"},
        {"\"2.5\" as float, texts", S("2.5"), Float(true), "ok 2.5"},
        {"long as double", L(5000000000), Double(), "ok 5000000000"},
        {"bool as double", B(true), Double(), "fail 0"},
        {"int 5 as text", I(5), Str(), "fail ''"},
        {"int 5 as text, others", I(5), Str(true), "ok '5'"},
        {"text as text", S("hi"), Str(), "ok 'hi'"},
        {"object as int", JsonNode::MakeObject(), Int(true, true, true), "fail 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(c.node), c.expect) << c.what;
}

TEST(JsonExtensions, StrictReadersNeedTheExactKind) {
    JsonRef data = Parse(R"({"d":3.0,"i":3,"s":"x","b":true})");
    // The key exists but holds no node, a case apart from a missing key; readers with a default
    // answer the default here too.
    data->Set("empty", nullptr);
    // These readers do not convert: 3.0 is not taken as an int, nor 3 as a double, and the default
    // is returned.
    EXPECT_EQ(TryGetInt(data, "d", -1), -1);
    EXPECT_EQ(TryGetInt(data, "i", -1), 3);
    EXPECT_EQ(TryGetDouble(data, "i", -1.0), -1.0);
    EXPECT_EQ(TryGetString(data, "i", "def"), "def");
    EXPECT_EQ(TryGetString(data, "empty", "def"), "def");
    EXPECT_EQ(TryGetBool(data, "b"), true);
    EXPECT_EQ(TryGetBool(nullptr, "b", true), true);
    std::int32_t v = 0;
    // The child-value form does convert, so the same 3.0 that the strict reader refused is read as
    // 3.
    EXPECT_TRUE(TryGetIntChildValue(data, "d", v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(TryGetIntChildValue(data, "empty", v));
    EXPECT_FALSE(TryGetIntChildValue(JsonNode::Make(1), "d", v));
}

TEST(JsonExtensions, JsonAtPath) {
    JsonRef root = Parse(R"({"Languages":{"list":"EN|DE"},"":{"x":2},"a":{"":{"b":1}},"t":"text"})");
    struct Case {
        const char* path;
        std::string found;
    };
    // Dots and slashes both separate keys. An empty segment is a real key: "" looks up the key ""
    // instead of returning the root, and "a//b" passes through the empty key inside a.
    const Case cases[] = {
        {"Languages.list", R"("EN|DE")"},
        {"Languages/list", R"("EN|DE")"},
        {"Languages/missing/list", "nothing"},
        {"missing.list", "nothing"},
        {"", R"({"x":2})"},
        {"/x", "2"},
        {"a//b", "1"},
        {"t.x", "nothing"},
        {"t.x.y", "nothing"},
    };
    for (const auto& c : cases) EXPECT_EQ(Json(JsonAtPath(root, c.path)), c.found) << c.path;
    // The last argument is the index of the first key to use. Starting at 2 of 2 leaves no keys,
    // so the root itself comes back; starting at 1 skips "x".
    EXPECT_EQ(JsonAtPath(root, {"Languages", "list"}, 2), root);
    EXPECT_EQ(Json(JsonAtPath(root, {"x", "Languages", "list"}, 1)), R"("EN|DE")");
}

TEST(JsonExtensions, KeyLookupsOnOtherKinds) {
    // A None node asked for a key becomes an object; other kinds answer nothing.
    JsonRef none = JsonNode::Make();
    EXPECT_EQ(TryGet(none, "k"), nullptr);
    EXPECT_TRUE(none->IsObject());

    Testing::LogCapture cap;
    // The array is taken out of an object because a root array of plain numbers would not load.
    for (JsonRef n : {JsonNode::Make("s"), JsonNode::Make(1), JsonNode::Make(true), Parse(R"({"a":[1]})")->Get("a")}) {
        SCOPED_TRACE(n->ToJson());
        std::string before = n->ToJson();
        EXPECT_EQ(TryGet(n, "k"), nullptr);
        EXPECT_EQ(TryGetInt(n, "k", 4), 4);
        EXPECT_EQ(TryGetString(n, "k", "d"), "d");
        int visits = 0;
        Enumerate(n, [&](const std::string&, const JsonRef&) { ++visits; });
        AddChildren(n, Parse(R"({"x":1})"));
        EXPECT_EQ(visits, 0);
        // Comparing the text shows that these kinds are not turned into objects, unlike the None
        // node above.
        EXPECT_EQ(n->ToJson(), before);
    }
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[JsonExtensions] AddChildren"));
}

TEST(JsonExtensions, AddChildrenSharesAndEnumerateKeepsOrder) {
    JsonRef target = Parse(R"({"a":1,"b":2})");
    JsonRef source = Parse(R"({"b":{"x":1},"c":3})");
    AddChildren(target, source);
    // An existing key keeps its position and gets the new value, so b stays second, while the new
    // key c goes to the end.
    EXPECT_EQ(target->ToJson(), R"({"a":1,"b":{"x":1},"c":3})");
    // The references are equal, so both trees hold the same node and a change made through one is
    // seen in the other.
    EXPECT_EQ(target->Get("b"), source->Get("b"));
    std::string keys;
    // The visitor removes each key as it is handed over, yet all three keys are still visited.
    Enumerate(target, [&](const std::string& k, const JsonRef& n) {
        keys += k;
        target->Remove(k);  // changing the object does not disturb the visit
        (void)n;
    });
    EXPECT_EQ(keys, "abc");
}

TEST(JsonExtensions, MergeKeepsOrderAndInputs) {
    JsonRef a = Parse(R"({"a":{"x":1,"y":2},"b":[1]})");
    JsonRef b = Parse(R"({"a":{"y":3,"z":4},"b":[2,3]})");
    const std::string aText = a->ToJson(), bText = b->ToJson();
    JsonRef merged = MergeJsonObjects(a, b);
    // Objects are merged key by key, with the second input winning, so y becomes 3. Arrays are not
    // joined: [2,3] replaces [1].
    EXPECT_EQ(merged->ToJson(), R"({"a":{"x":1,"y":3,"z":4},"b":[2,3]})");
    EXPECT_EQ(a->ToJson(), aText);
    EXPECT_EQ(b->ToJson(), bText);
    // Nothing of the inputs is shared with the result.
    merged->Get("b")->Add(JsonNode::Make(9));
    merged->Get("a")->Set("x", JsonNode::Make(0));
    EXPECT_EQ(a->ToJson(), aText);
    EXPECT_EQ(b->ToJson(), bText);

    // Inputs that are not objects contribute nothing, and the result is an empty object, not a
    // null reference.
    JsonRef empty = MergeJsonObjects(JsonNode::Make(1), JsonNode::MakeArray());
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsObject());
    EXPECT_EQ(empty->Count(), 0u);
    EXPECT_FALSE(MergeJsonObjectChildren(a, JsonNode::Make(1)));
}

TEST(JsonExtensions, DeepCopyKeepsKindsAndEmptySlots) {
    JsonRef src = Parse(R"({"n":{},"arr":[1,"s",2.5,true,5000000000]})");
    // Null slots in an object and in an array must survive the copy as slots, not disappear or
    // become None nodes.
    src->Set("hole", nullptr);
    src->Get("arr")->Add(nullptr);
    JsonRef copy = DeepCopyJson(src);
    EXPECT_TRUE(JsonNode::DeepEquals(src, copy));
    EXPECT_NE(copy->Get("n"), src->Get("n"));
    // An empty object in the text loads as a None node, and the copy has to keep that kind.
    EXPECT_TRUE(copy->Get("n")->IsNone());
    EXPECT_TRUE(copy->Contains("hole"));
    EXPECT_EQ(DeepCopyJson(nullptr), nullptr);
}

TEST(JsonExtensions, TryRemoveComparesIdentity) {
    JsonRef held = JsonNode::Make(1);
    JsonRef other = JsonNode::MakeArray();
    other->Add(held);
    JsonRef arr = Parse("[{\"a\":1}]");
    arr->Add(JsonNode::Make(1));  // equal to `held`, not the same node
    // The count stays at 2 because held belongs to another array; the equal value at index 1 does
    // not match it.
    TryRemove(arr, held);
    EXPECT_EQ(arr->Count(), 2u);
    TryRemove(arr, arr->At(1));
    EXPECT_EQ(arr->ToJson(), R"([{"a":1}])");

    JsonRef obj = Parse(R"({"a":1,"b":1})");
    // Both values are 1, so comparing by value could have taken out a; passing the node itself
    // removes b. A key that does not exist is ignored.
    TryRemove(obj, obj->Get("b"));
    TryRemove(obj, "missing");
    EXPECT_EQ(obj->ToJson(), R"({"a":1})");
    TryRemove(obj, "a");
    EXPECT_EQ(obj->Count(), 0u);
}

TEST(JsonExtensions, FindObjectArrayElement) {
    // Mixes a non-object element, ids of several kinds and an object without the key, so the
    // search has to pass over elements that cannot match.
    JsonRef arr = Parse(R"([5,{"id":"a"},{"id":2.0},{"id":"3"},{"id":true},{"other":4}])");
    EXPECT_EQ(FindObjectArrayElement(arr, "id", "a"), arr->At(1));
    EXPECT_EQ(FindObjectArrayElement(arr, "id", "A"), nullptr);
    // A number matches across kinds: 2 finds the id 2.0, and 3 finds the text "3". Text is
    // compared with its case, so "A" does not find "a".
    EXPECT_EQ(FindObjectArrayElement(arr, "id", 2), arr->At(2));
    EXPECT_EQ(FindObjectArrayElement(arr, "id", 3), arr->At(3));
    EXPECT_EQ(FindObjectArrayElement(arr, "id", 1), nullptr);  // booleans are not ids
    // An empty match finds nothing, not even the elements that lack the key.
    EXPECT_EQ(FindObjectArrayElement(arr, "id", JsonElementMatch{}), nullptr);
    EXPECT_EQ(FindArrayElement(arr, [](const JsonRef& e) { return e && e->IsInt(); }), arr->At(0));
    EXPECT_EQ(FindArrayElement(JsonNode::MakeObject(), [](const JsonRef&) { return true; }), nullptr);
}

TEST(JsonExtensions, SafeToJsonReportsAndClosesTheWriter) {
    JsonRef arr = JsonNode::MakeArray();  // a root array of plain numbers would load as nothing
    arr->Add(JsonNode::Make(1));
    arr->Add(nullptr);
    std::vector<std::string> reports;
    EXPECT_EQ(SafeToJson(arr, [&](const std::string& m) { reports.push_back(m); }), "");
    // The specific problem is reported first and the overall failure second, and the result is
    // empty, not a partial text.
    EXPECT_EQ(reports, (std::vector<std::string>{"Null array element", "Failed to write json"}));
    // BeginJson refuses while the shared writer is open, so getting a writer here proves that the
    // failed call closed it. The root object is already open, hence "{}" with nothing written.
    Platform::JsonWriter* w = BeginJson();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(EndJson(), std::optional<std::string>("{}"));
    EXPECT_EQ(SafeToJson(Parse(R"({"a":[1,"x"]})")), R"({"a":[1,"x"]})");
}

TEST(JsonExtensions, BeginJsonTwice) {
    Testing::LogCapture cap;
    Platform::JsonWriter* first = BeginJson();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BeginJson(), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[JsonExtensions] BeginJson: need to EndJson() first!"));
    std::vector<std::string> reports;
    // SafeToJson needs the same writer, so while it is open the call is refused with its own
    // message and returns an empty text.
    EXPECT_EQ(SafeToJson(Parse(R"({"a":1})"), [&](const std::string& m) { reports.push_back(m); }), "");
    EXPECT_EQ(reports, std::vector<std::string>{"Cannot write json"});
    // The refused calls have not disturbed the open writer: it still takes a value and closes
    // normally.
    WriteValue(*first, "a", 1);
    EXPECT_EQ(EndJson(), std::optional<std::string>(R"({"a":1})"));
    EXPECT_EQ(EndJson(), std::nullopt);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[JsonExtensions] EndJson: need to BeginJson() first!"));
}

TEST(JsonExtensions, LenientWriteDropsBadPartsAndStaysWhole) {
    JsonRef tree = Parse(R"({"a":1,"b":[1],"c":{"d":2},"e":"x"})");
    tree->Set("a", JsonNode::Make());  // a None node: its key is out before it is seen
    tree->Get("b")->Add(nullptr);
    tree->Get("b")->Add(JsonNode::Make(2));
    tree->Get("c")->Set("gone", nullptr);
    std::vector<std::string> reports;
    Platform::JsonWriter writer(false, true);  // validating: a malformed sequence would throw
    // Returning true tells the writer to drop the bad part and carry on, while the reports collect
    // in the order of the walk.
    bool ok = WriteJsonData(writer, tree, [&](const JsonRef&, const std::string& m) {
        reports.push_back(m);
        return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(writer.IsComplete());
    // The None value of a becomes null because its key is already written and needs a value. The
    // null array element and the key gone can be left out whole.
    EXPECT_EQ(writer.Text(), R"({"a":null,"b":[1,2],"c":{"d":2},"e":"x"})");
    EXPECT_NE(LoadJson(writer.Text()), nullptr);
    EXPECT_EQ(reports, (std::vector<std::string>{"Invalid JsonData", "Null array element", "Null or invalid object value"}));

    // Without a handler the first problem stops the write.
    Platform::JsonWriter stop(false, false);
    EXPECT_FALSE(WriteJsonData(stop, tree));
    EXPECT_EQ(stop.Text(), R"({"a":)");
}

TEST(JsonExtensions, WriteValueForms) {
    Platform::JsonWriter* w = BeginJson();
    ASSERT_NE(w, nullptr);
    WriteValue(*w, "b", true);
    WriteValue(*w, "i", std::int32_t{-3});
    WriteValue(*w, "l", std::int64_t{5000000000});
    // This is 2^64 - 1, which does not fit a signed 64-bit number, so it has to be written as
    // unsigned.
    WriteValue(*w, "u", std::uint64_t{18446744073709551615u});
    WriteValue(*w, "f", 0.25f);
    WriteValue(*w, "s", "t\"x");
    // A float held in std::any is written as a string, but a double or an int as a number.
    WriteValue(*w, "anyF", std::any(1.5f));
    WriteValue(*w, "anyD", std::any(1.5));
    WriteValue(*w, "anyI", std::any(std::int32_t{4}));
    WriteArray(*w, "ai", std::vector<std::int32_t>{1, 2});
    WriteArray(*w, "as", std::vector<std::string>{"p"});
    WriteList(*w, "lb", std::vector<bool>{true, false});
    // The exception comes before the key is written, so "none" is missing from the final text and
    // the writer can still be closed.
    EXPECT_THROW(WriteValue(*w, "none", std::any()), std::invalid_argument);
    auto text = EndJson();
    EXPECT_EQ(text, std::optional<std::string>(
                        R"({"b":true,"i":-3,"l":5000000000,"u":18446744073709551615,"f":0.25,"s":"t\"x",)"
                        R"("anyF":"1.5","anyD":1.5,"anyI":4,"ai":[1,2],"as":["p"],"lb":[true,false]})"));
}

TEST(JsonExtensions, ToDebugListsKinds) {
    JsonRef tree = Parse(R"({"a":[1,"x"],"b":{}})");
    tree->Set("c", nullptr);
    // Kind names are right-aligned to 14 characters, so the indentation does not show depth: "Int"
    // gets 11 spaces and "Array" 9. Keys are not shown, and the label adds a heading line only
    // when it is given.
    EXPECT_EQ(ToDebug(tree, "T"), "T:\n        Object\n         Array\n           Int\n        String\n"
                                  "          None\n     (no node)\n");
    EXPECT_EQ(ToDebug(JsonNode::Make(1)), "           Int\n");
}

TEST(JsonExtensions, LocalisationResourceLoads) {
    // Reads the real localisation resource, so changing its language list or the French text of
    // menu.play can break this test.
    Platform::TextResource* resource = Platform::Resources::LoadText("localisation");
    ASSERT_NE(resource, nullptr);
    JsonRef root = LoadJson(resource->Text());
    ASSERT_NE(root, nullptr);
    JsonRef list = JsonAtPath(root, "localisation.Languages.list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsString());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // list begins with "EN|".
    EXPECT_EQ(list->GetString().rfind("EN|", 0), 0u) << list->GetString();
    EXPECT_TRUE(JsonAtPath(root, "localisation/Languages/list") == list);
    EXPECT_EQ(TryGetString(JsonAtPath(root, "localisation.menu.play"), "FR"), "Jouer");
}

TEST(JsonExtensions, LoadJsonOfRejectedTextIsLoggedAndEmpty) {
    Testing::LogCapture cap;
    EXPECT_EQ(LoadJson(""), nullptr);
    // Empty text gives a null result without a log entry. This must be checked before the broken
    // text below adds its error to the same capture.
    EXPECT_EQ(cap.entries.size(), 0u);
    EXPECT_EQ(LoadJson("{\"a\":"), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[JsonExtensions] LoadJson: "));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "line 1"));
    // The parse error is reported under the LoadJson tag, with its line, and not under the
    // mapper's own tag.
    EXPECT_FALSE(cap.Has(LogLevel::Error, "[JsonMapperLite]"));
}

/*
 * Checks a tree of JSON nodes and a writer that builds JSON text call by call. Nodes are held by
 * shared references, so one node can sit in several parents, and a change to it shows in each of
 * them. A node without a type turns into an object at its first Set; using a node as the wrong
 * kind throws, while a lookup by key just finds nothing. The writer takes starts, names, values
 * and ends in document order, and when validating it throws on a call that does not fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/json/JsonNode.h"
#include "platform/json/JsonWriter.h"
#include "support/LogCapture.h"

using Platform::JsonNode;
using Platform::JsonRef;
using Platform::JsonType;
using Platform::JsonWriter;

TEST(JsonNode, MembersKeepTheirOrderAndPlace) {
    JsonRef o = JsonNode::Make();
    EXPECT_EQ(o->Type(), JsonType::None);
    o->Set("z", JsonNode::Make(1));
    EXPECT_TRUE(o->IsObject());
    o->Set("a", JsonNode::Make(std::string("x")));
    o->Set("m", nullptr);
    o->Set("z", JsonNode::Make(true));  // replaced in its place
    EXPECT_EQ(o->ToJson(), R"({"z":true,"a":"x","m":null})");
    EXPECT_EQ(o->KeyAt(1), "a");
    EXPECT_EQ(o->At(0)->GetBool(), true);
    // Get gives nullptr both for an absent key and for a member that holds no node, so Contains is
    // what tells them apart.
    EXPECT_TRUE(o->Contains("m"));
    EXPECT_EQ(o->Get("m"), nullptr);  // a member may hold no node

    EXPECT_TRUE(o->Remove("z"));
    EXPECT_FALSE(o->Remove("z"));
    EXPECT_EQ(o->KeyAt(0), "a");
    EXPECT_EQ(o->Get("a")->GetString(), "x");
    // Removal gave up the key's place, so setting it again appends it at the end.
    o->Set("z", JsonNode::Make(2));
    EXPECT_EQ(o->ToJson(), R"({"a":"x","m":null,"z":2})");
}

TEST(JsonNode, NodesAreSharedByIdentity) {
    JsonRef shared = JsonNode::Make(std::int64_t{5000000000});
    JsonRef a = JsonNode::MakeArray();
    JsonRef b = JsonNode::MakeObject();
    a->Add(shared);
    a->Add(nullptr);
    b->Set("s", shared);
    // The kind changes from Long to String in the node itself, so both parents see the new value.
    shared->SetString("changed");
    EXPECT_EQ(a->At(0), b->Get("s"));
    EXPECT_EQ(b->Get("s")->GetString(), "changed");
    EXPECT_EQ(a->Count(), 2u);
    EXPECT_EQ(a->At(1), nullptr);

    JsonRef twin = JsonNode::Make(std::string("changed"));
    EXPECT_NE(twin, shared);
    EXPECT_TRUE(JsonNode::DeepEquals(twin, shared));
    // Int and Long are different kinds, so two nodes holding the number 1 are not equal here.
    EXPECT_FALSE(JsonNode::DeepEquals(JsonNode::Make(1), JsonNode::Make(std::int64_t{1})));
}

TEST(JsonNode, OperationsOfTheWrongKindAreMisuse) {
    JsonRef arr = JsonNode::MakeArray();
    JsonRef str = JsonNode::Make(std::string("s"));
    EXPECT_THROW(arr->Set("k", nullptr), std::logic_error);
    EXPECT_THROW(str->Add(nullptr), std::logic_error);
    EXPECT_THROW(str->GetInt(), std::logic_error);
    EXPECT_THROW(arr->At(0), std::out_of_range);
    EXPECT_THROW(JsonNode::MakeObject()->KeyAt(0), std::out_of_range);
    // Lookups by key on other kinds simply find nothing.
    EXPECT_EQ(str->Get("k"), nullptr);
    EXPECT_EQ(arr->Count(), 0u);
    EXPECT_EQ(str->Count(), 0u);
}

TEST(JsonNode, TextForms) {
    struct Case {
        JsonRef node;
        const char *json, *text;
    };
    // ToJson quotes and escapes a string, while ToString gives its bare characters; the other
    // kinds here read the same in both. Since 3.0 keeps its fraction, the reader takes it back as
    // a Double and not as an Int.
    const Case cases[] = {
        {JsonNode::Make(std::string("a\"b")), R"("a\"b")", "a\"b"},
        {JsonNode::Make(-7), "-7", "-7"},
        {JsonNode::Make(std::int64_t{-5000000000}), "-5000000000", "-5000000000"},
        {JsonNode::Make(3.0), "3.0", "3.0"},
        {JsonNode::Make(0.1), "0.1", "0.1"},
        {JsonNode::Make(false), "false", "false"},
        {JsonNode::Make(), "null", "null"},
        {JsonNode::MakeArray(), "[]", "[]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node->ToJson(), c.json);
        EXPECT_EQ(c.node->ToString(), c.text);
    }
}

TEST(JsonWriter, CompactAndPretty) {
    auto fill = [](JsonWriter& w) {
        w.WriteObjectStart();
        w.WritePropertyName("n");
        w.Write(1);
        w.WritePropertyName("list");
        w.WriteArrayStart();
        w.Write(true);
        w.Write("t\n");
        w.Write(2.5f);
        w.WriteArrayEnd();
        w.WritePropertyName("empty");
        w.WriteObjectStart();
        w.WriteObjectEnd();
        w.WriteObjectEnd();
    };
    JsonWriter compact;
    fill(compact);
    EXPECT_TRUE(compact.IsComplete());
    EXPECT_EQ(compact.Text(), R"({"n":1,"list":[true,"t\n",2.5],"empty":{}})");

    // The first argument turns on line breaks with four spaces per level; an empty object still
    // stays on one line.
    JsonWriter pretty(true);
    fill(pretty);
    EXPECT_EQ(pretty.Text(), "{\n    \"n\": 1,\n    \"list\": [\n        true,\n        \"t\\n\",\n        2.5\n    ],\n"
                             "    \"empty\": {}\n}");
}

TEST(JsonWriter, OutOfOrderCallsAreMisuseWhenValidating) {
    struct Case {
        const char* name;
        std::function<void(JsonWriter&)> calls;
    };
    const Case cases[] = {
        {"value without a name", [](JsonWriter& w) { w.WriteObjectStart(); w.Write(1); }},
        {"name in an array", [](JsonWriter& w) { w.WriteArrayStart(); w.WritePropertyName("k"); }},
        {"name at the top", [](JsonWriter& w) { w.WritePropertyName("k"); }},
        {"two names", [](JsonWriter& w) { w.WriteObjectStart(); w.WritePropertyName("a"); w.WritePropertyName("b"); }},
        {"object end in an array", [](JsonWriter& w) { w.WriteArrayStart(); w.WriteObjectEnd(); }},
        {"end after a name", [](JsonWriter& w) { w.WriteObjectStart(); w.WritePropertyName("a"); w.WriteObjectEnd(); }},
        {"end of nothing", [](JsonWriter& w) { w.WriteArrayEnd(); }},
        {"second top value", [](JsonWriter& w) { w.Write(1); w.Write(2); }},
    };
    for (const auto& c : cases) {
        // Each case gets fresh writers, as its calls leave a writer partly filled. The second
        // constructor argument turns validation off.
        JsonWriter checked;
        EXPECT_THROW(c.calls(checked), std::logic_error) << c.name;
        JsonWriter unchecked(false, false);
        EXPECT_NO_THROW(c.calls(unchecked)) << c.name;
    }
}

TEST(JsonWriter, ValuesWithoutAJsonFormAreMadeSafe) {
    Testing::LogCapture cap;
    JsonWriter w;
    w.WriteArrayStart();
    w.Write(std::nan(""));
    // 0xFF cannot start a UTF-8 sequence and 0xC3 lacks its second byte, so each becomes U+FFFD,
    // written as the bytes EF BF BD.
    w.Write(std::string_view("ok\xFF\xC3"));
    w.Write(std::string_view("\x01\xE2\x82\xAC"));
    w.Write(std::uint64_t{18446744073709551615ULL});
    w.WriteArrayEnd();
    EXPECT_EQ(w.Text(), "[null,\"ok\xEF\xBF\xBD\xEF\xBF\xBD\",\"\\u0001\xE2\x82\xAC\",18446744073709551615]");
    // Three substitutions are made, one null and two U+FFFD, yet two warnings are expected, so the
    // log does not get one per substitution.
    EXPECT_EQ(cap.Count(Platform::LogLevel::Warning), 2u);
}

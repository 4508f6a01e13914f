/*
 * Checks a tree node that is null, a simple text, an array or an object. The tests go from readers
 * that report success and fill an out value, through the list and dictionary operations, to calls
 * that a node's kind or content does not allow. Such a refused call returns false, null or zero,
 * logs an error and leaves the node as it was. The Try readers also return false on a miss, but
 * they overwrite the out value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/AnyValue.h"
#include "persistence/AnyValueExtensions.h"
#include "support/LogCapture.h"

using Platform::LogLevel;

namespace {

TEST(AnyValue, KindsAndReaders) {
    const AnyValue none;
    EXPECT_EQ(none._pType(), EAnyValueType::NULL_);
    AnyValue simple = AnyValue::NewSimple("42");
    // The out value starts as "stale" so that both outcomes show: success replaces it, and the
    // failed read on the null node below must empty it rather than leave the old text.
    std::string text = "stale";
    EXPECT_TRUE(simple.TryGetSimpleValue(text));
    EXPECT_EQ(text, "42");
    EXPECT_FALSE(none.TryGetSimpleValue(text));
    EXPECT_EQ(text, "");
    simple._pSimpleValue("43");
    EXPECT_EQ(simple._pType(), EAnyValueType::SIMPLE);
    EXPECT_EQ(simple._pSimpleValue(), "43");

    AnyValue arr = AnyValue::NewArray();
    for (const char* s : {"a", "b", "c"}) EXPECT_TRUE(arr.Add(AnyValue::NewSimple(s)));
    int length = -1;
    EXPECT_TRUE(arr.TryGetArrayLength(length));
    EXPECT_EQ(length, 3);
    AnyValue elem = AnyValue::NewSimple("stale");
    EXPECT_TRUE(arr.TryGetArrayElement(1, elem));
    EXPECT_EQ(elem._pSimpleValue(), "b");
    // A miss resets the out node to the null kind, so a caller that ignores the result does not go
    // on with the element "b" read before.
    EXPECT_FALSE(arr.TryGetArrayElement(5, elem));
    EXPECT_EQ(elem._pType(), EAnyValueType::NULL_);
    EXPECT_FALSE(arr.TryGetArrayElement(-1, elem));
    EXPECT_FALSE(simple.TryGetArrayLength(length));
    EXPECT_EQ(length, 0);

    AnyValue obj = AnyValue::NewObject();
    EXPECT_TRUE(obj.Add("inner", arr));
    AnyValue field;
    EXPECT_TRUE(obj.TryGetObjectField("inner", field));
    // Nodes compare by content: the array read back from the field equals the one that was added.
    EXPECT_EQ(field, arr);
    EXPECT_FALSE(obj.TryGetObjectField("other", field));
    EXPECT_FALSE(arr.TryGetObjectField("inner", field));
    EXPECT_EQ(obj.Count(), 1);
    EXPECT_EQ(arr.Count(), 3);
}

TEST(AnyValue, ListAndDictionaryFaces) {
    AnyValue arr = AnyValue::NewArray();
    arr.Add(AnyValue::NewSimple("x"));
    EXPECT_TRUE(arr.Insert(0, AnyValue::NewSimple("w")));
    // An index equal to the count is accepted and appends: the array holds w and x here, so index
    // 2 puts z at the end.
    EXPECT_TRUE(arr.Insert(2, AnyValue::NewSimple("z")));
    EXPECT_EQ(arr.IndexOf(AnyValue::NewSimple("z")), 2);
    EXPECT_TRUE(arr.Contains(AnyValue::NewSimple("x")));
    ASSERT_NE(arr[1], nullptr);
    EXPECT_EQ(arr[1]->_pSimpleValue(), "x");
    EXPECT_TRUE(arr.SetItem(1, AnyValue::NewSimple("y")));
    std::vector<std::string> seen;
    for (const AnyValue& v : arr) seen.push_back(v._pSimpleValue());
    EXPECT_EQ(seen, (std::vector<std::string>{"w", "y", "z"}));
    // Four slots are just enough for three elements copied from offset 1, so z ends up in slot 3.
    std::vector<AnyValue> copy(4);
    EXPECT_TRUE(arr.CopyTo(copy, 1));
    EXPECT_EQ(copy[3]._pSimpleValue(), "z");
    EXPECT_TRUE(arr.Remove(AnyValue::NewSimple("w")));
    // With w gone the array is y, z; index 0 now means y, and z is the one left over.
    EXPECT_TRUE(arr.RemoveAt(0));
    EXPECT_EQ(arr.Count(), 1);
    EXPECT_TRUE(arr.Clear());
    EXPECT_EQ(arr.Count(), 0);

    AnyValue obj = AnyValue::NewObject();
    EXPECT_TRUE(obj.Add("b", AnyValue::NewSimple("2")));
    EXPECT_TRUE(obj.Add(AnyValue::Pair("a", AnyValue::NewSimple("1"))));
    // SetItem replaces the value of an existing key, where Add would be refused, so the object
    // still has two entries.
    EXPECT_TRUE(obj.SetItem("b", AnyValue::NewSimple("3")));
    // The keys come out sorted, although b was added before a.
    EXPECT_EQ(obj.Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(obj.Values().size(), 2u);
    EXPECT_TRUE(obj.ContainsKey("a"));
    EXPECT_TRUE(obj.Contains(AnyValue::Pair("b", AnyValue::NewSimple("3"))));
    // A pair matches only when key and value both agree; "2" was b's value before SetItem changed
    // it.
    EXPECT_FALSE(obj.Contains(AnyValue::Pair("b", AnyValue::NewSimple("2"))));
    ASSERT_NE(obj["b"], nullptr);
    EXPECT_EQ(obj["b"]->_pSimpleValue(), "3");
    int visited = 0;
    // Each visit with a key adds 1 and one without adds 100, so a total of 2 proves two visits
    // that both had a key.
    obj.Enumerate([&](const std::string* key, const AnyValue&) { visited += key != nullptr ? 1 : 100; });
    EXPECT_EQ(visited, 2);
    EXPECT_TRUE(obj.Remove(AnyValue::Pair("a", AnyValue::NewSimple("1"))));
    EXPECT_TRUE(obj.Remove("b"));
    EXPECT_EQ(obj.Count(), 0);
}

TEST(AnyValue, WrongKindOperationsAreRefusedWithAnError) {
    AnyValue none;
    AnyValue simple = AnyValue::NewSimple("s");
    AnyValue arr = AnyValue::NewArray();
    AnyValue obj = AnyValue::NewObject();
    Testing::LogCapture cap;
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(simple.Count(), 0);
    EXPECT_FALSE(none.Add(AnyValue::NewSimple("x")));
    EXPECT_FALSE(obj.Clear());
    EXPECT_EQ(obj[0], nullptr);
    EXPECT_FALSE(arr.Add("k", AnyValue()));
    EXPECT_EQ(arr["k"], nullptr);
    EXPECT_FALSE(arr.Insert(1, AnyValue()));
    EXPECT_EQ(arr[0], nullptr);
    EXPECT_FALSE(arr.RemoveAt(-1));
    EXPECT_TRUE(obj.Add("k", AnyValue()));
    // A duplicate key is refused and the first value stays, which is why the node under k is still
    // null.
    EXPECT_FALSE(obj.Add("k", AnyValue::NewSimple("again")));
    EXPECT_EQ(obj["k"]->_pType(), EAnyValueType::NULL_);
    int visited = 0;
    simple.Enumerate([&](const std::string*, const AnyValue&) { ++visited; });
    EXPECT_EQ(visited, 0);
    // One error for each refused call: two counts, the Add on none, five wrong-kind or
    // out-of-range calls up to arr["k"] and Insert, arr[0], RemoveAt, the duplicate key and the
    // Enumerate. The first Add of k and the read of it succeed and log nothing.
    EXPECT_EQ(cap.Count(LogLevel::Error), 12u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[AnyValue] Count: a node of type SIMPLE"));
    EXPECT_EQ(simple._pType(), EAnyValueType::SIMPLE);
    EXPECT_EQ(arr.Count(), 0);
}

TEST(AnyValueExtensions, KindTests) {
    struct Case {
        EAnyValueType type;
        bool simple, array, object;
    } cases[] = {{EAnyValueType::NULL_, false, false, false},
                 {EAnyValueType::SIMPLE, true, false, false},
                 {EAnyValueType::ARRAY, false, true, false},
                 {EAnyValueType::OBJECT, false, false, true}};
    // Each row sets at most one flag, so a kind that answers to two tests, or null answering to
    // one, fails here.
    for (const auto& c : cases) {
        EXPECT_EQ(AnyValueExtensions::IsSimple(c.type), c.simple);
        EXPECT_EQ(AnyValueExtensions::IsArray(c.type), c.array);
        EXPECT_EQ(AnyValueExtensions::IsObject(c.type), c.object);
    }
}

}  // namespace

/*
 * Checks access to reflected members by name: finding, reading and writing fields and properties,
 * refilling arrays and lists, and reaching single elements. Wagon and its subclass Tanker reuse
 * names across the two classes and across fields and properties, so the value that comes back
 * shows which member a lookup chose. Data travels wrapped in a Value, and the tests then read the
 * C++ members directly to see whether a write arrived. Refusals show in the return value, in an
 * exception for a bad index, and in some cases in the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/ReflectionExtensions.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "platform/reflection/Value.h"
#include "support/LogCapture.h"

using Platform::Array;
using Platform::LogLevel;
using Platform::Registry;
using Platform::Value;

namespace ReflectionExtTest {

class Wagon : public Platform::Object {
    // Lookups go by the quoted names, not the C++ ones: load reads and writes load_ through its
    // accessors, and both has a getter alone.
    PLATFORM_REFLECT(Wagon, Platform::Object, f.Field("shared", &Wagon::shared); f.Field("onlyBase", &Wagon::onlyBase);
                     f.Property("load", &Wagon::Load, &Wagon::SetLoad); f.Property("both", &Wagon::Both));

public:
    int shared = 1;
    int onlyBase = 2;
    int load_ = 0;
    int Load() const { return load_; }
    void SetLoad(int v) { load_ = v; }
    int Both() const { return 30; }
};

class Tanker : public Wagon {
    // With Wagon's entries, a Tanker has two candidates for shared, both of them fields, and two
    // for both, a field here and a property in the base.
    PLATFORM_REFLECT(Tanker, Wagon, f.Field("shared", &Tanker::shared); f.Field("both", &Tanker::both);
                     f.Field("numbers", &Tanker::numbers); f.Field("list", &Tanker::list);
                     f.Field("floats", &Tanker::floats); f.Field("plain", &Tanker::plain);
                     f.Property("listProp", &Tanker::ListProp, &Tanker::SetListProp);
                     f.Property("arrayProp", &Tanker::ArrayProp, &Tanker::SetArrayProp));

public:
    int shared = 10;  // shadows the base's field, which by-name access finds first
    int both = 40;    // a field beats the base's property of the same name
    Array<int> numbers{1, 2};
    std::vector<int> list{7};
    std::vector<float> floats;
    int plain = 5;
    // The backing members are not registered, so data found in them must have come through the
    // property setters.
    std::vector<int> listProp_;
    Array<int> arrayProp_;
    std::vector<int> ListProp() const { return listProp_; }
    void SetListProp(std::vector<int> v) { listProp_ = std::move(v); }
    Array<int> ArrayProp() const { return arrayProp_; }
    void SetArrayProp(Array<int> v) { arrayProp_ = std::move(v); }
};

}  // namespace ReflectionExtTest

using ReflectionExtTest::Tanker;
using ReflectionExtTest::Wagon;

TEST(ReflectionExtensions, BasesAreSearchedFirst) {
    Tanker t;
    // Different values in the two fields tell them apart: reading 1 means Wagon's was reached, 10
    // would mean Tanker's.
    t.Wagon::shared = 1;
    t.shared = 10;
    EXPECT_EQ(*Extensions::GetFieldOrProperty(t, "shared").Get<int>(), 1);
    // Types are compared by address, which relies on TypeOf returning the same object for a type
    // each time.
    EXPECT_EQ(&Extensions::GetFieldInfo(Registry::TypeOf<Tanker>(), "shared")->DeclaringType(),
              &Registry::TypeOf<Wagon>());
    EXPECT_EQ(*Extensions::GetFieldOrProperty(t, "onlyBase").Get<int>(), 2);
    EXPECT_EQ(*Extensions::GetFieldOrProperty(t, "both").Get<int>(), 40);
    EXPECT_TRUE(Extensions::SetFieldOrProperty(t, "load", Value::Of(8)));
    EXPECT_EQ(t.load_, 8);
    EXPECT_TRUE(Extensions::SetFieldOrProperty(t, "shared", Value::Of(3)));
    // A write resolves the name as a read does, so 3 lands in the base's field and Tanker's own
    // keeps 10.
    EXPECT_EQ(t.Wagon::shared, 3);
    EXPECT_EQ(t.shared, 10);
}

TEST(ReflectionExtensions, MissingMembers) {
    Tanker t;
    Testing::LogCapture cap;
    EXPECT_FALSE(Extensions::GetFieldOrProperty(t, "nope"));
    EXPECT_FALSE(Extensions::SetFieldOrProperty(t, "nope", Value::Of(1)));
    // By default a missing name shows only in the empty or false result, and nothing is logged at
    // any level.
    EXPECT_EQ(cap.entries.size(), 0u);
    EXPECT_FALSE(Extensions::GetFieldOrProperty(t, "nope", true));
    // With the flag set, the message names the object through its ToString; the lookup by type
    // below names the type instead.
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "Property \"nope\" not found on " + t.ToString() + "!"));
    EXPECT_EQ(Extensions::GetFieldOrPropertyType(Registry::TypeOf<Tanker>(), "nope", true), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Property \"nope\" not found on type ReflectionExtTest::Tanker!"));
    // For a property the answer is the type of its value, here int.
    EXPECT_EQ(Extensions::GetFieldOrPropertyType(t, "load"), &Registry::TypeOf<int>());
    EXPECT_EQ(Extensions::GetFieldOrPropertyType(t, "list"), &Registry::TypeOf<std::vector<int>>());
}

TEST(ReflectionExtensions, HasFieldOrProperty) {
    const auto& type = Registry::TypeOf<Tanker>();
    const auto* intType = &Registry::TypeOf<int>();
    EXPECT_TRUE(Extensions::HasFieldOrProperty(type, "load"));
    EXPECT_TRUE(Extensions::HasFieldOrProperty(type, "load", intType));
    EXPECT_FALSE(Extensions::HasFieldOrProperty(type, "load", &Registry::TypeOf<float>()));
    // A null type puts no restriction on the match, as if the argument were left out.
    EXPECT_TRUE(Extensions::HasFieldOrProperty(type, "list", nullptr));
    EXPECT_FALSE(Extensions::HasFieldOrProperty(type, "nope"));
    // A refused field still lets a property of the name answer.
    auto never = [](const Platform::MemberInfo&) { return false; };
    // Both classes register shared as a field and neither as a property, so refusing fields leaves
    // nothing to find.
    EXPECT_FALSE(Extensions::HasFieldOrProperty(type, "shared", never));
    EXPECT_TRUE(Extensions::HasFieldOrProperty(type, "both", never));
    // The second predicate judges properties, so now Wagon's property is refused along with
    // Tanker's field.
    EXPECT_FALSE(Extensions::HasFieldOrProperty(type, "both", never, never));
    Wagon w;
    EXPECT_TRUE(Extensions::HasFieldOrProperty(w, "load", intType));
    // The search starts at the object's own type and goes to its bases, so a plain Wagon does not
    // see what Tanker adds.
    EXPECT_FALSE(Extensions::HasFieldOrProperty(w, "numbers"));
}

TEST(ReflectionExtensions, SetArraysAndLists) {
    // The four vectors give the contents of the int containers after the write, so a value that
    // strays into another member fails the row too. A null error means that no error may be
    // logged.
    struct Case {
        const char* what;
        const char* member;
        Value value;
        bool written;
        std::vector<int> numbers, list, listProp, arrayProp;
        const char* error;
    };
    // Arrays and lists fill each other in both directions as long as the element types match; ints
    // offered to the float list are refused. A write replaces the old contents, so an empty source
    // leaves the list empty.
    const Case cases[] = {
        {"array into array", "numbers", Value::Of(Array<int>{4, 5, 6}), true, {4, 5, 6}, {7}, {}, {}, nullptr},
        {"list into array", "numbers", Value::Of(std::vector<int>{9}), true, {9}, {7}, {}, {}, nullptr},
        {"array into list", "list", Value::Of(Array<int>{1, 2}), true, {1, 2}, {1, 2}, {}, {}, nullptr},
        {"list into list", "list", Value::Of(std::vector<int>{}), true, {1, 2}, {}, {}, {}, nullptr},
        {"array into list property", "listProp", Value::Of(Array<int>{3}), true, {1, 2}, {7}, {3}, {}, nullptr},
        {"list into array property", "arrayProp", Value::Of(std::vector<int>{8, 9}), true, {1, 2}, {7}, {}, {8, 9},
         nullptr},
        {"list into a plain member", "plain", Value::Of(std::vector<int>{1}), false, {1, 2}, {7}, {}, {},
         "Member is not array/list!, Field=plain, Target="},
        {"array into a plain member", "plain", Value::Of(Array<int>{1}), false, {1, 2}, {7}, {}, {},
         "Member is not array/list!, Field=plain, Target="},
        {"other element type", "floats", Value::Of(Array<int>{1}), false, {1, 2}, {7}, {}, {}, "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row keeps one write from showing up in the next row's
        // expectations.
        Tanker t;
        t.numbers = Array<int>{1, 2};
        Testing::LogCapture cap;
        EXPECT_EQ(Extensions::SetFieldOrProperty(t, c.member, c.value, true), c.written);
        EXPECT_EQ(std::vector<int>(t.numbers), c.numbers);
        EXPECT_EQ(t.list, c.list);
        EXPECT_EQ(t.listProp_, c.listProp);
        EXPECT_EQ(std::vector<int>(t.arrayProp_), c.arrayProp);
        // No row may change plain, least of all the two that aim a container at it and are
        // refused.
        EXPECT_EQ(t.plain, 5);
        if (c.error) {
            EXPECT_TRUE(cap.Has(LogLevel::Error, c.error));
        } else {
            EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
        }
    }
    // The array written is a copy: changing the value afterwards leaves the member alone.
    Tanker t;
    // The value is kept in a variable because the test later changes its array through the pointer
    // that Get returns.
    Value source = Value::Of(Array<int>{1});
    Extensions::SetFieldOrProperty(t, "numbers", source);
    (*source.Get<Array<int>>())[0] = 99;
    EXPECT_EQ(t.numbers[0], 1);
}

TEST(ReflectionExtensions, ListKeepsItsStorageWhenRefilled) {
    Tanker t;
    // Room for eight means that three elements fit without reallocation, so the data pointer can
    // change only if the vector takes over other storage.
    t.list.reserve(8);
    const int* storage = t.list.data();
    ASSERT_TRUE(Extensions::SetFieldOrProperty(t, "list", Value::Of(Array<int>{1, 2, 3})));
    EXPECT_EQ(t.list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(t.list.data(), storage);
}

TEST(ReflectionExtensions, IsWalksTheBases) {
    const auto& tanker = Registry::TypeOf<Tanker>();
    const auto& wagon = Registry::TypeOf<Wagon>();
    // Only proper bases count, so a type is not one of itself.
    EXPECT_FALSE(Extensions::Is(tanker, tanker));
    EXPECT_TRUE(Extensions::Is(tanker, wagon));
    EXPECT_TRUE(Extensions::Is(tanker, Registry::TypeOf<Platform::Object>()));
    // The root type also counts as a base, at the end of the chain.
    EXPECT_TRUE(Extensions::Is(tanker, Registry::Root()));
    EXPECT_FALSE(Extensions::Is(wagon, tanker));
    Tanker t;
    EXPECT_TRUE(Extensions::Is(t, wagon));
    // An empty value has no type whose bases could be walked, so the answer is false rather than
    // an exception.
    EXPECT_FALSE(Extensions::Is(Value(), wagon));
}

TEST(ReflectionExtensions, ArrayAndListElements) {
    Tanker t;
    Value numbers = Extensions::GetFieldOrProperty(t, "numbers");
    // The value refers to the member and is no copy: the element written through it below shows up
    // in t.list.
    Value list = Extensions::GetFieldOrProperty(t, "list");
    EXPECT_TRUE(Extensions::IsArrayOrList(numbers));
    EXPECT_FALSE(Extensions::IsArrayOrList(Registry::TypeOf<int>()));
    EXPECT_EQ(Extensions::GetArrayOrListSize(numbers), 2u);
    EXPECT_EQ(Extensions::GetArrayOrListSize(list), 1u);
    EXPECT_EQ(*Extensions::GetArrayOrListElement(numbers, 1).Get<int>(), 2);
    EXPECT_TRUE(Extensions::SetArrayOrListElement(list, 0, Value::Of(70)));
    EXPECT_EQ(t.list[0], 70);
    // Valid indexes run from 0 to size minus one. With two elements, 2 is just past the end, and
    // -1 is rejected as well rather than wrapping to a large index.
    EXPECT_THROW(Extensions::GetArrayOrListElement(numbers, 2), std::out_of_range);
    EXPECT_THROW(Extensions::GetArrayOrListElement(numbers, -1), std::out_of_range);
    // Setting does not grow the list: it has one element, so index 1 throws.
    EXPECT_THROW(Extensions::SetArrayOrListElement(list, 1, Value::Of(1)), std::out_of_range);
    {
        Testing::LogCapture cap;
        // A wrong element type is handled differently from a wrong index: the call logs an error,
        // returns false and leaves the old 70 in place.
        EXPECT_FALSE(Extensions::SetArrayOrListElement(list, 0, Value::Of(std::string("x"))));
        EXPECT_TRUE(cap.Has(LogLevel::Error, "SetArrayOrListElement"));
        EXPECT_EQ(t.list[0], 70);
    }
    // A none target and non-containers give nothing.
    const auto& listType = Registry::TypeOf<std::vector<int>>();
    EXPECT_EQ(Extensions::GetArrayOrListSize(listType, Value()), 0u);
    // With no container behind the value there are no bounds to check, so index 0 gives an empty
    // result and not out_of_range.
    EXPECT_FALSE(Extensions::GetArrayOrListElement(listType, Value(), 0));
    EXPECT_FALSE(Extensions::SetArrayOrListElement(listType, Value(), 0, Value::Of(1)));
    EXPECT_EQ(Extensions::GetArrayOrListSize(Value::Of(3)), 0u);

    EXPECT_EQ(Extensions::GetArrayOrListElementType(Registry::TypeOf<Array<float>>()), &Registry::TypeOf<float>());
    EXPECT_EQ(Extensions::GetArrayOrListElementType(listType), &Registry::TypeOf<int>());
    // A type that holds no elements is reported with a null pointer, which callers have to check
    // before using the result.
    EXPECT_EQ(Extensions::GetArrayOrListElementType(Registry::TypeOf<int>()), nullptr);
}

/*
 * Checks paths such as a.b[2].c and the three things they are used on: live reflected objects,
 * reflected types and JSON trees. A path is parsed into elements, with a number beside each one
 * that is an index, and the lookups follow those elements one at a time from a root. The small
 * Train, Carriage and Coupling types give the lookups lists, references and plain fields to walk
 * through. What happens on a miss depends on the lookup: live objects miss silently, while JSON
 * logs a wrong kind or a bad index.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/data/JsonExtensions.h"
#include "persistence/DataPath.h"
#include "persistence/DataPathExtensions.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "platform/reflection/Value.h"
#include "support/LogCapture.h"

using Platform::LogLevel;
using Platform::Registry;
using Platform::Value;

namespace DataPathTestTypes {

// The far end of the longest path, reached through a reference. A path finds a field by the quoted
// name registered here, so renaming a member means keeping the two in step.
class Coupling : public Platform::Object {
    PLATFORM_REFLECT(Coupling, Platform::Object, f.Field("strength", &Coupling::strength));

public:
    int strength = 3;
};

// The default seats are what the tests read back, for example seats[2] is 30. The front reference
// starts unset, which the tests use as a path that breaks off halfway.
class Carriage : public Platform::Object {
    PLATFORM_REFLECT(Carriage, Platform::Object, f.Field("seats", &Carriage::seats); f.Field("name", &Carriage::name);
                     f.Field("front", &Carriage::front));

public:
    std::vector<int> seats{10, 20, 30};
    std::string name = "first";
    Platform::Ref<Coupling> front;
};

// The root of the paths. Its cars are references, so a path like cars[1].name goes through the
// list and then into another object.
class Train : public Platform::Object {
    PLATFORM_REFLECT(Train, Platform::Object, f.Field("cars", &Train::cars); f.Field("speed", &Train::speed));

public:
    std::vector<Platform::Ref<Carriage>> cars;
    float speed = 1.5f;
};

}  // namespace DataPathTestTypes

using namespace DataPathTestTypes;

namespace {

struct ParseCase {
    const char* text;
    // Elements and indices run in parallel: an index keeps its text in the first list and its
    // number in the second, where a name has none.
    std::vector<std::string> elements;
    std::vector<std::optional<int>> indices;
    const char* fullPath;
};

TEST(DataPath, ParsesAndFormats) {
    const ParseCase cases[] = {
        {"a.b[2].c", {"a", "b", "2", "c"}, {std::nullopt, std::nullopt, 2, std::nullopt}, "a.b[2].c"},
        {"a . b", {"a", "b"}, {std::nullopt, std::nullopt}, "a.b"},
        {"[0].x", {"0", "x"}, {0, std::nullopt}, "[0].x"},
        {"a.3", {"a", "3"}, {std::nullopt, 3}, "a[3]"},
        {"a[-1]", {"a", "-1"}, {std::nullopt, -1}, "a[-1]"},
        {"..a..[", {"a"}, {std::nullopt}, "a"},
        {"", {}, {}, ""},
    };
    // The full path is a normal form and not the input text: spaces around names go, a bare number
    // becomes a bracketed index, and empty parts or an unclosed bracket vanish. A negative index
    // still parses; refusing it is left to the lookups.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DataPath p(c.text);
        EXPECT_EQ(p._pElements(), c.elements);
        EXPECT_EQ(p._pIndices(), c.indices);
        EXPECT_EQ(p._pFullPath(), c.fullPath);
        EXPECT_EQ(p.ToString(), c.fullPath);
        EXPECT_EQ(p._pIsEmpty(), c.elements.empty());
    }
    EXPECT_EQ(DataPath("a.3"), DataPath("a[3]"));
    EXPECT_EQ(DataPath(4)._pFullPath(), "[4]");
}

TEST(DataPath, RemoveLastSubpathAndCombine) {
    struct Case {
        const char* from;
        const char* after;
    } removes[] = {{"a.b[2]", "a.b"}, {"a.b", "a"}, {"a", ""}, {"[1][2]", "[1]"}, {"", ""}};
    for (const auto& c : removes) {
        DataPath p(c.from);
        p.RemoveLast();
        EXPECT_EQ(p._pFullPath(), c.after) << c.from;
        // Comparing with a freshly parsed path checks more than the text: a path shortened in
        // place must be equal to one that never had the last element.
        EXPECT_EQ(p, DataPath(c.after)) << c.from;
    }

    const DataPath p("a.b[2].c");
    // The arguments are a start and a count over the elements a, b, 2, c. A count of -1 takes the
    // rest, a count too large is cut off, and a start at the end gives an empty path. Only a
    // negative start is an error.
    EXPECT_EQ(p.Subpath(1, 2)._pFullPath(), "b[2]");
    EXPECT_EQ(p.Subpath(1, -1)._pFullPath(), "b[2].c");
    EXPECT_EQ(p.Subpath(2, 10)._pFullPath(), "[2].c");
    EXPECT_TRUE(p.Subpath(4, 1)._pIsEmpty());
    {
        Testing::LogCapture cap;
        EXPECT_TRUE(p.Subpath(-1, 2)._pIsEmpty());
        EXPECT_TRUE(cap.Has(LogLevel::Error, "[DataPath] Subpath"));
    }

    EXPECT_EQ(DataPath::Combine(DataPath("a"), "b[1].c")._pFullPath(), "a.b[1].c");
    // A number is appended as an index, while a text is parsed first and may add several elements.
    EXPECT_EQ(DataPath::Combine(DataPath("a"), 5)._pFullPath(), "a[5]");
    const DataPath other("x.y");
    EXPECT_EQ(DataPath::Combine(DataPath("[0]"), &other)._pFullPath(), "[0].x.y");
    EXPECT_EQ(DataPath::Combine(DataPath("a"), nullptr)._pFullPath(), "a");
    EXPECT_EQ(DataPath::GetParent(p)._pFullPath(), "a.b[2]");

    DataPath self("q[1]");
    // The path is both source and target here. Add must take just the elements present at the
    // start, or it would go on reading what it has just appended.
    self.Add(&self);
    EXPECT_EQ(self._pFullPath(), "q[1].q[1]");
}

TEST(DataPathExtensions, LastElementOfAnEmptyPathIsNone) {
    EXPECT_EQ(DataPathExtensions::GetLastElement(DataPath("a[3]")), std::string("3"));
    EXPECT_EQ(DataPathExtensions::GetLastIndex(DataPath("a[3]")), std::optional<int>(3));
    // A path that ends in a name has no last index, and that is an ordinary answer. Only the empty
    // path logs an error, once in each function.
    EXPECT_EQ(DataPathExtensions::GetLastIndex(DataPath("a.b")), std::nullopt);
    Testing::LogCapture cap;
    EXPECT_EQ(DataPathExtensions::GetLastElement(DataPath()), std::nullopt);
    EXPECT_EQ(DataPathExtensions::GetLastIndex(DataPath()), std::nullopt);
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
}

class DataPathOnLiveObjects : public ::testing::Test {
protected:
    DataPathOnLiveObjects() {
        car1.name = "second";
        car1.front = &coupling;
        // Only the second car has a coupling; the first keeps its unset front for the tests of
        // broken paths.
        train.cars = {&car0, &car1};
    }
    // Members are destroyed in reverse order, so the train goes before the cars it refers to, and
    // the cars before the coupling.
    Coupling coupling;
    Carriage car0, car1;
    Train train;
};

TEST_F(DataPathOnLiveObjects, GetValueAndType) {
    EXPECT_EQ(*DataPathExtensions::GetValue(DataPath("cars[1].seats[2]"), train).Get<int>(), 30);
    EXPECT_EQ(*DataPathExtensions::GetValue(DataPath("cars[1].name"), train).Get<std::string>(), "second");
    EXPECT_EQ(*DataPathExtensions::GetValue(DataPath("cars[1].front.strength"), train).Get<int>(), 3);
    // An empty path takes no step and gives the root object itself.
    EXPECT_EQ(DataPathExtensions::GetValue(DataPath(), train).Get<Train>(), &train);

    Testing::LogCapture cap;
    // In order: an unknown field, an index past the two cars, a negative index, an index into a
    // plain number, and a step through the unset front reference.
    const char* misses[] = {"cars[1].wheels", "cars[2].name", "cars[-1].name", "speed[0]", "cars[0].front.strength"};
    for (const char* m : misses) EXPECT_FALSE(DataPathExtensions::GetValue(DataPath(m), train)) << m;
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);

    const auto& root = Registry::TypeOf<Train>();
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("cars[0].seats[0]"), &root), &Registry::TypeOf<int>());
    // Types are followed by declaration, without an object, so this path resolves although the
    // same path finds no value in the first car.
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("cars[0].front.strength"), &root), &Registry::TypeOf<int>());
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("speed"), &root), &Registry::TypeOf<float>());
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("cars.wheels"), &root), nullptr);
    EXPECT_EQ(DataPathExtensions::GetType(DataPath("speed[0]"), &root), nullptr);
}

TEST_F(DataPathOnLiveObjects, SetValueWritesOnlyWhereThePathFits) {
    EXPECT_TRUE(DataPathExtensions::SetValue(DataPath("cars[0].seats[1]"), train, Value::Of(99)));
    EXPECT_EQ(car0.seats[1], 99);
    EXPECT_TRUE(DataPathExtensions::SetValue(DataPath("cars[1].name"), train, Value::Of(std::string("renamed"))));
    EXPECT_EQ(car1.name, "renamed");
    EXPECT_TRUE(DataPathExtensions::SetValue(DataPath("speed"), train, Value::Of(4.0f)));
    EXPECT_EQ(train.speed, 4.0f);

    const std::vector<int> seatsBefore = car0.seats;
    EXPECT_FALSE(DataPathExtensions::SetValue(DataPath("cars[0].wheels[0]"), train, Value::Of(1)));
    // Index 3 equals the number of seats. It must be refused and must not append, which the
    // comparison with seatsBefore confirms.
    EXPECT_FALSE(DataPathExtensions::SetValue(DataPath("cars[0].seats[3]"), train, Value::Of(1)));
    EXPECT_FALSE(DataPathExtensions::SetValue(DataPath("cars[0].seats[-1]"), train, Value::Of(1)));
    EXPECT_FALSE(DataPathExtensions::SetValue(DataPath("cars[5].name"), train, Value::Of(std::string("x"))));
    EXPECT_EQ(car0.seats, seatsBefore);

    Testing::LogCapture cap;
    // The empty path means the root, which leaves no field to write to, so it is refused with an
    // error.
    EXPECT_FALSE(DataPathExtensions::SetValue(DataPath(), train, Value::Of(1)));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[DataPath] SetValue"));
}

TEST(DataPathJsonLookup, FollowsObjectsAndArrays) {
    const auto root = Extensions::LoadJson(R"({"line":{"stops":[{"name":"A"},{"name":"B"}]},"n":3})");
    ASSERT_TRUE(root);
    const auto b = Extensions::TryGet(root, DataPath("line.stops[1].name"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetString(), "B");
    // The optional type acts as a filter on the node found: the text "B" passes as String and
    // gives nothing as Int.
    EXPECT_TRUE(Extensions::TryGet(root, DataPath("line.stops[1].name"), Platform::JsonType::String));
    EXPECT_FALSE(Extensions::TryGet(root, DataPath("line.stops[1].name"), Platform::JsonType::Int));
    // The walk ends at the first missing key, so deeper parts of the path are not looked at.
    EXPECT_FALSE(Extensions::TryGet(root, DataPath("line.missing.deeper")));
    EXPECT_EQ(Extensions::TryGet(root, DataPath()), root);

    struct Case {
        const char* path;
        const char* error;
    } errors[] = {
        {"n[0]", "[JsonExtensions] TryGet: Current data is not array: Int"},
        {"line.stops.name", "[JsonExtensions] TryGet: Current data is not object: Array"},
    };
    // A new capture for each path makes sure the message was logged by that lookup and not by the
    // one before.
    for (const auto& c : errors) {
        Testing::LogCapture cap;
        EXPECT_FALSE(Extensions::TryGet(root, DataPath(c.path))) << c.path;
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, c.error)) << c.path;
    }
    Testing::LogCapture cap;
    EXPECT_FALSE(Extensions::TryGet(root, DataPath("line.stops[2]")));
    EXPECT_FALSE(Extensions::TryGet(root, DataPath("line.stops[-1]")));
    // Two stops exist, so 2 is just past the end. Each bad index logs one error, unlike the silent
    // misses on live objects.
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
}

}  // namespace

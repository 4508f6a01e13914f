/*
 * Exercises the list, array, dictionary and text helpers together with the read-only list view,
 * mostly through small tables of input and expected result. Helpers that draw at random are run
 * over many seeds of the shared generator, and the results are gathered in sets or checked against
 * a rule, so no test depends on one particular draw. Whoever checks that nothing was drawn must
 * seed the shared generator first and pass that same seed to the check. Missing lists and
 * callbacks are passed on purpose, as some helpers accept them and others throw or log an error.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/CollectionExtensions.h"
#include "core/data/RandomExtensions.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "support/LogCapture.h"

using Platform::LogLevel;
using V = std::vector<int>;

namespace {

// True when nothing was drawn from the shared generator since it was seeded with `seed`.
bool NothingDrawnSince(std::uint64_t seed) {
    // Takes the next value, seeds again and takes the first value of that seed: the two agree when
    // the generator was still at its start. The check itself reseeds the generator and leaves it
    // one draw further on.
    const std::uint64_t next = Platform::Random::Next();
    Platform::Random::InitState(seed);
    return next == Platform::Random::Next();
}

// Red has the value 0, so it is what a value-initialized Colour gives.
enum class Colour { Red, Green };

}  // namespace

TEST(CollectionFirstLastRandom, EmptyListsGiveTheDefaultWithoutDrawing) {
    Platform::Random::InitState(7);
    V empty;
    std::vector<Colour> colours;
    std::vector<Platform::SceneObject*> objects;
    EXPECT_EQ(CollectionExtensions::First(empty), 0);
    EXPECT_EQ(CollectionExtensions::Last(empty), 0);
    // An empty list has no position to choose, so the answer is the type's zero value and the
    // generator is left alone. A needless draw here would shift later random results.
    EXPECT_EQ(CollectionExtensions::GetRandom(empty), 0);
    EXPECT_EQ(CollectionExtensions::GetRandom(empty, true), 0);
    EXPECT_EQ(CollectionExtensions::First(colours), Colour::Red);
    EXPECT_EQ(CollectionExtensions::GetRandom(objects), nullptr);
    EXPECT_TRUE(NothingDrawnSince(7));

    const V list{4, 5, 6};
    EXPECT_EQ(CollectionExtensions::First(list), 4);
    EXPECT_EQ(CollectionExtensions::Last(list), 6);
}

TEST(CollectionLookup, IndexOfAndContainsByEquality) {
    auto* a = Platform::SceneObject::Create("a");
    std::vector<Platform::SceneObject*> withNone{a, nullptr};
    struct Case {
        V list;
        // The table shows that the first match wins, index 0 for a repeated 2, and that -1 means
        // not found. Contains must agree with IndexOf on each row.
        int item;
        int index;
    } cases[] = {{{}, 1, -1}, {{1, 2, 3}, 3, 2}, {{2, 2}, 2, 0}, {{1}, 9, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CollectionExtensions::IndexOf(c.list, c.item), c.index);
        EXPECT_EQ(CollectionExtensions::Contains(c.list, c.item), c.index >= 0);
    }
    // A null pointer is an item like any other: it is found where the list holds one and gives -1
    // where it does not.
    EXPECT_EQ(CollectionExtensions::IndexOf(withNone, nullptr), 1);
    EXPECT_EQ(CollectionExtensions::IndexOf(std::vector<Platform::SceneObject*>{a}, nullptr), -1);
}

TEST(CollectionFindAll, FiltersInOrderAndAlwaysReturnsANewList) {
    V list{1, 2, 3, 4};
    EXPECT_EQ(CollectionExtensions::FindAll(list, [](const int& v) { return v % 2 == 0; }), (V{2, 4}));
    // A missing predicate keeps all the elements. The result is a copy, so appending to it leaves
    // the source at four.
    V all = CollectionExtensions::FindAll(list, nullptr);
    EXPECT_EQ(all, list);
    all.push_back(5);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(VeltoEngine::ReadOnlyListExtensions::FindAll(list, [](const int& v) { return v > 2; }), (V{3, 4}));
}

TEST(CollectionForEach, VisitsAppendedElementsAndIgnoresAMissingAction) {
    V list{1, 2};
    V seen;
    // Visiting 1 appends 3 and visiting 2 appends 4, and both are visited in turn because the end
    // is looked up afresh. `v` refers into the list and must not be read after push_back, which
    // may move the elements.
    CollectionExtensions::ForEach(list, [&](const int& v) {
        seen.push_back(v);
        if (v < 3) list.push_back(v + 2);
    });
    EXPECT_EQ(seen, (V{1, 2, 3, 4}));
    CollectionExtensions::ForEach(list, nullptr);
    VeltoEngine::ReadOnlyListExtensions::ForEach(list, nullptr);
    EXPECT_EQ(list, (V{1, 2, 3, 4}));
}

TEST(CollectionGetRandom, PicksFollowTheirRules) {
    // Many seeds are tried so that a rule cannot hold by one lucky draw.
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        Platform::Random::InitState(seed);
        // An int as second argument is the value to leave out, whereas `true` further down asks
        // for the picked element to be removed. The argument's type decides between the two.
        EXPECT_EQ(CollectionExtensions::GetRandom(V{1, 2}, 1), 2);
        EXPECT_EQ(CollectionExtensions::GetRandom(V{1, 2}, 2), 1);
        // Leaving out the only element leaves nothing to choose from, which gives 0 like an empty
        // list. A predicate that matches nothing ends the same way.
        EXPECT_EQ(CollectionExtensions::GetRandom(V{5}, 5), 0);
        const int other = CollectionExtensions::GetRandom(V{7, 8, 9}, 8);
        EXPECT_TRUE(other == 7 || other == 9);
        // 3 is not in the list, so nothing is left out and both elements remain possible.
        const int any = CollectionExtensions::GetRandom(V{7, 8}, 3);
        EXPECT_TRUE(any == 7 || any == 8);
        EXPECT_EQ(CollectionExtensions::GetRandom(V{1, 2, 3, 4}, [](const int& v) { return v == 3; }), 3);
        EXPECT_EQ(CollectionExtensions::GetRandom(V{1, 2}, [](const int& v) { return v > 5; }), 0);

        V list{1, 2, 3};
        const int removed = CollectionExtensions::GetRandom(list, true);
        EXPECT_EQ(list.size(), 2u);
        // The list has no repeated values, so the absence of the returned value shows that the
        // very element picked was the one removed.
        EXPECT_FALSE(CollectionExtensions::Contains(list, removed));
        V kept{1, 2, 3};
        CollectionExtensions::GetRandom(kept, false);
        EXPECT_EQ(kept.size(), 3u);
    }
}

TEST(CollectionGetRandom, ExclusionReachesEveryOtherPosition) {
    std::set<int> seen;
    for (std::uint64_t seed = 0; seed < 100; ++seed) {
        Platform::Random::InitState(seed);
        // The values equal their positions, so the set shows which positions can be reached. A
        // method that skipped the excluded one wrongly would miss a neighbour or let 2 through.
        seen.insert(CollectionExtensions::GetRandom(V{0, 1, 2, 3}, 2));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 3}));
}

TEST(CollectionArrays, AddConcatPushRemove) {
    const V a{1, 2};
    // Add, Concat and Push build a new list; the check of `a` at the end shows that the source is
    // untouched.
    EXPECT_EQ(CollectionExtensions::Add(a, V{3}), (V{1, 2, 3}));
    EXPECT_EQ(CollectionExtensions::Concat(V{}, a), a);
    EXPECT_EQ(CollectionExtensions::Push(a, 9), (V{1, 2, 9}));
    EXPECT_EQ(a, (V{1, 2}));

    // Each entry of `items` takes away one occurrence, the first: removing {1} from {1, 2, 1, 3}
    // leaves the second 1, and it takes {1, 1} to remove both. Values that are not present are
    // ignored.
    struct Case {
        V list, items, expected;
    } cases[] = {
        {{1, 2, 1, 3}, {1}, {2, 1, 3}},
        {{1, 2, 1, 3}, {1, 1}, {2, 3}},
        {{1, 2}, {5}, {1, 2}},
        {{}, {1}, {}},
    };
    for (auto& c : cases) {
        CollectionExtensions::Remove(c.list, c.items);
        EXPECT_EQ(c.list, c.expected);
    }

    V list{1};
    // The Add of Extensions changes the list it is given, unlike the one of CollectionExtensions
    // above.
    Extensions::Add(list, V{2, 3});
    EXPECT_EQ(list, (V{1, 2, 3}));
    CollectionExtensions::SafeClear(&list);
    EXPECT_TRUE(list.empty());
    // With a null pointer the element type cannot be deduced, so it is named. The call is expected
    // to do nothing.
    CollectionExtensions::SafeClear<int>(nullptr);
}

TEST(CollectionSetLength, ResizesHeldArrays) {
    // Elements that fit are kept and new places get the filler 7. The flag matters only when there
    // is no array yet: the last row grows an existing one although `instantiate` is false.
    struct Case {
        std::optional<V> array;
        int length;
        bool instantiate;
        std::optional<V> expected;
    } cases[] = {
        {std::nullopt, 2, true, V{7, 7}},
        {V{1, 2, 3}, 3, true, V{1, 2, 3}},
        {V{1, 2, 3}, 1, true, V{1}},
        {V{1}, 3, false, V{1, 7, 7}},
    };
    for (auto& c : cases) {
        CollectionExtensions::SetLength(c.array, c.length, 7, c.instantiate);
        EXPECT_EQ(c.array, c.expected);
    }

    Testing::LogCapture cap;
    std::optional<V> none;
    // No array and no leave to create one: the helper logs an error and the array stays absent, so
    // the caller must not expect a list of the new length.
    CollectionExtensions::SetLength(none, 2, 7, false);
    EXPECT_FALSE(none.has_value());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "array is null"));
}

TEST(CollectionCloneTo, CopiesInPlace) {
    // The target starts longer, shorter, non-empty with an empty source, and empty. It must end
    // equal to the source each time, so surplus elements go and missing ones are added.
    struct Case {
        V from, to;
    } cases[] = {{{1, 2}, {9, 9, 9, 9, 9}}, {{1, 2, 3, 4, 5}, {9, 9}}, {{}, {9}}, {{1}, {}}};
    for (auto& c : cases) {
        CollectionExtensions::CloneTo(c.from, &c.to);
        EXPECT_EQ(c.to, c.from);
    }
    CollectionExtensions::CloneTo(V{1}, nullptr);
}

TEST(CollectionSetCount, CallbackIndices) {
    V list{0};
    V preAdd, added, preRemove, removed;
    // The recorder keeps a reference to its vector, so the vectors must outlive the calls that use
    // it.
    auto rec = [](V& into) { return [&into](int i) { into.push_back(i); }; };
    CollectionExtensions::SetCount(&list, 3, 5, rec(preAdd), rec(added), rec(preRemove), rec(removed));
    EXPECT_EQ(list, (V{0, 5, 5}));
    // Growing from one element to three reports the new positions in rising order, to both the
    // callback before and the one after each addition.
    EXPECT_EQ(preAdd, (V{1, 2}));
    EXPECT_EQ(added, (V{1, 2}));
    EXPECT_TRUE(preRemove.empty());

    list = {1, 2};
    // Emptied so that the later check can show that shrinking does not call it.
    preAdd.clear();
    CollectionExtensions::SetCount(&list, 0, 0, rec(preAdd), rec(added), rec(preRemove), rec(removed));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(preAdd.empty());
    // Removal goes from the back, so positions are reported in falling order and the elements
    // still waiting to be removed keep their indices.
    EXPECT_EQ(preRemove, (V{1, 0}));
    EXPECT_EQ(removed, (V{1, 0}));

    list = {1};
    CollectionExtensions::SetCountAtLeast(&list, 3, 4);
    EXPECT_EQ(list, (V{1, 4, 4}));
    CollectionExtensions::SetCountAtMost(&list, 1);
    EXPECT_EQ(list, (V{1}));
}

TEST(CollectionSetCount, ErrorsComeBeforeAnyChange) {
    V list{1, 2, 3};
    int calls = 0;
    auto count = [&](int) { ++calls; };
    EXPECT_THROW(CollectionExtensions::SetCountAtLeast<int>(nullptr, 1), std::invalid_argument);
    EXPECT_THROW(CollectionExtensions::SetCountAtMost<int>(nullptr, 1), std::invalid_argument);
    EXPECT_THROW(CollectionExtensions::SetCount<int>(nullptr, 1), std::invalid_argument);
    // The exception's text is checked as well as its type, so it is caught by hand. ADD_FAILURE
    // keeps the test from passing when nothing is thrown.
    try {
        CollectionExtensions::SetCountAtMost(&list, -2, count, count);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("countAtMost"), std::string::npos);
        EXPECT_NE(what.find("-2"), std::string::npos);
        EXPECT_NE(what.find("expected non-negative value"), std::string::npos);
    }
    try {
        CollectionExtensions::SetCount(&list, -1, 0, count, count, count, count);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()).rfind("count:", 0), 0u);
    }
    try {
        // Both arguments are wrong here, and the null list is reported first. The two exception
        // types are siblings, so a handler for one does not catch the other.
        CollectionExtensions::SetCount<int>(nullptr, -1);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "list is null");
    }
    // The list is as it was and no callback has run, so the arguments are checked before the first
    // step. Callers can rely on a failed call leaving nothing half done.
    EXPECT_EQ(list, (V{1, 2, 3}));
    EXPECT_EQ(calls, 0);
}

namespace {
using Perm = std::vector<int>;
// Shuffles the same three elements under 200 seeds and gathers the distinct orders. The seed is
// passed on as well, for shuffles that bring their own generator and take nothing from the shared
// one.
template <class F>
std::set<Perm> OrdersSeen(F shuffle) {
    std::set<Perm> seen;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        Platform::Random::InitState(seed);
        Perm p{0, 1, 2};
        shuffle(p, seed);
        seen.insert(p);
    }
    return seen;
}
const std::set<Perm> kAllSix{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
}  // namespace

TEST(CollectionShuffle, EveryElementMovesInTheCyclicShuffle) {
    // Of the six orders only these two leave no element in its place; the others are the unchanged
    // order and the three single swaps. For two elements just the swap remains, whatever the seed,
    // and a single element cannot move.
    EXPECT_EQ(OrdersSeen([](Perm& p, std::uint64_t) { Extensions::Shuffle(p); }),
              (std::set<Perm>{{1, 2, 0}, {2, 0, 1}}));
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        Platform::Random::InitState(seed);
        V two{1, 2};
        Extensions::Shuffle(two);
        EXPECT_EQ(two, (V{2, 1}));
    }
    V one{1};
    Extensions::Shuffle(one);
    EXPECT_EQ(one, V{1});
}

TEST(CollectionShuffle, UniformShufflesReachEveryOrder) {
    EXPECT_EQ(OrdersSeen([](Perm& p, std::uint64_t) { IListExtensions::PartialShuffle(p); }), kAllSix);
    EXPECT_EQ(OrdersSeen([](Perm& p, std::uint64_t seed) {
                  // This shuffle draws from the generator it is handed, so that one has to be
                  // seeded differently each round for the orders to vary.
                  std::mt19937 rng(static_cast<unsigned>(seed));
                  RandomExtensions::Shuffle(rng, p);
              }),
              kAllSix);
    std::set<std::array<int, 3>> arrays;
    // The array version uses one generator across all the rounds, and its advancing state gives
    // the different orders.
    std::mt19937 rng(1);
    for (int i = 0; i < 200; ++i) {
        std::array<int, 3> a{0, 1, 2};
        RandomExtensions::Shuffle(rng, a);
        arrays.insert(a);
    }
    EXPECT_EQ(arrays.size(), 6u);
}

TEST(CollectionShuffle, CallersGeneratorIsTheOnlySource) {
    Platform::Random::InitState(3);
    // Equal seeds must give equal orders, which would fail if the shuffle mixed in another source.
    // The last check then shows that the shared generator was not used.
    std::mt19937 a(42), b(42);
    Perm p{0, 1, 2, 3, 4}, q{0, 1, 2, 3, 4};
    RandomExtensions::Shuffle(a, p);
    RandomExtensions::Shuffle(b, q);
    EXPECT_EQ(p, q);
    EXPECT_TRUE(NothingDrawnSince(3));
}

TEST(CollectionText, StringJoinAndDictionaries) {
    auto* obj = Platform::SceneObject::Create("Coin");
    const std::vector<int> one{4};
    const std::vector<int> nums{1, -2, 3};
    const std::vector<float> floats{1.5f, 0.25f};
    const std::vector<std::string> strings{"a", "", "c"};
    const std::vector<Platform::SceneObject*> objects{obj, nullptr};
    const std::vector<bool> flags{true, false};
    // The list is passed by pointer, so a missing list can be told from an empty one; it gives the
    // text NULL.
    EXPECT_EQ(Extensions::StringJoin(&one, ", "), "4");
    EXPECT_EQ(Extensions::StringJoin(&nums, ", "), "1, -2, 3");
    EXPECT_EQ(Extensions::StringJoin(&floats, ";"), "1.5;0.25");
    EXPECT_EQ(Extensions::StringJoin(&strings, "|"), "a||c");
    // A null object adds no text but its separator stays, just as the empty string keeps its place
    // in "a||c".
    EXPECT_EQ(Extensions::StringJoin(&objects, "+"), obj->ToString() + "+");
    // Elements of vector<bool> are proxies and not real bool references, so this row guards the
    // conversion as well as the capital letters.
    EXPECT_EQ(Extensions::StringJoin(&flags, " "), "True False");
    EXPECT_EQ(Extensions::StringJoin<int>(nullptr, ", "), "NULL");
    EXPECT_EQ(Extensions::StringJoin(static_cast<const std::vector<int>*>(nullptr), ""), "NULL");

    // std::map is walked in key order, so `a` comes first although `b` is listed first.
    const std::map<std::string, int> dict{{"b", 2}, {"a", 1}};
    std::string walked;
    Extensions::EnumerateDictionary(dict, [&](const std::string& k, int v) { walked += k + std::to_string(v); });
    EXPECT_EQ(walked, "a1b2");
}

TEST(CollectionReadOnlyView, ReadsThroughAndRefusesChanges) {
    V backing{1, 2, 3};
    // The view keeps a pointer to the list, so `backing` has to outlive it.
    VeltoEngine::ReadOnlyListWrapper<int> view(&backing);
    EXPECT_TRUE(view.IsReadOnly());
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view[1], 2);
    EXPECT_TRUE(view.Contains(3));
    EXPECT_EQ(view.IndexOf(3), 2);
    V copy(5, 0);
    // The second argument is where in the target to start; the places before and after the copied
    // elements keep their zeros.
    view.CopyTo(copy, 1);
    EXPECT_EQ(copy, (V{0, 1, 2, 3, 0}));
    V walked(view.begin(), view.end());
    EXPECT_EQ(walked, backing);
    // Index 3 is one past the last element. Reading there throws and does not run into foreign
    // memory.
    EXPECT_THROW(view[3], std::out_of_range);

    struct Case {
        std::function<void()> op;
        const char* message;
    } cases[] = {
        {[&] { view.Set(0, 9); }, "Cannot set item in readonly list"},
        {[&] { view.Add(9); }, "Cannot add item in readonly list"},
        {[&] { view.Clear(); }, "Cannot clear items in readonly list"},
        {[&] { view.Insert(0, 9); }, "Cannot insert item in readonly list"},
        {[&] { view.Remove(1); }, "Cannot remove item in readonly list"},
        {[&] { view.RemoveAt(0); }, "Cannot remove item in readonly list"},
    };
    for (const auto& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << c.message;
        } catch (const std::logic_error& e) {
            // std::out_of_range is a std::logic_error too, so the type alone would not tell a
            // refusal from a bad index; the exact message does.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(backing, (V{1, 2, 3}));
}

TEST(CollectionReadOnlyView, FunctionIsAskedOnEveryAccess) {
    V first{1}, second{2, 3};
    const V* current = &first;
    // The view asks the function for the list each time and keeps no pointer, so changing
    // `current` switches it from one element to two without a new view.
    VeltoEngine::ReadOnlyListWrapper<int> view(std::function<const V*()>([&] { return current; }));
    EXPECT_EQ(view.Count(), 1);
    current = &second;
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view[0], 2);
    current = nullptr;
    EXPECT_EQ(view._pWrappedList(), nullptr);
    // When the function returns null the view acts as an empty list: nothing is counted or found,
    // and begin equals end, so loops over it do not run.
    EXPECT_EQ(view.Count(), 0);
    EXPECT_FALSE(view.Contains(2));
    EXPECT_EQ(view.begin(), view.end());
}

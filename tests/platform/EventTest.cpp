/*
 * Runs short scripts against an event and compares what its callbacks wrote, which fixes the rules
 * for order, removal and changes during a raise. A callback is identified by its object and
 * function, or for a lambda by its subscription. A raise works on the list as it stood when it
 * began, and most of the table follows from that. Two further tests cover callbacks whose object
 * was destroyed and the order in which registered resets run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "support/TestRuntime.h"

namespace {
using Strings = std::vector<std::string>;
using Ev = Platform::Event<int>;
using Cb = Ev::CallbackType;

// Points at the current row's output, because a free function such as FreeA has no object to reach
// it through.
Strings* gOut = nullptr;
void FreeA(int v) { gOut->push_back("F" + std::to_string(v)); }

// Has two methods of the same signature, so identity can differ in the function as well as in the
// object.
struct Listener {
    void A(int v) { gOut->push_back("A" + std::to_string(v)); }
    void B(int v) { gOut->push_back("B" + std::to_string(v)); }
};
}  // namespace

TEST(Event, RulesTable) {
    struct Row {
        const char* name;
        std::function<void(Ev&, Listener&, Listener&)> script;
        Strings expected;
    };
    const std::vector<Row> rows = {
        {"subscription order, member and free",
         [](Ev& e, Listener& l, Listener&) {
             e.Add({&l, &Listener::A});
             e.Add(FreeA);
             e.Add({&l, &Listener::B});
             e.Raise(1);
         },
         {"A1", "F1", "B1"}},
        {"the same callback twice runs twice",
         [](Ev& e, Listener& l, Listener&) {
             e.Add({&l, &Listener::A});
             e.Add({&l, &Listener::A});
             e.Raise(1);
         },
         {"A1", "A1"}},
        {"remove takes the most recent subscription",
         [](Ev& e, Listener& l, Listener&) {
             e.Add({&l, &Listener::A});
             e.Add({&l, &Listener::B});
             e.Add({&l, &Listener::A});
             // Takes away the second A and leaves A, B. Removing the first one would leave B, A.
             e.Remove({&l, &Listener::A});
             e.Raise(1);
         },
         {"A1", "B1"}},
        {"identity is object and function: other object not removed",
         [](Ev& e, Listener& l, Listener& m) {
             e.Add({&l, &Listener::A});
             EXPECT_FALSE(e.Remove({&m, &Listener::A}));
             EXPECT_FALSE(e.Remove({&l, &Listener::B}));
             e.Raise(1);
         },
         {"A1"}},
        {"a lambda's identity is its subscription",
         [](Ev& e, Listener&, Listener&) {
             // Add returns the callback that later removes this subscription. A lambda of the same
             // text is a different one.
             Cb kept = e.Add([](int v) { gOut->push_back("L" + std::to_string(v)); });
             Cb lookalike = [](int v) { gOut->push_back("L" + std::to_string(v)); };
             EXPECT_FALSE(e.Remove(lookalike));
             e.Raise(1);
             EXPECT_TRUE(e.Remove(kept));
             e.Raise(2);
         },
         {"L1"}},
        {"added during a raise runs from the next one",
         [](Ev& e, Listener& l, Listener&) {
             // The first raise adds B too late to run. The second runs it once and adds another
             // that never gets a turn, so "B2" appears once.
             e.Add([&e, &l](int) { e.Add({&l, &Listener::B}); });
             e.Raise(1);
             e.Raise(2);
         },
         {"B2"}},
        {"removed during a raise still runs in that raise",
         [](Ev& e, Listener& l, Listener&) {
             // Removal changes the event's list but not the raise in progress, so A still runs for
             // 1 and is gone for 2.
             e.Add([&e, &l](int) { e.Remove({&l, &Listener::A}); });
             e.Add({&l, &Listener::A});
             e.Raise(1);
             e.Raise(2);
         },
         {"A1"}},
        {"one-shot raise takes the list first",
         [](Ev& e, Listener& l, Listener&) {
             e.Add([&e, &l](int) { e.Add({&l, &Listener::B}); });
             e.Add({&l, &Listener::A});
             // The list is emptied before its callbacks run, so the B added meanwhile survives for
             // the second raise. The third finds nothing.
             e.RaiseAndClear(1);
             e.RaiseAndClear(2);
             e.RaiseAndClear(3);
         },
         {"A1", "B2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Strings out;
        gOut = &out;
        Ev e;
        Listener l, m;
        row.script(e, l, m);
        EXPECT_EQ(out, row.expected);
    }
}

TEST(Event, CallbackOfDestroyedObjectIsDroppedNeverCalled) {
    struct Target : Platform::Component {
        int calls = 0;
        void Hit(int) { ++calls; }
    };
    Platform::Event<int> e;
    auto* t = Platform::SceneObject::Create("t")->AddComponent<Target>();
    e.Add({t, &Target::Hit});
    e.Raise(1);
    EXPECT_EQ(t->calls, 1);
    // The subscription is not removed by hand; the event has to notice the destroyed object itself
    // and drop the entry.
    Testing::RT().DestroyImmediate(t->GetSceneObject());
    e.Raise(2);  // memory of t is still valid this frame, so a wrong call would show
    EXPECT_EQ(t->calls, 1);
    EXPECT_EQ(e.Count(), 0u);
}

TEST(Reset, RegisteredStateIsRestoredNewestFirst) {
    // Static because the registered functions may be kept beyond this test, when a local would be
    // gone. That is also why it is cleared first.
    static std::vector<int> order;
    static int value = 0;
    order.clear();
    Platform::ResetRegistry::Add([] { order.push_back(1); });
    Platform::ResetRegistry::Add([] {
        order.push_back(2);
        value = 0;
    });
    value = 42;
    Platform::ResetRegistry::ResetAll();
    EXPECT_EQ(value, 0);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 1);
}

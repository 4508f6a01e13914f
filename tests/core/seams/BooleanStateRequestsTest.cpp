/*
 * Checks an arbiter that turns requests from several sources into one boolean. Filing,
 * withdrawing, clearing or changing the default makes it work out the desired value, with the
 * highest priority deciding and a conflict rule settling ties, and call the setter when the
 * current value differs. A table of scripts runs on a harness and compares the final state, the
 * number of setter calls, the conflict count and the remaining requests. Separate tests cover null
 * and destroyed sources, callbacks that file requests themselves, and the debug menu page.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/seams/BooleanStateRequests.h"
#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/gui/Development.h"
#include "platform/gui/HeadlessGui.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Field = BooleanStateRequests::ERequestField;
using Source = BooleanStateRequests::Source;

namespace {

// Counts the conflict rule's consultations (the base rule answers during construction).
class CountingRequests : public BooleanStateRequests {
public:
    using BooleanStateRequests::BooleanStateRequests;
    int conflicts = 0;

protected:
    // Counting first and then delegating leaves the outcome to the base rule, so the rows test the
    // real decision.
    bool ResolveConflict(int priority) override {
        ++conflicts;
        return BooleanStateRequests::ResolveConflict(priority);
    }
};

struct Harness {
    bool state;
    int sets = 0;
    Source A = std::make_shared<BooleanStateRequests::Context>("A");
    Source B = std::make_shared<BooleanStateRequests::Context>("B");
    Source C = std::make_shared<BooleanStateRequests::Context>("C");
    std::unique_ptr<CountingRequests> arbiter;

    // The two callbacks hold this harness's address, so it must stay where it was built. Setter
    // calls made during construction are counted too, because state and sets are initialised
    // before the arbiter exists.
    Harness(bool initial, bool defaultState, Field fields) : state(initial) {
        arbiter = std::make_unique<CountingRequests>([this](bool v) { ++sets, state = v; }, [this] { return state; },
                                                     defaultState, fields);
    }
    // Lists requests in stored order as source:priority:T or F, with a space after each entry, the
    // last one too; expected strings need that trailing space.
    std::string Requests() const {
        std::string out;
        arbiter->ForEachStateRequest([&](const Source& s, int p, bool v) {
            out += s.ToString() + ":" + std::to_string(p) + ":" + (v ? "T" : "F") + " ";
        });
        return out;
    }
};

struct Case {
    const char* name;
    bool initial;
    bool defaultState;
    Field fields;
    std::function<void(Harness&)> script;
    bool finalState;
    int sets;       // _setState calls, construction included
    int conflicts;  // consultations of the conflict rule after construction
    std::string requests;
};

class BooleanStateRequestsScript : public testing::TestWithParam<Case> {};

TEST_P(BooleanStateRequestsScript, EndsInStateWithCalls) {
    const Case& c = GetParam();
    Harness h(c.initial, c.defaultState, c.fields);
    if (c.script) c.script(h);
    EXPECT_EQ(h.state, c.finalState);
    EXPECT_EQ(h.sets, c.sets);
    EXPECT_EQ(h.arbiter->conflicts, c.conflicts);
    EXPECT_EQ(h.Requests(), c.requests);
}

// sets can be traced by hand: a step counts when it changes the decided value. In the first row
// the state starts true under a false default, so construction makes one call.
const Case kCases[] = {
    {"ConstructionAppliesDefaultOverTrue", true, false, Field::SOURCE, nullptr, false, 1, 0, ""},
    {"ConstructionCallsNothingWhenStateAgrees", false, false, Field::SOURCE, nullptr, false, 0, 0, ""},
    {"HigherPriorityWinsThenWithdraws", false, false, Field::SOURCE,
     [](Harness& h) {
         // A turns the state on, B at priority 5 turns it off, and B's withdrawal lets A decide
         // again: three setter calls. Nothing is tied, so the conflict rule is not asked.
         h.arbiter->RequestState(true, h.A, 0, true);
         h.arbiter->RequestState(true, h.B, 5, false);
         h.arbiter->RequestState(false, h.B, 5, false);
     },
     true, 3, 0, "A:0:T "},
    {"WithdrawingUnknownRequestAppliesNothing", false, false, Field::SOURCE,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 0, true);
         h.arbiter->RequestState(false, h.C, 0, true);
     },
     true, 1, 0, "A:0:T "},
    {"ConflictAtTopThenHigherPriorityDecides", false, false, Field::SOURCE,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 5, true);
         // A and B tie at 5 with opposite values, and the rule falls back to the false default. C
         // at 6 then stands alone at the top, so the rule is not asked again.
         h.arbiter->RequestState(true, h.B, 5, false);
         h.arbiter->RequestState(true, h.C, 6, true);
     },
     true, 3, 1, "A:5:T B:5:F C:6:T "},
    {"ConflictUnderTrueDefaultGivesTrue", false, true, Field::SOURCE,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 2, false);
         // Construction sets true, A sets false, and the tie at 2 goes to the true default: three
         // calls.
         h.arbiter->RequestState(true, h.B, 2, true);
     },
     true, 3, 1, "A:2:F B:2:T "},
    {"SourceUpdatesInPlaceAndIdenticalFilingAppliesNothing", false, false, Field::SOURCE,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 0, true);
         h.arbiter->RequestState(true, h.B, 1, true);
         // A's entry changes to priority 3 and keeps its place before B. As 3 beats 1 the state
         // goes false; repeating the same filing makes no further call.
         h.arbiter->RequestState(true, h.A, 3, false);
         h.arbiter->RequestState(true, h.A, 3, false);
     },
     false, 2, 0, "A:3:F B:1:T "},
    {"NullFieldsOverwriteTheSource", false, false, Field::NULL_,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 0, true);
         h.arbiter->RequestState(true, h.B, 0, false);
     },
     false, 2, 0, "B:0:F "},
    {"NullFieldsWithdrawTheFirstForAnyone", false, false, Field::NULL_,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 0, true);
         // C never filed, and its priority differs from A's and so does its value, yet the
         // withdrawal removes A's request, because no field is compared.
         h.arbiter->RequestState(false, h.C, 9, false);
     },
     false, 2, 0, ""},
    {"SourceAndPriorityHoldOnePerPriority", false, false, Field::SOURCE | Field::PRIORITY,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 0, true);
         h.arbiter->RequestState(true, h.A, 1, false);
         h.arbiter->RequestState(true, h.A, 0, false);
         // Source and priority identify the entry, so the differing value does not matter: the
         // request at 1 goes and the one at 0, overwritten to false, remains.
         h.arbiter->RequestState(false, h.A, 1, true);
     },
     false, 2, 0, "A:0:F "},
    {"StateFieldKeepsOneRequestPerWantedState", false, false, Field::SOURCE | Field::STATE,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 1, true);
         // The value is part of the identity here, so the second filing is a new entry. A then
         // conflicts with itself at priority 1 and the false default wins.
         h.arbiter->RequestState(true, h.A, 1, false);
     },
     false, 2, 1, "A:1:T A:1:F "},
    {"LowestPriorityCannotBeatTheDefault", false, false, Field::SOURCE,
     [](Harness& h) { h.arbiter->RequestState(true, h.A, INT_MIN, true); }, false, 0, 1,
     "A:-2147483648:T "},
    {"DefaultChangeWithoutRequestsApplies", false, false, Field::SOURCE,
     [](Harness& h) { h.arbiter->SetDefaultState(true); }, true, 1, 0, ""},
    {"DefaultChangeUnderDecidingRequestChangesNothing", false, false, Field::SOURCE,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 1, false);
         h.arbiter->SetDefaultState(true);
     },
     false, 0, 0, "A:1:F "},
    {"ClearReturnsToTheDefault", false, false, Field::SOURCE,
     [](Harness& h) {
         h.arbiter->RequestState(true, h.A, 1, true);
         h.arbiter->RequestState(true, h.B, 2, true);
         // Two setter calls in all: A turning the state on, and Clear turning it off once both
         // requests are gone.
         h.arbiter->Clear();
     },
     false, 2, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Scripts, BooleanStateRequestsScript, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(BooleanStateRequests, NullSourceIsRefusedOnFilingAndWarnedOnWithdrawal) {
    Harness h(false, false, Field::SOURCE);
    Testing::LogCapture cap;
    h.arbiter->RequestState(true, nullptr, 0, true);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[BooleanStateRequests] Can not add request with null source!"));
    EXPECT_EQ(h.Requests(), "");
    EXPECT_EQ(h.sets, 0);

    h.arbiter->RequestState(true, h.A, 0, true);
    // A null withdrawal warns and then matches nothing, so A's request stays.
    h.arbiter->RequestState(false, nullptr, 0, true);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[BooleanStateRequests] Removing request with null source!"));
    EXPECT_EQ(h.Requests(), "A:0:T ");
}

TEST(BooleanStateRequests, PageTextListsRequestsInOrder) {
    Harness h(false, false, Field::SOURCE);
    h.arbiter->RequestState(true, h.A, 5, true);
    h.arbiter->RequestState(true, h.B, 5, false);
    h.state = true;  // changed behind the arbiter's back: the page shows both, applies nothing
    EXPECT_EQ(h.arbiter->GetDebugText(),
              "Current State: True\nDesired State: False\nRequests:\nA: True (5)\nB: False (5)\n");
    EXPECT_TRUE(h.state);
    EXPECT_EQ(BooleanStateRequests::Context().ToString(), "Anon");
}

TEST(BooleanStateRequests, DestroyedSourceStaysListedAsNullAndIsRefusedWhenFiling) {
    Harness h(false, false, Field::SOURCE);
    auto* obj = Platform::SceneObject::Create("Blocker");
    h.arbiter->RequestState(true, obj, 1, true);
    EXPECT_EQ(h.Requests(), "Blocker (SceneObject):1:T ");

    // Destroying a source does not withdraw its request: it still holds the state at True and is
    // shown as null. A source already destroyed when filing is refused like a null one.
    Testing::RT().Destroy(obj, true);
    EXPECT_EQ(h.arbiter->GetDebugText(), "Current State: True\nDesired State: True\nRequests:\nnull: True (1)\n");

    Testing::LogCapture cap;
    auto* gone = Platform::SceneObject::Create("Gone");
    Testing::RT().Destroy(gone, true);
    h.arbiter->RequestState(true, gone, 0, false);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Can not add request with null source!"));
    EXPECT_EQ(h.Requests(), "null:1:T ");
}

TEST(BooleanStateRequests, CallbacksMayChangeTheRequestsTheyAreCalledFrom) {
    bool state = false;
    // The setter reaches the arbiter through self, which is still null during construction. That
    // works because the state already equals the default, so the constructor has no reason to turn
    // it on.
    BooleanStateRequests* self = nullptr;
    Source a = std::make_shared<BooleanStateRequests::Context>("A");
    Source b = std::make_shared<BooleanStateRequests::Context>("B");
    Source guard = std::make_shared<BooleanStateRequests::Context>("Guard");
    // Turning on files a guard that keeps it on and withdraws the request that turned it on.
    BooleanStateRequests arbiter(
        [&](bool v) {
            // state is stored before the nested requests so that they read the new value through
            // the getter. The guard is filed before a is withdrawn, so some request keeps asking
            // for true throughout.
            state = v;
            if (v) {
                self->RequestState(true, guard, 1, true);
                self->RequestState(false, a, 0, true);
            }
        },
        [&] { return state; });
    self = &arbiter;
    arbiter.RequestState(true, a, 0, true);
    EXPECT_TRUE(state);
    ASSERT_EQ(arbiter._pRequests().size(), 1u);
    EXPECT_EQ(arbiter._pRequests()[0]._source.ToString(), "Guard");

    arbiter.RequestState(true, b, 0, false);
    std::vector<std::string> visited;
    arbiter.ForEachStateRequest([&](const Source& s, int p, bool v) {
        visited.push_back(s.ToString());
        // The visitor withdraws the request it is shown, and the walk must still reach B after
        // Guard is gone. Once the list is empty the state is back at false.
        arbiter.RequestState(false, s, p, v);
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"Guard", "B"}));
    EXPECT_TRUE(arbiter._pRequests().empty());
    EXPECT_FALSE(state);
}

}  // namespace


namespace {

TEST(BooleanStateRequestsPage, ShowsTheRequestsAndResetsThroughTheGui) {
    Platform::Development::SetDevelopmentBuild(true);
    auto* manager = Platform::SceneObject::Create("DebugMenu")->AddComponent<VeltoDebugMenuManager>();
    // The harness is on the heap so that it can be destroyed later while page is still in use.
    auto h = std::make_unique<Harness>(false, false, Field::SOURCE);
    h->arbiter->RequestState(true, h->A, 2, true);
    std::shared_ptr<VeltoDebugMenu> page = h->arbiter->CreateDebugMenu("Input Blocking");
    EXPECT_EQ(page->_debugMenuName, "Input Blocking");
    manager->NavigateTo(page);
    Testing::RT().Step(1.0 / 60.0);

    Platform::HeadlessGui* gui = Platform::HeadlessGui::Current();
    ASSERT_NE(gui, nullptr);
    const std::string shown = "Current State: True\nDesired State: True\nRequests:\nA: True (2)\n";
    EXPECT_FALSE(gui->LastPass().Find(Platform::GuiControlKind::Label, shown).empty());

    // Refreshed without a button: a new request shows on the next pass.
    h->arbiter->RequestState(true, h->B, 1, false);
    Testing::RT().Step(1.0 / 60.0);
    Testing::RT().Step(1.0 / 60.0);
    EXPECT_FALSE(
        gui->LastPass().Find(Platform::GuiControlKind::Label, shown + "B: False (1)\n").empty());
    EXPECT_TRUE(gui->LastPass().Find(Platform::GuiControlKind::Button, "Refresh Info").empty());

    // The reset drops both requests, and the state falls back to the false default.
    ASSERT_TRUE(gui->Press("Reset State"));
    Testing::RT().Step(1.0 / 60.0);
    EXPECT_FALSE(h->state);
    EXPECT_EQ(h->Requests(), "");

    // The page outlives its arbiter without reading it.
    h.reset();
    Testing::RT().Step(1.0 / 60.0);
    ASSERT_TRUE(gui->Press("Reset State"));
    Testing::RT().Step(1.0 / 60.0);
    manager->ExitAllMenus();
}

}  // namespace

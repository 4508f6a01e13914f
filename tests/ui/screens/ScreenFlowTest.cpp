/*
 * Runs screen transitions on a test runtime and compares the order of hooks, events and
 * completions with an expected log. The screens and the fixture's flow listener write into one
 * shared log, so entries from different objects keep their relative order. A transition with no
 * running tweener finishes inside the request; otherwise a test clears a tweener's flag and steps
 * a frame to let it move on. Several tests clear the log between phases, so an expectation covers
 * what happened since the last clear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/gui/Gui.h"
#include "platform/gui/HeadlessGui.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenFlow.h"
#include "ui/screens/ScreenTestSupport.h"

using Platform::LogLevel;
using ScreenTesting::AddTweener;
using ScreenTesting::MakeScreen;
using ScreenTesting::RecordingScreen;
using ScreenTesting::TestTweener;
using Stage = ScreenTransition::EStage;
using Strings = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60.0;
void Frame() { Testing::RT().Step(kFrame); }

struct ScreenFlowTest : ::testing::Test {
    void SetUp() override {
        // Reads the current screen at the moment of the event, so "changed:B" also proves that the
        // flow had already switched to B when its listeners ran.
        flow._pOnScreenChanged.Add([this] {
            const ScreenBase* s = flow._pCurrentScreen();
            log->push_back("changed:" + (s ? s->Name() : std::string("none")));
        });
    }
    ScreenFlow::Callback Done(const std::string& what) {
        // The label is captured by value because the completion may run frames after the request
        // returned; the fixture is captured by pointer and must outlive it.
        return [this, what] { log->push_back("done:" + what); };
    }
    Strings HistoryNames() const {
        Strings out;
        // Keeps the flow's own order, oldest first, and writes "null" for an entry whose screen is
        // gone.
        for (const auto& s : flow._pScreenHistory()) out.push_back(s ? s->Name() : "null");
        return out;
    }
    // Declared before the flow and so destroyed after it, which keeps the log available to
    // callbacks for as long as the flow exists.
    ScreenTesting::Log log = std::make_shared<Strings>();
    ScreenFlow flow;
};

TEST_F(ScreenFlowTest, WithNothingAnimatingATransitionCompletesInsideTheRequest) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    flow.ShowScreen(a, false, true, Done("A"));
    EXPECT_EQ(*log, (Strings{"A:initialise", "A:show", "A:showComplete", "changed:A", "done:A"}));
    log->clear();

    // A completion may start the next request on the same flow.
    flow.ShowScreen(b, false, true, [&] {
        log->push_back("done:B");
        flow.ShowScreen(a, false, true, Done("A again"));
    });
    // Exits inside a transition reach the soft-exit hook, right after their hard exit here.
    EXPECT_EQ(*log, (Strings{"A:exit", "A:exitComplete", "A:softExit", "B:initialise", "B:show", "B:showComplete",
                             "changed:B", "done:B", "B:exit", "B:exitComplete", "B:softExit", "A:show",
                             "A:showComplete", "changed:A", "done:A again"}));
    EXPECT_EQ(flow._pCurrentScreen(), a);
    EXPECT_FALSE(flow._pIsTransitioning());
    // The first show had no current screen to add; the request for B added A, and the return to A
    // added B.
    EXPECT_EQ(HistoryNames(), (Strings{"A", "B"}));
}

TEST_F(ScreenFlowTest, SharedLayersStayShowingAndTheOrderOfEvents) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    RecordingScreen* l1 = MakeScreen("L1", log);
    RecordingScreen* l2 = MakeScreen("L2", log);
    RecordingScreen* l3 = MakeScreen("L3", log);
    a->SetLayers({l1, l2});
    b->SetLayers({l1, l3});
    // A and L2 get blocking exits, B and L3 get entrances. L1 has no tweener, so a wrong show or
    // exit of it would complete at once and appear in the log.
    TestTweener* aOut = AddTweener(a, false, true, true);
    TestTweener* l2Out = AddTweener(l2, false, true, true);
    TestTweener* bIn = AddTweener(b, true, false, false);
    TestTweener* l3In = AddTweener(l3, true, false, false);
    flow.ShowScreen(a, false, true);
    EXPECT_TRUE(l1->_pIsShowing() && l2->_pIsShowing());
    log->clear();

    flow.ShowScreen(b, false, true, Done("B"));
    EXPECT_EQ(*log, (Strings{"A:exit", "L2:exit"}));
    EXPECT_EQ(flow._pCurrentScreen(), a);
    EXPECT_TRUE(flow._pIsTransitioningOut());
    // The layer sets are {L1, L2} and {L1, L3}, so L1 is the one layer kept.
    EXPECT_EQ(flow._pScreenTransition()._pKeepLayers().size(), 1u);
    // Clearing the flag is a plain write that notifies nobody; the frame after it is what lets the
    // screen notice that its animation ended.
    aOut->tweeningOut = false;
    Frame();
    EXPECT_EQ(*log, (Strings{"A:exit", "L2:exit", "A:exitComplete", "A:softExit"}));
    EXPECT_EQ(flow._pCurrentScreen(), a);  // L2 still holds the stage
    l2Out->tweeningOut = false;
    log->clear();
    Frame();
    // L2's exit ends the OUT stage, so the start of the IN stage runs between L2's exitComplete
    // and its softExit. A's pair in the frame before stayed adjacent because L2 was still holding
    // the stage.
    EXPECT_EQ(*log, (Strings{"L2:exitComplete", "B:initialise", "B:show", "L3:initialise", "L3:show", "L2:softExit"}));
    EXPECT_TRUE(flow._pIsTransitioningIn());
    EXPECT_EQ(flow._pCurrentScreen(), b);
    log->clear();
    bIn->tweeningIn = false;
    l3In->tweeningIn = false;
    Frame();
    // Each show runs its callbacks before its own event; the last one completes the transition.
    EXPECT_EQ(*log, (Strings{"B:showComplete", "changed:B", "done:B", "L3:showComplete"}));
    EXPECT_TRUE(l1->_pIsShowing());
    EXPECT_FALSE(l2->_pIsShowing());
    EXPECT_EQ(std::count(log->begin(), log->end(), "L1:show"), 0);
    EXPECT_EQ(HistoryNames(), (Strings{"A"}));
}

TEST_F(ScreenFlowTest, ARequestDuringOutRedirects) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    RecordingScreen* c = MakeScreen("C", log);
    RecordingScreen* l1 = MakeScreen("L1", log);
    RecordingScreen* l2 = MakeScreen("L2", log);
    a->SetLayers({l1, l2});
    b->SetLayers({l1});
    c->SetLayers({l1, l2});
    TestTweener* aOut = AddTweener(a, false, true, true);
    TestTweener* l2Out = AddTweener(l2, false, true, true);
    flow.ShowScreen(a, false, true);
    log->clear();

    flow.ShowScreen(b, false, true, Done("B"));
    // B does not carry L2, so L2 is already leaving when the request for C arrives.
    EXPECT_TRUE(l2Out->tweeningOut);
    flow.ShowScreen(c, false, true, Done("C"));
    EXPECT_TRUE(flow._pIsTransitioningOut());
    // The redirect swaps the incoming screen and leaves the stage as it is: A goes on leaving, B
    // is never shown and its completion is dropped.
    EXPECT_EQ(flow._pScreenTransition()._pScreenIn(), c);
    aOut->tweeningOut = false;
    l2Out->tweeningOut = false;
    Frame();
    // L2 had already gone out, so C shows it again; L1 is kept throughout.
    EXPECT_TRUE(c->_pIsShowing());
    EXPECT_TRUE(l2->_pIsShowing());
    EXPECT_TRUE(l1->_pIsShowing());
    EXPECT_FALSE(b->_pIsShowing());
    EXPECT_EQ(std::count(log->begin(), log->end(), "L1:show"), 0);
    EXPECT_EQ(std::count(log->begin(), log->end(), "done:B"), 0);
    EXPECT_EQ(std::count(log->begin(), log->end(), "done:C"), 1);
    EXPECT_EQ(flow._pCurrentScreen(), c);
    // Both requests asked to add the current screen, yet A is recorded once, since A was left only
    // once.
    EXPECT_EQ(HistoryNames(), (Strings{"A"}));
}

TEST_F(ScreenFlowTest, ARedirectExitsKeptLayersTheNewScreenLacks) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    RecordingScreen* c = MakeScreen("C", log);
    RecordingScreen* l1 = MakeScreen("L1", log);
    a->SetLayers({l1});
    b->SetLayers({l1});
    TestTweener* aOut = AddTweener(a, false, true, true);
    TestTweener* l1Out = AddTweener(l1, false, true, true);
    flow.ShowScreen(a, false, true);
    flow.ShowScreen(b, false, true);
    // A and B share L1, so the first request keeps it; C has no layers, so the second one must
    // send it out.
    EXPECT_FALSE(l1Out->tweeningOut);
    flow.ShowScreen(c, false, true);
    EXPECT_TRUE(l1Out->tweeningOut);  // joins the OUT stage
    aOut->tweeningOut = false;
    Frame();
    EXPECT_FALSE(c->_pIsShowing());  // L1 still holds the stage
    l1Out->tweeningOut = false;
    Frame();
    EXPECT_TRUE(c->_pIsShowing());
    EXPECT_FALSE(l1->_pIsShowing());
}

TEST_F(ScreenFlowTest, ARequestDuringInCancelsAndShowsWithoutAnOutStage) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    RecordingScreen* c = MakeScreen("C", log);
    RecordingScreen* l1 = MakeScreen("L1", log);
    a->SetLayers({l1});
    b->SetLayers({l1});
    // B's entrance is never ended by the test, which holds the flow in the IN stage. Its exit is
    // enabled too, so the flag staying false later shows that the cancel skipped the animation and
    // not that there was none.
    TestTweener* bTween = AddTweener(b, true, true, true);
    flow.ShowScreen(a, false, true);
    flow.ShowScreen(b, false, true, Done("B"));
    ASSERT_TRUE(flow._pIsTransitioningIn());
    ASSERT_TRUE(l1->_pIsShowing());
    log->clear();

    flow.ShowScreen(c, false, true, Done("C"));
    // B goes at once without its exit animation; L1, kept from A and not carried by C, goes too.
    EXPECT_FALSE(bTween->tweeningOut);
    EXPECT_FALSE(b->_pIsShowing());
    EXPECT_FALSE(l1->_pIsShowing());
    // All of this happens inside the request, before a frame is stepped. Neither exitComplete is
    // followed by a softExit, unlike exits made in an OUT stage.
    EXPECT_EQ(*log, (Strings{"B:exit", "B:exitComplete", "L1:exit", "L1:exitComplete", "C:initialise", "C:show",
                             "C:showComplete", "changed:C", "done:C"}));
    Frame();
    EXPECT_EQ(std::count(log->begin(), log->end(), "done:B"), 0);
    EXPECT_EQ(flow._pCurrentScreen(), c);
    // The cancelled B is not recorded although the request for C asked to add the current screen;
    // A comes from the request for B.
    EXPECT_EQ(HistoryNames(), (Strings{"A"}));
}

TEST_F(ScreenFlowTest, KeptLayersTheNewScreenCarriesStayAfterACancel) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    RecordingScreen* c = MakeScreen("C", log);
    RecordingScreen* l1 = MakeScreen("L1", log);
    a->SetLayers({l1});
    b->SetLayers({l1});
    c->SetLayers({l1});
    AddTweener(b, true, true, true);
    flow.ShowScreen(a, false, true);
    flow.ShowScreen(b, false, true);
    flow.ShowScreen(c, false, true);
    EXPECT_TRUE(l1->_pIsShowing());
    EXPECT_TRUE(c->_pIsShowing());
    // The log is never cleared in this test, so the count covers both the transition from A to B
    // and the cancel.
    EXPECT_EQ(std::count(log->begin(), log->end(), "L1:exit"), 0);
}

TEST_F(ScreenFlowTest, ARefusedShowDoesNotHangTheFlow) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    ScreenFlow other;
    // Ties B to another flow first, so the tested flow's show of B is refused.
    b->ShowScreen(&other, false);
    Testing::LogCapture cap;
    flow.ShowScreen(a, false, true, Done("A"));
    flow.ShowScreen(b, false, true, Done("B"));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "already has a different screen flow set"));
    EXPECT_FALSE(flow._pIsTransitioning());
    // The refused show still counts as complete, so the flow leaves its transition and the
    // requester hears; the screen keeps its old flow.
    EXPECT_EQ(log->back(), "done:B");
    EXPECT_EQ(b->_pScreenFlow(), &other);
}

TEST_F(ScreenFlowTest, HistoryRules) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    RecordingScreen* c = MakeScreen("C", log);
    // The rows run in order on one flow and each starts from the state the row before it left, so
    // a row can't be moved or removed alone.
    struct Case {
        const char* what;
        std::function<void()> request;
        Strings history;
        ScreenBase* current;
    } cases[] = {
        {"first show adds nothing", [&] { flow.ShowScreen(a, false, true); }, {}, a},
        {"add the current", [&] { flow.ShowScreen(b, false, true); }, {"A"}, b},
        {"without adding", [&] { flow.ShowScreen(c, false, false); }, {"A"}, c},
        {"again", [&] { flow.ShowScreen(b, false, true); }, {"A", "C"}, b},
        {"the current again", [&] { flow.ShowScreen(b, false, true); }, {"A", "C", "B"}, b},
        {"back", [&] { flow.ShowPreviousScreen(); }, {"A", "C"}, b},
        {"back once more", [&] { flow.ShowPreviousScreen(); }, {"A"}, c},
        {"clear and add: empty", [&] { flow.ShowScreen(a, true, true); }, {}, a},
        {"back with none: nothing", [&] { flow.ShowPreviousScreen(); }, {}, a},
        {"no screen", [&] { flow.ShowNoScreen(false, true); }, {"A"}, nullptr},
        {"back without a current: nothing", [&] { flow.ShowPreviousScreen(); }, {"A"}, nullptr},
        {"end adds nothing when empty", [&] { flow.End(); }, {"A"}, nullptr},
    };
    // Going back takes the newest entry and adds nothing: from {A, C, B} with B current it shows B
    // and leaves {A, C}, then shows C and leaves {A}. The screens have no tweeners, so each
    // request is complete when it returns.
    for (const Case& k : cases) {
        k.request();
        EXPECT_EQ(HistoryNames(), k.history) << k.what;
        EXPECT_EQ(flow._pCurrentScreen(), k.current) << k.what;
    }

    // Going back with nothing to go back to still calls back.
    bool called = false;
    // The history still holds A here; it is the lack of a current screen that leaves nothing to
    // do.
    flow.ShowPreviousScreen([&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(ScreenFlowTest, EndOnAnEmptyFlowAndErrors) {
    int ends = 0;
    flow._pOnEnd.Add([&] {
        ++ends;
        log->push_back("end");
    });
    flow.End(Done("end"));
    // Ending a flow that shows nothing still reports the change first, then the end, then calls
    // the requester back.
    EXPECT_EQ(*log, (Strings{"changed:none", "end", "done:end"}));
    EXPECT_EQ(ends, 1);

    Testing::LogCapture cap;
    flow.ShowScreen(nullptr, false, true, Done("null"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenFlow] Null nextScreen"));
    // A null screen is refused before anything starts, so its completion is not called, in
    // contrast to going back with nothing to go back to.
    EXPECT_EQ(log->back(), "done:end");

    // Reset drops the end listeners and keeps the change listeners.
    flow.Reset();
    flow.End();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log->back(), "changed:none");

    // This transition was never started, so its stage is NULL and the first three calls each meet
    // a stage check; Init then fails on its null outgoing screen. Each logs an error and returns.
    ScreenTransition t;
    t.Modify(static_cast<ScreenBase*>(nullptr));
    t.Cancel();
    t.EndBlockNextScreenJob();
    t.Init(static_cast<ScreenBase*>(nullptr), nullptr, nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenTransition] Can only modify transition in OUT stage!"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenTransition] Can only cancel transition in IN stage!"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenTransition] Unexpected stage: NULL"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenTransition] Null screenOut"));
}

// Calls the flow's debug drawing from within the GUI pass, so that the boxes land in the pass the
// test reads back. The flow must be set before the first frame, as it is used unchecked.
class FlowDrawer : public Platform::Component {
public:
    ScreenFlow* flow = nullptr;

protected:
    void OnGui() override {
        Component::OnGui();
        flow->DebugRender(25, 25, 180, 25);
    }
};

TEST_F(ScreenFlowTest, DebugRenderDrawsTheCurrentScreenAndTheHistory) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    RecordingScreen* c = MakeScreen("C", log);
    Platform::Gui::Attach();
    Platform::SceneObject::Create("Gui")->AddComponent<FlowDrawer>()->flow = &flow;
    flow.ShowScreen(a, false, true);
    flow.ShowScreen(b, false, true);
    // C has no entrance, so it is current at once; its blocking exit matters in the second half,
    // where it keeps the flow between C and A.
    AddTweener(c, false, true, true);
    flow.ShowScreen(c, false, true);
    Frame();
    auto boxes = Platform::HeadlessGui::Current()->LastPass().Find(Platform::GuiControlKind::Box);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]->text, "C");
    EXPECT_EQ(boxes[0]->rect, Platform::Rect(25, 25, 180, 25));
    EXPECT_EQ(boxes[1]->text, "B");
    // The history runs newest first and starts two heights below the current screen: 25 + 2 * 25 =
    // 75, then 75 + 25 = 100.
    EXPECT_EQ(boxes[1]->rect, Platform::Rect(25, 75, 180, 25));
    EXPECT_EQ(boxes[2]->text, "A");
    EXPECT_EQ(boxes[2]->rect.y, 100.0f);

    flow.ShowScreen(a, false, false);
    Frame();
    boxes = Platform::HeadlessGui::Current()->LastPass().Find(Platform::GuiControlKind::Box);
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->text, "A");
    // C is still leaving, so both screens are drawn: the incoming A above the usual row at 25, and
    // the outgoing C one height below A, 12 + 25 = 37.
    EXPECT_EQ(boxes[0]->rect.y, 12.0f);
    EXPECT_EQ(boxes[1]->text, "C");
    EXPECT_EQ(boxes[1]->rect.y, 37.0f);
}

}  // namespace

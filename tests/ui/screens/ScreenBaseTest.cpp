/*
 * Drives individual screens through showing, exiting, layering, navigation and safe-area changes,
 * and compares the hooks they report with an expected sequence. Screens made with the fixture's
 * log append name-prefixed entries to it, so hooks of several screens form one ordered list. A
 * TestTweener plays the part of an animation: a test clears its tweeningIn or tweeningOut flag by
 * hand and then steps a frame, in which the screen notices. Some tests call a screen directly,
 * while others go through a ScreenFlow, which adds a soft exit between the outgoing and the
 * incoming screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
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
using Strings = std::vector<std::string>;
using TweenType = ScreenBase::ScreenTweenType;

namespace {

// Length of one step in seconds, about 0.0167. The tests count steps and flip flags, so they do
// not depend on how much time has passed.
constexpr double kFrame = 1.0 / 60.0;

// Screens notice a stopped tweener during a step, so the tests clear the tweener's flag first and
// call this afterwards.
void Frame() { Testing::RT().Step(kFrame); }

// gtest builds a new fixture object for each test, so the log starts empty and both flows start
// unused. Screens are given the flows by address, which makes the fixture their owner.
struct ScreenBaseTest : ::testing::Test {
    // A shared pointer, because the screens write into the same list that the test reads. Clearing
    // the list between steps limits a comparison to what happened since.
    ScreenTesting::Log log = std::make_shared<Strings>();
    ScreenFlow flow;
    // Exists to be refused: a screen showing in one flow must not be taken over by a second.
    ScreenFlow otherFlow;
};

// With nothing to animate on the way in, the whole show runs inside ShowScreen: no frame is
// stepped here, yet the callback and the completion hook have both run on return.
TEST_F(ScreenBaseTest, ShowWithoutAutoTweenerCompletesInsideTheCall) {
    RecordingScreen* a = MakeScreen("A", log);
    // The three flags are animate in, animate out, and hold back the next screen during an exit.
    AddTweener(a, false, true, true);  // exits by animation, shows without
    bool called = false;
    // The callback writes into the log as well, which fixes its place: after the show hook and
    // before showComplete. Code in the callback therefore runs before the screen's own completion
    // hook.
    EXPECT_TRUE(a->ShowScreen(&flow, false, [&] {
        called = true;
        a->Note("callback");
    }));
    EXPECT_TRUE(called);
    EXPECT_EQ(*log, (Strings{"A:initialise", "A:show", "A:callback", "A:showComplete"}));
    EXPECT_TRUE(a->_pIsShowing());
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(a->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(a->_pScreenFlow(), &flow);
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::Idle);

    // Shown again in the same flow: the show hook runs again, nothing animates, done at once.
    log->clear();
    // The log of this second show has no initialise entry, because that hook belongs to the first
    // show. It has no callback entry either, since this callback only counts.
    int again = 0;
    EXPECT_TRUE(a->ShowScreen(&flow, false, [&] { ++again; }));
    EXPECT_EQ(again, 1);
    EXPECT_EQ(*log, (Strings{"A:show", "A:showComplete"}));

    // Another flow is refused: no hook, no callback, nothing changes.
    log->clear();
    // Created before the refused call, so that the error is logged while the capture is in place.
    Testing::LogCapture cap;
    bool refusedCalled = false;
    EXPECT_FALSE(a->ShowScreen(&otherFlow, false, [&] { refusedCalled = true; }));
    EXPECT_FALSE(refusedCalled);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(a->_pScreenFlow(), &flow);
    EXPECT_TRUE(cap.HasExact(
        LogLevel::Error, "ShowScreen: 'A' already has a different screen flow set, ie already shown in a different flow!"));
}

// The show stays open for as long as the tweener reports tweeningIn. Two frames pass without the
// callback, and the first frame after the flag drops runs it once and returns the state to Idle.
TEST_F(ScreenBaseTest, TweenInEndsInTheFrameAfterTheTweenerStops) {
    RecordingScreen* a = MakeScreen("A", log);
    TestTweener* t = AddTweener(a, true, true, true);
    int calls = 0;
    a->ShowScreen(&flow, false, [&] { ++calls; });
    EXPECT_TRUE(t->tweeningIn);
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::TweenIn);
    EXPECT_TRUE(a->_pIsTweening());
    Frame();
    Frame();
    EXPECT_EQ(calls, 0);
    t->tweeningIn = false;
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::Idle);
    EXPECT_EQ(log->back(), "A:showComplete");
    // The tween ended by itself, so the screen had no reason to force the tweener to its end.
    EXPECT_EQ(t->forceEnds, 0);
}

// The child's tweener is added first and the screen's own second, yet the screen's own is at index
// 0. The order comes from the hierarchy, parent before child, and not from the order of creation.
TEST_F(ScreenBaseTest, TweenersAreCollectedOnceInHierarchyOrderInactiveIncluded) {
    RecordingScreen* a = MakeScreen("A", log);
    Platform::SceneObject* child = Platform::SceneObject::Create("Child");
    child->GetTransform()->SetParent(a->GetTransform(), false);
    auto* inner = child->AddComponent<TestTweener>();
    child->SetActive(false);
    auto* own = a->GetSceneObject()->AddComponent<TestTweener>();
    a->ShowScreen(&flow, false);
    // An assertion that stops the test, because the next two lines index into the list.
    ASSERT_EQ(a->Tweeners().size(), 2u);
    EXPECT_EQ(a->Tweeners()[0].Get(), own);
    EXPECT_EQ(a->Tweeners()[1].Get(), inner);
    EXPECT_TRUE(inner->tweeningIn);  // an inactive tweener is started too

    // A forced exit finishes inside the call, so the show that follows starts from a hidden
    // screen. The third tweener is added in between and still left out: the list was built with
    // the first show and stays at 2.
    a->ExitScreen(false, true);
    a->GetSceneObject()->AddComponent<TestTweener>();
    a->ShowScreen(&flow, false);
    EXPECT_EQ(a->Tweeners().size(), 2u);
    EXPECT_EQ(std::count(log->begin(), log->end(), "A:initialise"), 1);
}

// Exits inside a transition reach a soft exit (the next screen may show) and then a hard exit.
TEST_F(ScreenBaseTest, BlockingAndNonBlockingExitsInATransition) {
    // A has two exit animations and they differ in the last flag. The blocking one holds B back,
    // while the loose one may go on playing beside B.
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    TestTweener* blocking = AddTweener(a, false, true, true);
    TestTweener* loose = AddTweener(a, false, true, false);
    flow.ShowScreen(a, false, true);
    // Drops the entries of A's own show, so the comparisons below start with A:exit.
    log->clear();

    flow.ShowScreen(b, false, true);
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::TweenOut);
    EXPECT_TRUE(blocking->tweeningOut);
    EXPECT_TRUE(loose->tweeningOut);
    // Both tweeners still run, so this frame changes nothing: A:exit stays the sole entry and B
    // has not even been initialised.
    Frame();
    EXPECT_EQ(*log, (Strings{"A:exit"}));

    blocking->tweeningOut = false;
    // B has no tweener, so its whole show, from initialise to showComplete, runs as part of A's
    // soft exit. That is why A:softExit comes last in the list.
    Frame();
    // Soft exit: the next screen shows while the loose animation still plays.
    EXPECT_EQ(*log, (Strings{"A:exit", "B:initialise", "B:show", "B:showComplete", "A:softExit"}));
    // A soft exit hides nothing yet. A still counts as showing and its object stays active,
    // although the flow already names B as its current screen.
    EXPECT_TRUE(a->_pIsShowing());
    EXPECT_TRUE(a->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(flow._pCurrentScreen(), b);

    loose->tweeningOut = false;
    Frame();
    EXPECT_EQ(log->back(), "A:exitComplete");
    EXPECT_FALSE(a->_pIsShowing());
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(a->_pScreenFlow(), nullptr);
    EXPECT_EQ(a->NavigateFlow(), &flow);  // kept for navigation
    // Going on to the hard exit must not report the soft exit a second time.
    EXPECT_EQ(std::count(log->begin(), log->end(), "A:softExit"), 1);
}

// Without a blocking tweener nothing holds B back, but the change still does not happen inside
// ShowScreen. The soft exit is found in the next frame, so B is hidden directly after the call and
// showing one step later.
TEST_F(ScreenBaseTest, OnlyNonBlockingExitReachesSoftExitInTheFirstPass) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* b = MakeScreen("B", log);
    TestTweener* loose = AddTweener(a, false, true, false);
    flow.ShowScreen(a, false, true);
    flow.ShowScreen(b, false, true);
    EXPECT_FALSE(b->_pIsShowing());
    Frame();
    EXPECT_TRUE(b->_pIsShowing());
    EXPECT_TRUE(loose->tweeningOut);
    // A remains showing next to B until its loose animation stops, so two screens of one flow can
    // be visible together.
    EXPECT_TRUE(a->_pIsShowing());
    loose->tweeningOut = false;
    Frame();
    EXPECT_FALSE(a->_pIsShowing());
}

// ExitScreen called directly involves no incoming screen, so the exit goes from TweenOut straight
// to the hard exit and logs no softExit, even with a blocking tweener.
TEST_F(ScreenBaseTest, ExitsOutsideATransitionAndForcedExits) {
    RecordingScreen* a = MakeScreen("A", log);
    TestTweener* t = AddTweener(a, false, true, true);
    a->ShowScreen(&flow, false);
    int hardExits = 0;
    // Stays subscribed across both exits of this screen, so the counter goes from 1 after the
    // animated exit to 2 after the forced one.
    a->_pOnExitComplete.Add([&] { ++hardExits; });

    a->ExitScreen(false, false);
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::TweenOut);
    t->tweeningOut = false;
    Frame();
    EXPECT_EQ(hardExits, 1);
    EXPECT_EQ(std::count(log->begin(), log->end(), "A:softExit"), 0);

    // Forced: no animation starts, the exit completes at once.
    a->ShowScreen(&flow, false);
    a->ExitScreen(false, true);
    EXPECT_FALSE(t->tweeningOut);
    EXPECT_EQ(hardExits, 2);
    EXPECT_FALSE(a->_pIsShowing());

    // A screen never shown has no tweeners: its exit completes at once.
    RecordingScreen* fresh = MakeScreen("Fresh", log);
    // This tweener sits on the object and is set to animate out, but tweeners are collected by a
    // show, so the screen does not know of it yet.
    AddTweener(fresh, true, true, true);
    fresh->ExitScreen(false, false);
    EXPECT_EQ(log->back(), "Fresh:exitComplete");
}

// Cancelling during the tween in acts like a forced exit. The tweener could animate out but is not
// started, and the screen is hidden before the call returns.
TEST_F(ScreenBaseTest, CancelShowDropsTheCallbacksAndExitsAtOnce) {
    RecordingScreen* a = MakeScreen("A", log);
    TestTweener* t = AddTweener(a, true, true, true);
    a->CancelShowScreen();  // hidden: nothing happens
    EXPECT_TRUE(log->empty());

    bool called = false;
    a->ShowScreen(&flow, false, [&] { called = true; });
    a->CancelShowScreen();
    EXPECT_FALSE(called);
    EXPECT_FALSE(a->_pIsShowing());
    EXPECT_FALSE(t->tweeningOut);
    EXPECT_EQ(log->back(), "A:exitComplete");
    // Without this step the test could not tell a dropped callback from one that is merely put off
    // until the next frame.
    Frame();
    EXPECT_FALSE(called);
}

// Covers a screen that is wanted again while it is still leaving. The old exit has to finish
// completely before the new show starts, otherwise its end could hide the screen that was just
// shown.
TEST_F(ScreenBaseTest, ShowDuringTweenOutFinishesTheExitThenShowsAfresh) {
    RecordingScreen* a = MakeScreen("A", log);
    TestTweener* t = AddTweener(a, true, true, true);
    a->ShowScreen(&flow, false);
    // Lets the first show finish, so that the exit below starts from Idle and not from a running
    // tween in.
    t->tweeningIn = false;
    Frame();
    int hardExitCallbacks = 0;
    a->_pOnExitComplete.Add([&] { ++hardExitCallbacks; });
    a->ExitScreen(false, false);
    ASSERT_EQ(a->_pCurrentTweenType(), TweenType::TweenOut);
    log->clear();

    bool shown = false;
    // The running exit is brought to its end inside this call: its listener fires and exitComplete
    // is logged ahead of the new show hook. The same tweener then changes direction, with
    // tweeningOut cleared and tweeningIn set.
    a->ShowScreen(&flow, false, [&] { shown = true; });
    EXPECT_EQ(hardExitCallbacks, 1);
    EXPECT_EQ(*log, (Strings{"A:exitComplete", "A:show"}));
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::TweenIn);
    EXPECT_FALSE(t->tweeningOut);
    EXPECT_TRUE(t->tweeningIn);
    t->tweeningIn = false;
    Frame();
    // A second frame gives anything left over from the finished exit the chance to act. The screen
    // is still showing and active after it.
    Frame();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(a->_pIsShowing());
    EXPECT_TRUE(a->GetSceneObject()->ActiveSelf());
}

// A new screen is Idle, so both calls arrive in the wrong stage. They log the state they found and
// return without running a hook.
TEST_F(ScreenBaseTest, EndingATweenStageThatIsNotRunningIsAnError) {
    RecordingScreen* a = MakeScreen("A", log);
    Testing::LogCapture cap;
    a->EndTweenIn();
    a->EndTweenOut();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenBase] EndTweenIn - Tween state = Idle"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenBase] EndTweenOut - Tween state = Idle"));
    EXPECT_TRUE(log->empty());
}

// Layers.

TEST_F(ScreenBaseTest, LayersFollowTheirScreen) {
    // The layer list is created with the first real layer. Before that it is null, and adding null
    // leaves it so; after RemoveAllLayers it is empty but no longer null. Readers of _pLayers()
    // have to cope with both.
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* l1 = MakeScreen("L1", log);
    RecordingScreen* l2 = MakeScreen("L2", log);
    EXPECT_EQ(a->_pLayers(), nullptr);
    a->AddLayer(nullptr);
    EXPECT_EQ(a->_pLayers(), nullptr);
    a->AddLayer(l1);
    // Adding the same layer twice keeps one entry, so a later removal takes it out completely.
    a->AddLayer(l1);
    ASSERT_NE(a->_pLayers(), nullptr);
    EXPECT_EQ(a->_pLayers()->size(), 1u);
    EXPECT_FALSE(l1->_pIsShowing());

    a->ShowScreen(&flow, false);
    EXPECT_FALSE(l1->_pIsShowing());  // a show does not carry layers; the flow's transition does
    a->AddLayer(l2);                  // added while showing: shown in the screen's flow
    EXPECT_TRUE(l2->_pIsShowing());
    EXPECT_EQ(l2->_pScreenFlow(), &flow);

    // L1 was added while A was hidden and is still hidden, so it is shown by hand. Both layers are
    // then showing when RemoveAllLayers runs.
    l1->ShowScreen(&flow, false);
    log->clear();
    a->RemoveAllLayers();
    // Removal exits the layers in list order and finishes one before starting the next. Neither
    // has a tweener, so no frame is needed.
    EXPECT_EQ(*log, (Strings{"L1:exit", "L1:exitComplete", "L2:exit", "L2:exitComplete"}));
    EXPECT_TRUE(a->_pLayers()->empty());

    // A is still showing, so setting layers shows them, just as adding one does. Removing L1
    // afterwards hides it and leaves L2 in the list.
    a->SetLayers({l1, l2});
    EXPECT_TRUE(l1->_pIsShowing());
    a->RemoveLayer(l1);
    EXPECT_FALSE(l1->_pIsShowing());
    EXPECT_EQ(a->_pLayers()->size(), 1u);
}

// The action receives a done callback for each screen it visits, and the completion runs once the
// last of them has been answered.
TEST_F(ScreenBaseTest, ForEachLayerAsyncAnsweredAtOnceOrLater) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* l1 = MakeScreen("L1", log);
    RecordingScreen* l2 = MakeScreen("L2", log);
    a->SetLayers({l1, l2});
    auto notL1 = [l1](ScreenBase* s) { return s != l1; };

    int completes = 0;
    Strings visited;
    // With true as first argument A is visited too, ahead of its layers. Each visit is answered on
    // the spot, so nothing is pending at the end and the result is null instead of a counter.
    auto counter = a->ForEachLayerAsync(
        true,
        [&](ScreenBase* s, ScreenBase::Callback done) {
            visited.push_back(s->Name());
            done();
        },
        [&] { ++completes; }, notL1);
    EXPECT_EQ(counter, nullptr);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(visited, (Strings{"A", "L2"}));  // the match is not asked about the screen itself

    // Storing the callbacks keeps both jobs open, so this time a counter comes back and reports
    // jobs.
    std::vector<ScreenBase::Callback> held;
    completes = 0;
    counter = a->ForEachLayerAsync(
        false, [&](ScreenBase*, ScreenBase::Callback done) { held.push_back(done); }, [&] { ++completes; });
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->_pHasJobs());
    ASSERT_EQ(held.size(), 2u);
    // Answered in reverse order on purpose. Completion depends on the number of open jobs, 2, then
    // 1, then 0, and not on which layer answers last.
    held[1]();
    EXPECT_EQ(completes, 0);
    held[0]();
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(counter->_pHasJobs());

    // Without an action the completion runs at once.
    completes = 0;
    EXPECT_EQ(a->ForEachLayerAsync(true, nullptr, [&] { ++completes; }), nullptr);
    EXPECT_EQ(completes, 1);
}

// A null predicate takes the first candidate, while a real predicate is tried on one candidate
// after another. The table pairs both with and without the screen itself.
TEST_F(ScreenBaseTest, FindLayerCases) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* gone = MakeScreen("Gone", log);
    RecordingScreen* l2 = MakeScreen("L2", log);
    RecordingScreen* empty = MakeScreen("Empty", log);
    EXPECT_EQ(empty->FindLayer(false), nullptr);
    a->SetLayers({gone, l2});
    // Destroyed after SetLayers, so that the list keeps an entry at index 0 that no longer leads
    // to a screen.
    Testing::RT().DestroyImmediate(gone->GetSceneObject());
    // Captures the pointer and not a copy of the text. That holds here because string literals are
    // passed, which live as long as the program.
    auto named = [](const char* n) { return [n](ScreenBase* s) { return s->Name() == n; }; };

    struct Case {
        bool includeSelf;
        ScreenBase::ScreenPredicate pred;
        ScreenBase* expected;
    } cases[] = {
        {true, nullptr, a},
        // The first entry, even when it no longer stands for a screen.
        {false, nullptr, nullptr},
        {true, named("A"), a},
        {false, named("A"), nullptr},
        {true, named("L2"), l2},
        {false, [](ScreenBase*) { return true; }, l2},  // destroyed entries are skipped
        {true, named("Nope"), nullptr},
    };
    // The case number in the failure text identifies the row, since the rows have no names.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(a->FindLayer(cases[i].includeSelf, cases[i].pred), cases[i].expected) << "case " << i;
}

// The handled flag is passed by reference and checked along the way. A is asked first and leaves
// it false, Hidden is passed over because it is not showing, and L1 sets it, so L2 is not asked.
TEST_F(ScreenBaseTest, BackKeyGoesToTheScreenThenItsShowingLayers) {
    RecordingScreen* a = MakeScreen("A", log);
    RecordingScreen* hidden = MakeScreen("Hidden", log);
    RecordingScreen* l1 = MakeScreen("L1", log);
    RecordingScreen* l2 = MakeScreen("L2", log);
    a->SetLayers({hidden, l1, l2});
    a->ShowScreen(&flow, false);
    l1->ShowScreen(&flow, false);
    l2->ShowScreen(&flow, false);
    l1->handlesBackKey = true;
    log->clear();

    bool handled = false;
    a->NotifyDeviceBackButtonPressed(handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(*log, (Strings{"A:back", "L1:back"}));
    log->clear();
    a->NotifyDeviceBackButtonPressed(handled);  // already handled: nobody is asked
    EXPECT_TRUE(log->empty());
}

// Depth, navigation, instances.

TEST_F(ScreenBaseTest, DepthDrivesTheCanvasAndTellsListeners) {
    Platform::SceneObject* o = Platform::SceneObject::Create("Deep");
    auto* canvas = o->AddComponent<Platform::Canvas>();
    // A value that differs from the default depth of 0, so that the check below proves the new
    // screen overwrote it.
    canvas->SetSortingOrder(7);
    // Added after the canvas on the same object, so the screen can find it as it is created.
    auto* s = o->AddComponent<RecordingScreen>();
    EXPECT_EQ(s->_pCanvas(), canvas);
    EXPECT_EQ(canvas->SortingOrder(), 0);  // the depth applies on creation
    std::vector<ScreenBase*> changed;
    ScreenBase::_pOnScreenDepthChanged().Add([&](ScreenBase* x) { changed.push_back(x); });
    // The depth is set to 5 twice, but the listener hears of it once: a value that does not change
    // is not announced.
    s->_pDepth(5);
    s->_pDepth(5);
    EXPECT_EQ(canvas->SortingOrder(), 5);
    EXPECT_EQ(changed, std::vector<ScreenBase*>{s});
    EXPECT_FLOAT_EQ(s->_pAlpha(), 1.0f);
    s->_pAlpha(0.5f);  // no canvas group: ignored
    EXPECT_FLOAT_EQ(s->_pAlpha(), 1.0f);

    Platform::SceneObject* p = Platform::SceneObject::Create("Panel");
    // With a CanvasGroup on the object the alpha is passed through to it, and reading it back
    // gives the group's value.
    auto* group = p->AddComponent<Platform::CanvasGroup>();
    auto* panelled = p->AddComponent<RecordingScreen>();
    panelled->_pAlpha(0.25f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(panelled->_pAlpha(), 0.25f);
}

// Without a navigation target the three calls log an error that starts with the screen's name, and
// they drop the callback. A caller waiting for that callback would not hear back.
TEST_F(ScreenBaseTest, NavigationWithoutAFlowIsAnError) {
    RecordingScreen* a = MakeScreen("A", log);
    Testing::LogCapture cap;
    bool called = false;
    a->Navigate(a, false, true, [&] { called = true; });
    a->NavigateBack([&] { called = true; });
    a->EndFlow([&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "A: Navigate: Null _screenFlowForNavigateEndFlow"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "A: NavigateBack: Null _screenFlowForNavigateEndFlow"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "A: EndFlow: Null _screenFlowForNavigateEndFlow"));

    // Once shown, the flow of that show stays the target after the exit.
    a->ShowScreen(&flow, false);
    // Exiting clears the screen's current flow but keeps the navigation target, so EndFlow still
    // reaches the flow although A is already hidden.
    a->ExitScreen(false, true);
    a->EndFlow([&] { called = true; });
    EXPECT_TRUE(called);
}

// The latest registration wins. When that screen is destroyed the accessor returns null and does
// not fall back to First, which is still alive.
TEST_F(ScreenBaseTest, RegisteredInstancePerType) {
    RecordingScreen* first = MakeScreen("First", log);
    RecordingScreen* second = MakeScreen("Second", log);
    EXPECT_EQ(RecordingScreen::_pInstance(), nullptr);
    first->RegisterScreen();
    EXPECT_EQ(RecordingScreen::_pInstance(), first);
    second->RegisterScreen();
    EXPECT_EQ(RecordingScreen::_pInstance(), second);
    Testing::RT().DestroyImmediate(second->GetSceneObject());
    EXPECT_EQ(RecordingScreen::_pInstance(), nullptr);
}

// Utilities and safe area.

TEST(ScreenBaseUtilities, CamelCaseForDebug) {
    EXPECT_EQ(ScreenBase::formatCamelCaseForDebug("screenGameHUD"), "Screen Game H U D");
    EXPECT_EQ(ScreenBase::formatCamelCaseForDebug(""), "");
    EXPECT_EQ(ScreenBase::formatCamelCaseForDebug("a1 b"), "A 1  b");
}

TEST(ScreenBaseUtilities, ColourRamp) {
    using Platform::Color;
    const std::vector<Color> rb{Color::Red(), Color::Blue()};
    EXPECT_EQ(ScreenBase::getColourFromArray(rb, 0.0f), Color::Red());
    EXPECT_EQ(ScreenBase::getColourFromArray(rb, 0.25f), Color(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(ScreenBase::getColourFromArray(rb, 0.75f), Color(0.5f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(ScreenBase::getColourFromArray(rb, 0.5f), Color::Blue());
    EXPECT_EQ(ScreenBase::getColourFromArray(rb, 1.0f), Color::White());
    Testing::LogCapture cap;
    EXPECT_EQ(ScreenBase::getColourFromArray({Color::Red()}, 0.5f), Color::White());
    EXPECT_TRUE(cap.HasExact(LogLevel::Info,
                             "ScreenBase: Must have at least 2 colours in order to use 'getColourFromArray'!"));
}

TEST_F(ScreenBaseTest, SafeAreaAnchorsTheRectangle) {
    using Platform::Vector2;
    // The anchors are fractions of this resolution. The lower edge is 100 / 2400 = 0.041667 and
    // the upper edge (100 + 2100) / 2400 = 0.916667. Horizontally the area fills the width, which
    // gives 0 and 1.
    Platform::Screen::SetResolution(1080, 2400);
    Platform::Screen::SetSafeArea({0, 100, 1080, 2100});
    RecordingScreen* a = MakeScreen("A", log);
    Platform::SceneObject* safe = Platform::SceneObject::Create("Safe");
    safe->GetTransform()->SetParent(a->GetTransform(), false);
    auto* rect = safe->AddComponent<Platform::RectTransform>();
    // Handing over a rectangle is what turns the safe area on for this screen.
    a->SetSafeRect(rect);
    ASSERT_TRUE(a->_pUseSafeArea());

    a->ShowScreen(&flow, false);
    EXPECT_NEAR(rect->AnchorMin().x, 0.0f, 1e-5f);
    EXPECT_NEAR(rect->AnchorMin().y, 0.041667f, 1e-5f);
    EXPECT_NEAR(rect->AnchorMax().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rect->AnchorMax().y, 0.916667f, 1e-5f);

    // Unchanged: the anchors are left alone.
    rect->SetAnchorMin({0.2f, 0.2f});
    Frame();
    EXPECT_EQ(rect->AnchorMin(), Vector2(0.2f, 0.2f));
    // A change in one value is applied in the next frame.
    Platform::Screen::SetSafeArea({0, 100, 1080, 2000});
    Frame();
    // The height alone changed, yet the lower anchor set by hand is replaced as well: a change
    // recomputes both corners. The upper one becomes (100 + 2000) / 2400 = 0.875.
    EXPECT_NEAR(rect->AnchorMin().y, 0.041667f, 1e-5f);
    EXPECT_NEAR(rect->AnchorMax().y, 2100.0f / 2400.0f, 1e-5f);
}

// The key comes back unchanged, so a caller still has text to display, and an error is logged.
TEST_F(ScreenBaseTest, LocaliseIsNotSupported) {
    RecordingScreen* a = MakeScreen("A", log);
    Testing::LogCapture cap;
    EXPECT_EQ(a->Localise("KEY"), "KEY");
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenBase] Localisation not supported!"));
}

}  // namespace

/*
 * Exercises an action queue by recording its events and action bodies as one list of strings and
 * comparing that list with the expected order. An added action normally waits; DoActions then
 * takes waiting actions within a budget, synchronous ones end by themselves and asynchronous ones
 * wait for OnActionComplete or a cancel. An all-ended event marks the end of a batch, and the
 * removal policy decides when ended entries leave the queue. Further tests change the queue from
 * inside its own callbacks, and cover id generation and one-shot event handlers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/seams/ActionQueue.h"
#include "core/seams/AutoEvent.h"
#include "core/seams/SimpleIntegerIdGenerator.h"
#include "support/LogCapture.h"

using Platform::LogLevel;
using Start = ActionQueue::EActionStart;
using Policy = ActionQueue::EActionRemovePolicy;
using Strings = std::vector<std::string>;

namespace {

// A queue whose events and actions write "start:X", "run:X", "end:X" and "all" into one log.
struct Recorder {
    explicit Recorder(Policy policy = Policy::ON_ALL_ENDED) {
        q.SetActionRemovePolicy(policy);
        q._pOnActionStarted.Add([this](int id) { log.push_back("start:" + names[id]); });
        q._pOnActionEnded.Add([this](int id) { log.push_back("end:" + names[id]); });
        q._pOnAllActionsEnded.Add([this] { log.push_back("all"); });
    }
    int Add(const std::string& name, bool async = false, Start start = Start::LAST, const void* group = nullptr,
            std::function<void()> body = {}) {
        // The name is stored by the added callback, not after AddAction returns: a NOW action
        // raises its start event before the caller has the id, and the log line would otherwise
        // get an empty name.
        return q.AddAction(
            [this, name, body] {
                log.push_back("run:" + name);
                if (body) body();
            },
            [this, name](int id) { names[id] = name; }, async, name, group, start);
    }

    ActionQueue q{"q"};
    std::map<int, std::string> names;
    Strings log;
};

TEST(ActionQueueOrder, NextInsertsBeforeEveryWaitingAction) {
    Recorder r;
    for (const char* n : {"A", "B", "C"}) r.Add(n);
    // A NEXT action goes in front of all waiting ones, including an earlier NEXT: D gives D A B C,
    // then E gives E D A B C.
    r.Add("D", false, Start::NEXT);
    r.Add("E", false, Start::NEXT);
    r.log.clear();
    r.q.DoActions(nullptr);
    Strings runs;
    for (const auto& e : r.log)
        if (e.rfind("run:", 0) == 0) runs.push_back(e);
    EXPECT_EQ(runs, (Strings{"run:E", "run:D", "run:A", "run:B", "run:C"}));
}

TEST(ActionQueueOrder, NowStartsBeforeAddActionReturns) {
    Recorder r;
    r.Add("A", true);
    r.q.DoActions(nullptr);
    r.Add("B", false, Start::NOW);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A", "start:B", "run:B", "end:B"}));
    EXPECT_EQ(r.q._pActiveCount(), 1);
}

TEST(ActionQueueOrder, NowStartsItselfEvenWhenTheAddedCallbackPutsAnotherFirst) {
    Recorder r;
    int nowId = r.q.AddAction([&r] { r.log.push_back("run:NOW"); },
                              [&r](int id) {
                                  r.names[id] = "NOW";
                                  // N lands in front of the action that is being added. NOW
                                  // therefore has to start by its identity rather than by taking
                                  // the head of the queue, and N stays waiting until DoActions.
                                  r.Add("N", false, Start::NEXT);
                              },
                              false, "now", nullptr, Start::NOW);
    EXPECT_GE(nowId, 0);
    EXPECT_EQ(r.log, (Strings{"start:NOW", "run:NOW", "end:NOW"}));
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"start:NOW", "run:NOW", "end:NOW", "start:N", "run:N", "end:N", "all"}));
}

TEST(ActionQueueRun, SynchronousActionsRunInOneCallThenTheQueueResets) {
    Recorder r;
    EXPECT_EQ(r.q.AddAction(nullptr), -1);
    for (const char* n : {"A", "B"}) r.Add(n);
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A", "end:A", "start:B", "run:B", "end:B", "all"}));
    EXPECT_EQ(r.q._pTotalCount(), 0);
    EXPECT_TRUE(r.q._pIsAllActionsEnded());
}

TEST(ActionQueueRun, AsynchronousCompletionAndSecondReports) {
    Testing::LogCapture cap;
    Recorder r;
    int a = r.Add("A", true);
    r.Add("B");
    r.q.DoActions(1);
    r.q.DoActions(1);  // A is active: nothing more is taken
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A"}));
    r.q.OnActionComplete(a);
    // Under ON_ALL_ENDED the completed A stays listed while B waits, so the second report finds it
    // in the COMPLETE state and logs an error. After the reset further down the id is unknown,
    // which gives a warning instead.
    r.q.OnActionComplete(a);  // still listed, B waits
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ActionQueue:q] Unexpected action state: COMPLETE"));
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A", "end:A", "start:B", "run:B", "end:B", "all"}));

    int c = r.Add("C", true);
    r.q.DoActions(nullptr);
    r.q.OnActionComplete(c);  // the only action: the queue resets
    r.q.OnActionComplete(c);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[ActionQueue:q] Failed to find action " + std::to_string(c)));
    EXPECT_EQ(cap.entries.size(), 2u);
}

TEST(ActionQueueRun, CancelledWaitingActionEndsAtOnceAndIsPassedOverSilently) {
    Recorder r;
    r.Add("A");
    int b = r.Add("B");
    r.q.CancelAction(b);
    EXPECT_EQ(r.log, (Strings{"end:B"}));
    r.q.DoActions(nullptr);
    // Passing over the last, cancelled entry raises nothing: the queue waits for a later end.
    EXPECT_EQ(r.log, (Strings{"end:B", "start:A", "run:A", "end:A"}));
    EXPECT_EQ(r.q._pTotalCount(), 2);
    // Both ended entries are still listed here. C's end is a real completion at the end of the
    // queue, so it raises all and clears the three entries together.
    r.Add("C");
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"end:B", "start:A", "run:A", "end:A", "start:C", "run:C", "end:C", "all"}));
    EXPECT_EQ(r.q._pTotalCount(), 0);
}

// ---------------------------------------------------------------- policies and groups

struct PolicyRow {
    const char* name;
    Policy policy;
    // Runs on a fresh Recorder with the row's policy. expected is the whole log, and totalAfter
    // counts the entries left, ended ones included.
    std::function<void(Recorder&)> script;
    Strings expected;
    int totalAfter;
};

class ActionQueuePolicies : public testing::TestWithParam<PolicyRow> {};

TEST_P(ActionQueuePolicies, EndedActionsAndGroups) {
    Recorder r(GetParam().policy);
    GetParam().script(r);
    EXPECT_EQ(r.log, GetParam().expected);
    EXPECT_EQ(r.q._pTotalCount(), GetParam().totalAfter);
}

// Groups are told apart by address. All three values are equal, so a comparison by value would
// merge them.
const int g1 = 0, g2 = 0, unused = 0;

INSTANTIATE_TEST_SUITE_P(
    Rows, ActionQueuePolicies,
    testing::Values(
        PolicyRow{"AllEndedDropsActionsAndGroups", Policy::ON_ALL_ENDED,
                  [](Recorder& r) {
                      r.Add("A", false, Start::LAST, &g1);
                      r.q.DoActions(nullptr);
                      EXPECT_TRUE(r.q.IsAllActionsEnded(&g1));
                      r.Add("B", false, Start::LAST, &g2);
                      // A's end reset the queue and dropped its group, so this cancel finds
                      // nothing and B remains as the one entry.
                      r.q.CancelActions(&g1);  // the group went with the reset
                  },
                  {"start:A", "run:A", "end:A", "all"}, 1},
        PolicyRow{"OneEndedRemovesEachAtOnceWithoutSkipping", Policy::ON_ONE_ENDED,
                  [](Recorder& r) {
                      // Of four entries, cancelling B leaves 3 and completing A leaves 2. C is
                      // then removed right after its end, in the middle of the run, and D must
                      // still be taken next.
                      int a = r.Add("A", true);
                      int b = r.Add("B");
                      r.Add("C");
                      r.Add("D");
                      r.q.DoActions(1);
                      r.q.CancelAction(b);
                      EXPECT_EQ(r.q._pTotalCount(), 3);
                      r.q.OnActionComplete(a);
                      EXPECT_EQ(r.q._pTotalCount(), 2);
                      r.q.DoActions(nullptr);
                  },
                  {"start:A", "run:A", "end:B", "end:A", "start:C", "run:C", "end:C", "start:D", "run:D", "end:D",
                   "all"},
                  0},
        PolicyRow{"OneEndedAfterAHandlerResetTheQueue", Policy::ON_ONE_ENDED,
                  [](Recorder& r) {
                      bool done = false;
                      // The handler empties the queue and adds B while A's end event is still
                      // being raised. When it returns, A is already gone, and the removal that
                      // follows an end must not take B instead. done keeps B's own end from
                      // starting this again.
                      r.q._pOnActionEnded.Add([&r, &done](int) {
                          if (done) return;
                          done = true;
                          r.q.Reset();
                          r.Add("B");
                      });
                      r.Add("A");
                      r.q.DoActions(nullptr);
                  },
                  {"start:A", "run:A", "end:A", "start:B", "run:B", "end:B", "all"}, 0},
        PolicyRow{"UnmanagedKeepsEverythingUntilReset", Policy::UNMANAGED,
                  [](Recorder& r) {
                      r.Add("A");
                      r.Add("B");
                      r.q.DoActions(nullptr);
                      EXPECT_EQ(r.q._pTotalCount(), 2);
                      EXPECT_TRUE(r.q._pIsAllActionsEnded());
                      r.q.Reset();
                      r.log.push_back("reset");
                  },
                  {"start:A", "run:A", "end:A", "start:B", "run:B", "end:B", "all", "reset"}, 0},
        PolicyRow{"GroupsCancelTogether", Policy::ON_ALL_ENDED,
                  [](Recorder& r) {
                      r.Add("A", false, Start::LAST, &g1);
                      r.Add("C", true, Start::LAST, &g1);
                      r.Add("B", false, Start::LAST, &g2);
                      EXPECT_FALSE(r.q.IsAllActionsEnded(&g1));
                      // A group with no actions counts as ended, and cancelling it changes
                      // nothing. With null the question covers grouped actions too: B in g2 is
                      // still waiting, so the answer is false.
                      EXPECT_TRUE(r.q.IsAllActionsEnded(&unused));
                      r.q.CancelActions(&unused);
                      r.q.CancelActions(&g1);
                      EXPECT_TRUE(r.q.IsAllActionsEnded(&g1));
                      EXPECT_FALSE(r.q.IsAllActionsEnded(&g2));
                      EXPECT_FALSE(r.q.IsAllActionsEnded(nullptr));
                      r.q.DoActions(nullptr);
                  },
                  {"end:A", "end:C", "start:B", "run:B", "end:B", "all"}, 0}),
    [](const testing::TestParamInfo<PolicyRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- budgets

TEST(ActionQueueBudgets, CountTimeAndPredicate) {
    Recorder r;
    r.Add("A", true);
    int b = r.Add("B");
    for (const char* n : {"C", "D", "E"}) r.Add(n);

    r.q.DoActions(1);
    r.q.DoActions(1);
    EXPECT_EQ(r.q._pActiveCount(), 1);
    EXPECT_EQ(r.q._pTotalCount(), 5);
    r.q.CancelAction(b);
    r.log.clear();
    r.q.DoActions(3);  // A counts as active; the cancelled B costs one of the two
    EXPECT_EQ(r.log, (Strings{"start:C", "run:C", "end:C"}));

    // The clock moves one second per read, which makes time budgets repeatable. A budget of 0 is
    // over by the first check, so the log keeps its three entries.
    double now = 10.0;
    auto clock = [&now] { return now += 1.0; };
    r.q.DoActions(0.0, clock);
    EXPECT_EQ(r.log.size(), 3u);

    int questions = 0;
    // The predicate is asked before a step: the first answer lets D run, the second stops the
    // call, hence two questions for one action.
    r.q.DoActions([&questions] { return ++questions <= 1; });
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(r.log.back(), "end:D");

    // F gives the queue something to leave behind: without it, stopping after E could also mean
    // that nothing was left.
    r.Add("F");
    r.log.clear();
    r.q.DoActions(1.5, clock);  // one second passes on every read: one step fits
    EXPECT_EQ(r.log, (Strings{"start:E", "run:E", "end:E"}));
}

// ---------------------------------------------------------------- callbacks that change their own queue

TEST(ActionQueueReentry, HandlerThatAddsInAllEndedKeepsItsAction) {
    Recorder r;
    bool added = false;
    r.q._pOnAllActionsEnded.Add([&] {
        // B must survive the clearing that goes with the all-ended event and run within the same
        // DoActions call. added stops B's own all event from adding yet another action.
        if (!added) r.Add("B");
        added = true;
    });
    r.Add("A");
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A", "end:A", "all", "start:B", "run:B", "end:B", "all"}));
    EXPECT_EQ(r.q._pTotalCount(), 0);
}

TEST(ActionQueueReentry, SynchronousActionThatCancelsItselfEndsOnce) {
    Recorder r;
    int a = -1;
    // a is captured by reference because the id is known only after Add returns; the body runs
    // later, in DoActions, when a is set. The cancel and the normal end after the body must
    // together give one end event.
    a = r.Add("A", false, Start::LAST, nullptr, [&] { r.q.CancelAction(a); });
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A", "end:A", "all"}));
    EXPECT_EQ(r.q._pActiveCount(), 0);
}

TEST(ActionQueueReentry, SynchronousActionThatResetsTheQueueLeavesItUsable) {
    Recorder r;
    // The reset drops A while its body runs, so A gets no end event, B is discarded unstarted and
    // the active count must return to 0.
    r.Add("A", false, Start::LAST, nullptr, [&] { r.q.Reset(); });
    r.Add("B");
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A"}));
    EXPECT_EQ(r.q._pActiveCount(), 0);
    EXPECT_EQ(r.q._pTotalCount(), 0);
    r.Add("C");
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A", "start:C", "run:C", "end:C", "all"}));
}

TEST(ActionQueueReentry, AsynchronousActionCompletedInsideItsOwnCallback) {
    Recorder r;
    int a = -1;
    // The completion arrives while the start of A is still in progress. It must end A once, with
    // nothing left active when the body returns.
    a = r.Add("A", true, Start::LAST, nullptr, [&] { r.q.OnActionComplete(a); });
    r.q.DoActions(nullptr);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A", "end:A", "all"}));
    EXPECT_EQ(r.q._pActiveCount(), 0);
    EXPECT_EQ(r.q._pTotalCount(), 0);
}

TEST(ActionQueueReentry, CancellingAnEndedActionDoesNothing) {
    Recorder r(Policy::UNMANAGED);
    int a = r.Add("A");
    r.q.DoActions(nullptr);
    r.q.CancelAction(a);
    r.q.CancelAction(12345);
    EXPECT_EQ(r.log, (Strings{"start:A", "run:A", "end:A", "all"}));
    EXPECT_TRUE(r.q.IsAllActionsEnded(nullptr));
}

// ---------------------------------------------------------------- ids and auto events

TEST(ActionIds, OneGeneratorForEveryQueue) {
    VeltoEngine::SimpleIntegerIdGenerator gen;
    EXPECT_EQ(gen._pNew(), 0);
    EXPECT_EQ(gen._pNew(), 1);
    gen.Reset();
    EXPECT_EQ(gen._pNew(), 0);

    ActionQueue q1, q2("other");
    auto noop = [] {};
    EXPECT_EQ(q1.AddAction(noop), 0);
    EXPECT_EQ(q2.AddAction(noop), 1);
    // Both queues draw from one sequence, and resetting q1 does not rewind it: after 0 and 1 the
    // next id is 2, so an old id cannot match a new action.
    q1.Reset();
    EXPECT_EQ(q1.AddAction(noop), 2);  // never reused
}

TEST(AutoEventTest, PermanentEveryTimeOneShotOnce) {
    Strings log;
    VeltoEngine::AutoEvent<int, std::string> ev;
    ev._pOnEvent.Add([&](int n, std::string s) {
        log.push_back("p" + std::to_string(n) + s);
        // Permanent handlers run before one-shot ones, so a one-shot added here still fires in the
        // same event: late1 follows once1. One added by a running one-shot waits for the next
        // event, hence next2.
        if (n == 1) ev._pOnNextEvent.Add([&](int m, std::string) { log.push_back("late" + std::to_string(m)); });
    });
    ev._pOnNextEvent.Add([&](int n, std::string) {
        log.push_back("once" + std::to_string(n));
        ev._pOnNextEvent.Add([&](int m, std::string) { log.push_back("next" + std::to_string(m)); });
    });
    ev.OnEvent(1, "a");
    ev.OnEvent(2, "b");
    EXPECT_EQ(log, (Strings{"p1a", "once1", "late1", "p2b", "next2"}));

    VeltoEngine::AutoEvent<> plain;
    int calls = 0;
    plain._pOnNextEvent.Add([&] { ++calls; });
    plain.OnEvent();
    plain.OnEvent();
    EXPECT_EQ(calls, 1);
}

}  // namespace

/*
 * Tests a job manager pass by pass, then a begin/end counter. Jobs are registered, enabled and
 * given dependencies; Update walks them in order, starts those whose dependencies have finished,
 * polls the running ones and raises events, which the fixture logs with | closing a pass. Expected
 * logs thus fix the order within a pass as well as across passes. A randomised test checks the
 * dependency and all-finished rules on generated graphs, and table rows check when the counter
 * calls its begin, one-shot and end callbacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/seams/JobCounter.h"
#include "core/seams/JobManager.h"
#include "support/LogCapture.h"

using Platform::LogLevel;
using State = JobManager::EJobState;
using Strings = std::vector<std::string>;

namespace {

struct FakeJob : JobManager::IJob {
    FakeJob(std::string n, Strings* l, int toFinish) : name(std::move(n)), log(l), updatesToFinish(toFinish) {}
    std::string name;
    Strings* log;
    int updatesToFinish;
    int startFailures = 0;
    int updates = 0;
    std::function<void()> onStart;

    std::string _pName() const override { return name; }
    bool Start() override {
        // onStart runs before the failure check, so a hook can change the manager while it is
        // inside Start, whatever Start then returns.
        if (onStart) onStart();
        if (startFailures > 0) {
            --startFailures;
            return false;
        }
        return true;
    }
    void Update() override {
        if (log) log->push_back("update:" + name);
        ++updates;
    }
    bool _pIsFinished() const override { return updates >= updatesToFinish; }
};

struct Owner : JobManager::IOwner {
    bool canStart = true;
    std::string _pName() const override { return "owner"; }
    bool _pCanStartJobs() const override { return canStart; }
};

class JobManagerPass : public testing::Test {
protected:
    void SetUp() override {
        manager._pOnJobStarting().Add([this](JobManager::IJob* j) { log.push_back("starting:" + j->_pName()); });
        manager._pOnJobStarted().Add([this](JobManager::IJob* j) { log.push_back("started:" + j->_pName()); });
        manager._pOnJobFinished().Add([this](JobManager::IJob* j) { log.push_back("finished:" + j->_pName()); });
        manager._pOnAllJobsFinished().Add([this] { log.push_back("all"); });
    }
    FakeJob& Job(const std::string& name, int updatesToFinish = 1) {
        // Growing a deque at its end leaves existing elements in place, so the references given to
        // tests and the pointers held by the manager stay valid. A vector could move the jobs.
        return jobs.emplace_back(name, &log, updatesToFinish);
    }
    void Pass() {
        manager.Update();
        log.push_back("|");
    }
    State StateOf(FakeJob& j) { return manager.FindJobData(&j)->_state; }

    Strings log;
    // owner is declared before manager, which takes its address, so it is built first and outlives
    // it.
    Owner owner;
    JobManager manager{&owner};
    std::deque<FakeJob> jobs;
};

TEST_F(JobManagerPass, DependentJobStartsInThePassAfterItsDependenciesFinished) {
    Pass();
    EXPECT_TRUE(manager._pHasAllJobsFinished());
    auto &a = Job("A"), &b = Job("B", 2), &c = Job("C");
    manager.RegisterJob(&a, true);
    manager.RegisterJob(&b, true);
    manager.RegisterJob(&c, true);
    manager.AddDependency(&c, &a);
    manager.AddDependency(&c, &b);
    // The walk follows registration order. A needs one update and finishes in the first pass, B in
    // the second; C comes after B, so it sees both finished and starts in that same second pass.
    // The third pass must not repeat all.
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(log, (Strings{"|",
                            "starting:A", "started:A", "update:A", "finished:A",
                            "starting:B", "started:B", "update:B", "|",
                            "update:B", "finished:B", "starting:C", "started:C", "update:C", "finished:C", "all", "|",
                            "|"}));
}

TEST_F(JobManagerPass, StartThatReturnsFalseIsAskedAgainEveryPass) {
    auto& a = Job("A");
    a.startFailures = 2;
    manager.RegisterJob(&a, true);
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(log, (Strings{"starting:A", "|", "starting:A", "|",
                            "starting:A", "started:A", "update:A", "finished:A", "all", "|"}));
}

TEST_F(JobManagerPass, OwnerHoldingStartsStillPollsRunningJobs) {
    auto &a = Job("A", 3), &b = Job("B");
    manager.RegisterJob(&a, true);
    Pass();
    owner.canStart = false;
    // A goes on from 1 to 3 updates while starts are held. Its end raises no all, because B is
    // enabled and still waiting.
    manager.RegisterJob(&b, true);
    Pass();
    Pass();
    EXPECT_FALSE(manager._pHasAllJobsFinished());
    owner.canStart = true;
    Pass();
    EXPECT_EQ(log, (Strings{"starting:A", "started:A", "update:A", "|", "update:A", "|", "update:A", "finished:A", "|",
                            "starting:B", "started:B", "update:B", "finished:B", "all", "|"}));
}

TEST_F(JobManagerPass, NeverEnabledDependencyBlocksUntilEnabled) {
    auto &a = Job("A"), &d = Job("D");
    manager.RegisterJob(&a, true);
    // AddDependency also makes D known to the manager, in the NULL_ state and behind A. When D
    // finishes in the third pass A has already been visited, so A starts one pass later.
    manager.AddDependency(&a, &d);
    ASSERT_NE(manager.FindJobData(&d), nullptr);
    EXPECT_EQ(StateOf(d), State::NULL_);
    Pass();
    Pass();
    EXPECT_FALSE(manager._pHasAllJobsFinished());
    manager.EnableJob(&d);
    Pass();
    Pass();
    EXPECT_EQ(log, (Strings{"|", "|", "starting:D", "started:D", "update:D", "finished:D", "|",
                            "starting:A", "started:A", "update:A", "finished:A", "all", "|"}));
}

TEST_F(JobManagerPass, DependencyAddedAfterStartMakesTheJobWaitToFinish) {
    auto &a = Job("A", 2), &d = Job("D");
    d.startFailures = 1;
    manager.RegisterJob(&a, true);
    Pass();
    manager.RegisterJob(&d, true);
    // A, first in the walk, has its second update in the next pass but D is unfinished, so it
    // waits. D fails one start and finishes in the third pass, after A's turn; A therefore
    // finishes in the fourth.
    manager.AddDependency(&a, &d);
    Pass();
    EXPECT_EQ(StateOf(a), State::WAITING_TO_FINISH);
    Pass();
    Pass();
    EXPECT_EQ(a.updates, 2);  // never polled while it waits
    EXPECT_EQ(log, (Strings{"starting:A", "started:A", "update:A", "|", "update:A", "starting:D", "|",
                            "starting:D", "started:D", "update:D", "finished:D", "|", "finished:A", "all", "|"}));
}

// The walk goes by position: a job unregistered during a pass must not shift the next one out of it.
TEST_F(JobManagerPass, JobThatUnregistersItselfOnStartSkipsNoOther) {
    auto &x = Job("X"), &y = Job("Y", 2), &z = Job("Z");
    // X returns true from Start but is no longer registered, so it gets neither a started event
    // nor an update. Y and Z must still have their turn in the same pass.
    x.onStart = [this, &x] { manager.UnregisterJob(&x); };
    for (FakeJob* j : {&x, &y, &z}) manager.RegisterJob(j, true);
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(log, (Strings{"starting:X", "starting:Y", "started:Y", "update:Y",
                            "starting:Z", "started:Z", "update:Z", "finished:Z", "|",
                            "update:Y", "finished:Y", "all", "|", "|"}));
    EXPECT_EQ(manager.FindJobData(&x), nullptr);
}

TEST_F(JobManagerPass, JobThatUnregistersTheNextOneSkipsNoOther) {
    auto &x = Job("X"), &y = Job("Y"), &z = Job("Z", 2);
    x.onStart = [this, &y] { manager.UnregisterJob(&y); };
    for (FakeJob* j : {&x, &y, &z}) manager.RegisterJob(j, true);
    Pass();
    Pass();
    EXPECT_EQ(log, (Strings{"starting:X", "started:X", "update:X", "finished:X",
                            "starting:Z", "started:Z", "update:Z", "|", "update:Z", "finished:Z", "all", "|"}));
    EXPECT_EQ(y.updates, 0);
}

TEST_F(JobManagerPass, EnabledThenUnregisteredBeforeAnyPassEndsAtTheNextPass) {
    auto& a = Job("A");
    manager.RegisterJob(&a, true);
    manager.UnregisterJob(&a);
    // Removing the last enabled job does not itself raise all; the manager stays unfinished until
    // a pass does so, once.
    EXPECT_FALSE(manager._pHasAllJobsFinished());
    Pass();
    Pass();
    EXPECT_EQ(log, (Strings{"all", "|", "|"}));
}

TEST_F(JobManagerPass, DependencyCycleIsRefusedAndTheJobsStillRun) {
    Testing::LogCapture cap;
    auto &a = Job("A"), &b = Job("B"), &c = Job("C");
    for (FakeJob* j : {&a, &b, &c}) manager.RegisterJob(j, true);
    manager.AddDependency(&b, &a);
    manager.AddDependency(&c, &b);
    // B waits for A and C for B, so A waiting for C would close a circle in which nothing could
    // start. The refused edge is not stored, and neither is A waiting for itself.
    manager.AddDependency(&a, &c);
    manager.AddDependency(&a, &a);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error,
                             "[JobManager] AddDependency: A can not wait for C, which already waits for it; "
                             "the dependency is refused"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error,
                             "[JobManager] AddDependency: A can not wait for A, which already waits for it; "
                             "the dependency is refused"));
    EXPECT_TRUE(manager.FindJobData(&a)->_dependencies.empty());
    Pass();
    EXPECT_EQ(log, (Strings{"starting:A", "started:A", "update:A", "finished:A", "starting:B", "started:B", "update:B",
                            "finished:B", "starting:C", "started:C", "update:C", "finished:C", "all", "|"}));
}

// Random dependency graphs in waves of new jobs: no job starts or finishes before its
// dependencies have finished, and the all-finished event comes once per wave, after its last job.
TEST(JobManagerProperty, RandomGraphsRespectDependenciesAndSignalOncePerRise) {
    // Fixed seeds make a failing graph repeatable with the same standard library; the
    // distributions and the shuffle may give other results in another one.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

        Owner owner;
        JobManager manager(chance(0.5) ? &owner : nullptr);
        std::deque<FakeJob> jobs;
        std::vector<std::vector<FakeJob*>> deps;
        std::set<const JobManager::IJob*> finished;
        int allEvents = 0;
        bool ordered = true;
        auto depsDone = [&](JobManager::IJob* j) {
            for (std::size_t i = 0; i < jobs.size(); ++i)
                if (&jobs[i] == j)
                    for (FakeJob* d : deps[i])
                        if (!finished.count(d)) return false;
            return true;
        };
        manager._pOnJobStarted().Add([&](JobManager::IJob* j) { ordered = ordered && depsDone(j); });
        manager._pOnJobFinished().Add([&](JobManager::IJob* j) {
            ordered = ordered && depsDone(j);
            finished.insert(j);
        });
        manager._pOnAllJobsFinished().Add([&] {
            ++allEvents;
            // Checks the event at the moment it is raised: one that comes before the wave's last
            // job has finished finds finished smaller than jobs.
            ordered = ordered && finished.size() == jobs.size();
        });

        const int waves = pick(1, 3);
        for (int wave = 0; wave < waves; ++wave) {
            const std::size_t first = jobs.size();
            const int n = pick(1, 8);
            for (int i = 0; i < n; ++i) {
                FakeJob& j = jobs.emplace_back("J" + std::to_string(jobs.size()), nullptr, pick(1, 3));
                j.startFailures = pick(0, 2);
                deps.emplace_back();
                // A new job depends on earlier ones alone, which rules out cycles: the third job
                // may pick indexes 0 and 1. Jobs finished in previous waves can be picked too and
                // must count as done.
                for (std::size_t d = 0; d + 1 < jobs.size(); ++d)
                    if (chance(0.3)) deps.back().push_back(&jobs[d]);
            }
            std::vector<std::size_t> order;
            for (std::size_t i = first; i < jobs.size(); ++i) order.push_back(i);
            // Shuffling separates registration order from dependency order, so a job can be
            // visited before the ones it waits for.
            std::shuffle(order.begin(), order.end(), rng);
            std::vector<FakeJob*> disabled;
            for (std::size_t i : order) {
                const bool enable = chance(0.8);
                manager.RegisterJob(&jobs[i], enable);
                if (!enable) disabled.push_back(&jobs[i]);
            }
            for (std::size_t i : order)
                for (FakeJob* d : deps[i]) manager.AddDependency(&jobs[i], d);

            int passes = 0;
            // A wave ends when all jobs have finished and none is still disabled. The limit of 500
            // passes turns a stalled graph into a failed assertion instead of an endless loop.
            while ((finished.size() < jobs.size() || !disabled.empty()) && passes < 500) {
                owner.canStart = chance(0.7);
                if (!disabled.empty() && chance(0.3)) {
                    manager.EnableJob(disabled.back());
                    disabled.pop_back();
                }
                manager.Update();
                ++passes;
            }
            ASSERT_EQ(finished.size(), jobs.size());
            // Two idle passes give a repeated all event the chance to show: the total must be 1
            // after the first wave, 2 after the second.
            manager.Update();
            manager.Update();
            EXPECT_EQ(allEvents, wave + 1);
        }
        EXPECT_TRUE(ordered);
    }
}

// ---------------------------------------------------------------- JobCounter

using VeltoEngine::JobCounter;

struct CounterRow {
    const char* name;
    // `onBegin` runs inside the counter's begin callback.
    std::function<void(JobCounter&, Strings&, std::function<void()>& onBegin)> script;
    Strings expected;
    bool hasJobsAfter;
};

class JobCounterRows : public testing::TestWithParam<CounterRow> {};

TEST_P(JobCounterRows, CallsBeginAndEndAtTheEdgesOfTheCount) {
    Strings log;
    std::function<void()> onBegin;
    JobCounter counter(
        [&] {
            log.push_back("begin");
            if (onBegin) onBegin();
        },
        [&log] { log.push_back("end"); });
    GetParam().script(counter, log, onBegin);
    EXPECT_EQ(log, GetParam().expected);
    EXPECT_EQ(counter._pHasJobs(), GetParam().hasJobsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JobCounterRows,
    testing::Values(
        CounterRow{"EndAtZeroDoesNothing", [](JobCounter& c, Strings&, auto&) { c.EndJob(); }, {}, false},
        CounterRow{"OneShotsInOrderThenPermanentOnce",
                   [](JobCounter& c, Strings& log, auto&) {
                       for (const char* s : {"s1", "s2", "s3"}) c.BeginJob([&log, s] { log.push_back(s); });
                       // The count rises to 3 with one begin call, and its return to 0 runs the
                       // one-shots in order and then end. The fourth EndJob finds 0 and is
                       // ignored; the new BeginJob leaves 0 again, so begin runs a second time.
                       for (int i = 0; i < 3; ++i) c.EndJob();
                       c.EndJob();
                       c.BeginJob();
                   },
                   {"begin", "s1", "s2", "s3", "end", "begin"},
                   true},
        CounterRow{"OneShotThatBeginsAJobWaitsForTheNextReturnToZero",
                   [](JobCounter& c, Strings& log, auto&) {
                       c.BeginJob([&c, &log] {
                           log.push_back("s1");
                           EXPECT_FALSE(c._pHasJobs());
                           // s1 runs when the count is already 0, so this job is a new begin, and
                           // s2 waits for the next return to 0. The end call for the first return
                           // still follows, though the counter is busy again.
                           c.BeginJob([&log] { log.push_back("s2"); });
                       });
                       c.EndJob();
                       log.push_back(c._pHasJobs() ? "busy" : "idle");
                       c.EndJob();
                   },
                   {"begin", "s1", "begin", "end", "busy", "s2", "end"},
                   false},
        CounterRow{"BeginCallbackThatBeginsAJobRunsOnce",
                   [](JobCounter& c, Strings& log, std::function<void()>& onBegin) {
                       // The nested BeginJob does not call begin again, so the log has one begin
                       // for two jobs. inner is stored before outer, as the order of the log
                       // shows, and two EndJob calls are needed to reach 0.
                       onBegin = [&c, &log] { c.BeginJob([&log] { log.push_back("inner"); }); };
                       c.BeginJob([&log] { log.push_back("outer"); });
                       c.EndJob();
                       log.push_back(c._pHasJobs() ? "busy" : "idle");
                       c.EndJob();
                   },
                   {"begin", "busy", "inner", "outer", "end"},
                   false}),
    [](const testing::TestParamInfo<CounterRow>& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Drives the start-up job queue one frame at a time and checks when jobs start, in what order, and
 * when the facade reports that it has finished. TestJob stands in for real work: its mode decides
 * what a start does, and it logs the frame number and its name to a trace shared with the fixture.
 * Most queue tests build the facade inactive, add jobs below it, call Go() to activate the tree
 * and then step the runtime. Proxy tests reuse that fixture with targets that are not jobs
 * themselves. The last tests cover small start-up components and the first scene of the build.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/seams/InitialisationState.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/device/Device.h"
#include "startup/InitialisationFacade.h"
#include "startup/InitialisationObject.h"
#include "startup/InitialisationProxy.h"
#include "startup/RunFromMain.h"
#include "startup/SetScreenSleepTimeout.h"
#include "startup/WebGLBootParams.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::SceneObject;
using Testing::RT;
using Strings = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A job whose start either finishes it, begins it, or leaves it waiting a number of times.
class TestJob : public InitialisationObject {
public:
    // Begin leaves the job in INITIALISING for good unless a test calls Finish(), which makes it
    // useful as a job that blocks others.
    enum class Mode { FinishInStart, Begin, WaitThenFinish };
    Mode mode = Mode::FinishInStart;
    int waits = 0;  // starts refused before it finishes, for WaitThenFinish
    int starts = 0;
    std::shared_ptr<Strings> trace;
    std::function<void()> onStart;

    void Finish() { _currentState = InitialisationState::FINISHED; }
    InitialisationState State() const { return _pInitialisationState(); }

protected:
    void startInitialising() override {
        // Counted before the mode is looked at, so a refused start counts too.
        ++starts;
        // Entries read "<frame>:<name>", so "2:1.1 C" means that job "1.1 C" was started in frame
        // 2.
        if (trace) trace->push_back(std::to_string(Platform::Time::FrameCount()) + ":" + _pName());
        // Runs while this job is still unfinished, so anything the callback creates appears in the
        // middle of the job manager's pass.
        if (onStart) onStart();
        switch (mode) {
            case Mode::FinishInStart: _currentState = InitialisationState::FINISHED; break;
            case Mode::Begin: _currentState = InitialisationState::INITIALISING; break;
            case Mode::WaitThenFinish:
                // Tests the value before the decrement: with waits = 3, the starts see 3, 2, 1 and
                // then 0, so the fourth one finishes. A refused start leaves the state untouched,
                // and the job is offered again.
                if (waits-- <= 0) _currentState = InitialisationState::FINISHED;
                break;
        }
    }
};

// Builds the facade's object inactive so fields are set before any creation hook runs.
class StartupQueue : public testing::Test {
protected:
    // Leaves the object inactive; nothing is queued until Go(). Tests add their children in
    // between.
    void MakeFacade(bool orderByNumberPrefix) {
        root = SceneObject::Create("Facade");
        root->SetActive(false);
        facade = root->AddComponent<InitialisationFacade>();
        facade->_orderByNumberPrefix = orderByNumberPrefix;
    }
    // The parent is set before the component is added, so under an inactive root the job's
    // creation hook waits for Go(). Under an active one, or without a parent, mode and trace are
    // filled in after the component exists, which is early enough because they are first read when
    // the job starts.
    TestJob* Job(const std::string& name, TestJob::Mode mode = TestJob::Mode::FinishInStart,
                 Platform::Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        if (parent) o->GetTransform()->SetParent(parent);
        auto* job = o->AddComponent<TestJob>();
        job->mode = mode;
        job->trace = trace;
        return job;
    }
    TestJob* Child(const std::string& name, TestJob::Mode mode = TestJob::Mode::FinishInStart) {
        return Job(name, mode, root->GetTransform());
    }
    void Go() { root->SetActive(true); }
    Strings QueueNames() const {
        Strings out;
        for (InitialisationObject* o : facade->_pQueue()) out.push_back(o->_pName());
        return out;
    }

    SceneObject* root = nullptr;
    InitialisationFacade* facade = nullptr;
    // Each job holds its own share of the trace, so a job that outlives the fixture can still
    // write to it.
    std::shared_ptr<Strings> trace = std::make_shared<Strings>();
};

TEST_F(StartupQueue, NumberPrefixesOrderTheQueueAndChainTheNumberedJobs) {
    MakeFacade(true);
    TestJob* a = Child("10 A");
    TestJob* b = Child("2 B");
    TestJob* c = Child("1.1 C");
    TestJob* d = Child("1 D");
    TestJob* sound = Child("Sound");
    Go();
    // Numbers compare by value, part by part: 2 comes before 10, where plain text order would put
    // "10 A" first, and 1 comes before 1.1. A name without a number goes ahead of them all.
    EXPECT_EQ(QueueNames(), (Strings{"Sound", "1 D", "1.1 C", "2 B", "10 A"}));
    using Deps = std::vector<Platform::Ref<InitialisationObject>>;
    // Each numbered job depends on the one just before it in the sorted queue. The lowest number
    // has nothing to wait for, and unnumbered jobs stay outside the chain.
    EXPECT_EQ(c->_initDepends, (Deps{d}));
    EXPECT_EQ(b->_initDepends, (Deps{c}));
    EXPECT_EQ(a->_initDepends, (Deps{b}));
    EXPECT_TRUE(d->_initDepends.empty());
    EXPECT_TRUE(sound->_initDepends.empty());

    // The facade's first frame hands the whole chain to the job manager: one link a frame.
    RT().StepFrames(4, kFrame);
    // "Sound" heads the queue, yet "1 D" is started before it in frame 1: queue order and start
    // order within a frame are separate things. What the numbers guarantee is the chain, here one
    // job in each of frames 1 to 4.
    EXPECT_EQ(*trace, (Strings{"1:1 D", "1:Sound", "2:1.1 C", "3:2 B", "4:10 A"}));
    EXPECT_TRUE(facade->_pHasFinished());
}

TEST_F(StartupQueue, WithoutOrderingNamesHaveNoEffect) {
    MakeFacade(false);
    for (const char* name : {"10 A", "2 B", "1.1 C", "1 D", "Sound"}) Child(name);
    Go();
    EXPECT_EQ(QueueNames(), (Strings{"10 A", "2 B", "1.1 C", "1 D", "Sound"}));
    RT().Step(kFrame);
    // With no dependencies added, all five jobs start in the first frame, in the order they were
    // created.
    EXPECT_EQ(*trace, (Strings{"1:10 A", "1:2 B", "1:1.1 C", "1:1 D", "1:Sound"}));
}

TEST_F(StartupQueue, EqualKeysKeepTheirQueueOrder) {
    MakeFacade(true);
    for (const char* name : {"3b", "1.0", "3a", "1", "2..1", "2.0.1"}) Child(name);
    Go();
    // Ties are 1.0 with 1, 2..1 with 2.0.1, and 3b with 3a: a trailing zero adds nothing, an empty
    // part counts as zero, and letters after the number are not compared. Within a tie the job
    // created first stays first, so "3b" precedes "3a".
    EXPECT_EQ(QueueNames(), (Strings{"1.0", "1", "2..1", "2.0.1", "3b", "3a"}));
}

TEST_F(StartupQueue, ReorderedDependenciesOfJobsOutsideTheFacadeArriveLate) {
    MakeFacade(true);
    Go();
    // Both jobs use Begin and so never finish here. If the dependency of "2 B" on "1 D" took
    // effect in time, "2 B" could not start at all, yet the trace shows it starting first. The
    // dependency is recorded, but too late to hold the job back.
    TestJob* b = Job("2 B", TestJob::Mode::Begin);
    TestJob* d = Job("1 D", TestJob::Mode::Begin);
    ASSERT_EQ(b->_initDepends.size(), 1u);
    EXPECT_EQ(b->_initDepends[0].Get(), d);
    RT().Step(kFrame);
    EXPECT_EQ(*trace, (Strings{"1:2 B", "1:1 D"}));
}

TEST_F(StartupQueue, JobFinishingInItsStartFiresTheEventThatFrame) {
    MakeFacade(false);
    EXPECT_TRUE(facade->_pHasFinished());  // before initialising: no job manager
    Go();
    EXPECT_TRUE(facade->_pHasFinished());  // no job yet
    TestJob* job = Child("Only");
    // A job counts against the facade as soon as it exists, before any frame has run.
    EXPECT_FALSE(facade->_pHasFinished());
    int fired = 0;
    facade->_pOnFinished().Add([&] { ++fired; });
    RT().Step(kFrame);
    EXPECT_EQ(job->State(), InitialisationState::FINISHED);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(facade->_pHasFinished());
    RT().Step(kFrame);
    // A further frame with nothing new to do must not raise the event again.
    EXPECT_EQ(fired, 1);
}

TEST_F(StartupQueue, WaitingJobIsOfferedTheStartEveryFrame) {
    MakeFacade(false);
    TestJob* job = Child("Slow", TestJob::Mode::WaitThenFinish);
    job->waits = 3;
    Go();
    int fired = 0;
    facade->_pOnFinished().Add([&] { ++fired; });
    // With waits = 3 these three frames use up the refusals; the state stays WAITING_TO_START, and
    // the fourth frame completes the job and raises the event.
    RT().StepFrames(3, kFrame);
    EXPECT_EQ(job->starts, 3);
    EXPECT_EQ(job->State(), InitialisationState::WAITING_TO_START);
    EXPECT_FALSE(facade->_pHasFinished());
    EXPECT_EQ(fired, 0);
    RT().Step(kFrame);
    EXPECT_EQ(job->starts, 4);
    EXPECT_EQ(fired, 1);
}

TEST_F(StartupQueue, DestroyingAJobOthersWaitForReleasesThem) {
    MakeFacade(false);
    TestJob* blocker = Child("Blocker", TestJob::Mode::Begin);
    TestJob* waiter = Child("Waiter");
    // Written straight into the list before Go(), so the dependency is in place before either job
    // can be started.
    waiter->_initDepends.emplace_back(blocker);
    Go();
    RT().StepFrames(2, kFrame);
    EXPECT_EQ(waiter->starts, 0);
    // The blocker never finishes by itself, so its removal is what frees the waiter. It must also
    // stop counting as unfinished work, or the facade would not report that it has finished.
    RT().Destroy(blocker->GetSceneObject(), true);
    RT().Step(kFrame);
    EXPECT_EQ(waiter->State(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pHasFinished());
}

TEST_F(StartupQueue, InactiveChildIsQueuedAndMayBeDestroyedBeforeItsCreation) {
    MakeFacade(false);
    TestJob* sleeper = Child("Sleeper", TestJob::Mode::Begin);
    // Switched off on the object itself, so activating the root in Go() does not wake it.
    sleeper->GetSceneObject()->SetActive(false);
    Go();
    RT().Step(kFrame);
    EXPECT_EQ(sleeper->starts, 1);  // queued by the facade though its own creation hook never ran
    EXPECT_FALSE(facade->_pHasFinished());
    // It gets no destruction hook; the facade must still let go of it.
    RT().Destroy(sleeper->GetSceneObject(), true);
    RT().StepFrames(2, kFrame);
    EXPECT_TRUE(facade->_pHasFinished());
    EXPECT_TRUE(facade->_pQueue().empty());
}

TEST_F(StartupQueue, JobMadeDuringAnotherStartRunsInTheSamePass) {
    MakeFacade(false);
    TestJob* parent = Child("Parent");
    Go();
    TestJob* made = nullptr;
    // The new job has no parent, so it reaches the queue through its own creation and not through
    // the facade's children. It is expected to start in frame 1, right after "Parent", and the
    // facade must not report completion between the two.
    parent->onStart = [&] { made = Job("Made"); };
    RT().Step(kFrame);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(*trace, (Strings{"1:Parent", "1:Made"}));
    EXPECT_TRUE(facade->_pHasFinished());
}

TEST_F(StartupQueue, CallbackAddedDuringTheRaiseWaitsForTheNextSceneJobs) {
    MakeFacade(false);
    Child("First");
    Go();
    Strings calls;
    facade->_pOnFinished().Add([&] {
        calls.push_back("first");
        // Subscribes while the event is being raised. The new callback must not run in that same
        // raise, so after the first frame the list holds "first" alone.
        facade->_pOnFinished().Add([&] { calls.push_back("added"); });
    });
    RT().Step(kFrame);
    EXPECT_EQ(calls, (Strings{"first"}));

    Platform::Scene* second = RT().CreateScene("Second");
    TestJob* later = Job("Later", TestJob::Mode::Begin);
    later->GetSceneObject()->GetTransform()->SetParent(nullptr);
    RT().MoveToScene(later->GetSceneObject(), second);
    EXPECT_FALSE(facade->_pHasFinished());
    // The job begins but does not finish, so no event is due yet; that comes in the frame after
    // Finish().
    RT().Step(kFrame);
    EXPECT_EQ(calls, (Strings{"first"}));
    later->Finish();
    RT().Step(kFrame);
    // "first" is not repeated, which shows that a callback is dropped once it has been called.
    // Code that wants to hear about later jobs has to subscribe again.
    EXPECT_EQ(calls, (Strings{"first", "added"}));
}

TEST_F(StartupQueue, FinishedJobWarnsWhenGivenAnotherDependency) {
    MakeFacade(false);
    TestJob* job = Child("Done");
    TestJob* other = Child("Other");
    Go();
    job->AddInitialisationDependency(other);
    job->AddInitialisationDependency(other);
    // Adding the same dependency twice keeps one entry.
    EXPECT_EQ(job->_initDepends.size(), 1u);
    // Queued again on the facade's first frame, so the new entry holds it back one frame.
    RT().Step(kFrame);
    EXPECT_EQ(job->State(), InitialisationState::WAITING_TO_START);
    RT().Step(kFrame);
    ASSERT_EQ(job->State(), InitialisationState::FINISHED);
    // The capture starts here, after the job has finished, so the expected warning can come from
    // no call but the next one. A null dependency is enough to trigger it, since the job's own
    // state is what matters.
    Testing::LogCapture cap;
    job->AddInitialisationDependency(nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning,
                             "[InitialisationObject] Adding dependency: New dependency will have no effect because "
                             "initialisaion has already finished"));
}

// Proxies.

class Target : public Platform::Component, public InitialisationProxy::ITarget {
public:
    // Starts as FINISHED so that a test can see the proxy put it back to WAITING_TO_START on
    // activation.
    InitialisationState state = InitialisationState::FINISHED;
    int updates = 0;
    int updatesToFinish = 2;
    InitialisationState _pInitialisationState() const override { return state; }
    // The proxy uses this overload to push a state into its target: WAITING_TO_START when it joins
    // the queue and FINISHED when it is destroyed.
    void _pInitialisationState(InitialisationState s) override { state = s; }
    void OnStartInitialising() override { state = InitialisationState::INITIALISING; }
    InitialisationState OnUpdateInitialising() override {
        // With updatesToFinish = 2 the first update still returns INITIALISING and the second
        // returns FINISHED.
        if (++updates >= updatesToFinish) state = InitialisationState::FINISHED;
        return state;
    }
};

class NotATarget : public Platform::Component {};

class StartupProxy : public StartupQueue {
protected:
    // The target script is assigned while the root is inactive, so the proxy's creation hook finds
    // it already set. Passing null for addTarget leaves the proxy without a target.
    InitialisationProxy* Proxy(const std::string& name, Platform::Component* (*addTarget)(SceneObject*)) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform()->SetParent(root->GetTransform());
        auto* proxy = o->AddComponent<InitialisationProxy>();
        if (addTarget) proxy->_targetScript.Reset(addTarget(o));
        return proxy;
    }
};

TEST_F(StartupProxy, ForwardsToItsTargetAndFinishesItWhenDestroyed) {
    MakeFacade(false);
    InitialisationProxy* proxy = Proxy("Proxy", [](SceneObject* o) -> Platform::Component* {
        return o->AddComponent<Target>();
    });
    auto* target = proxy->GetSceneObject()->GetComponent<Target>();
    Go();
    EXPECT_EQ(target->state, InitialisationState::WAITING_TO_START);
    EXPECT_TRUE(InitialisationProxy::IsProxied(target));
    RT().Step(kFrame);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::INITIALISING);
    RT().Step(kFrame);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pHasFinished());

    // Set back to unfinished so that the final FINISHED can come from the proxy's destruction
    // alone. Just the proxy component is destroyed, which leaves the target alive to be read.
    target->state = InitialisationState::INITIALISING;
    RT().Destroy(proxy, true);
    EXPECT_EQ(target->state, InitialisationState::FINISHED);
}

TEST_F(StartupProxy, TargetWithoutTheInterfaceNeverJoins) {
    MakeFacade(false);
    // Capturing begins before Go() because the error is logged on activation.
    Testing::LogCapture cap;
    InitialisationProxy* proxy = Proxy("Wrong", [](SceneObject* o) -> Platform::Component* {
        return o->AddComponent<NotATarget>();
    });
    Go();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[InitialisationProxy] Target script 'Wrong (NotATarget)' does not "
                                              "implement ITarget interface"));
    EXPECT_EQ(proxy->_pTarget(), nullptr);
    RT().Step(kFrame);  // not even the facade's walk over its children takes it
    EXPECT_TRUE(facade->_pQueue().empty());
    EXPECT_TRUE(facade->_pHasFinished());
}

TEST_F(StartupProxy, MissingTargetIsLoggedAndHoldsTheQueue) {
    MakeFacade(false);
    Testing::LogCapture cap;
    InitialisationProxy* proxy = Proxy("Empty", nullptr);
    Go();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[InitialisationProxy] No target script"));
    RT().StepFrames(3, kFrame);
    EXPECT_EQ(proxy->_pInitialisationState(), InitialisationState::WAITING_TO_START);
    // Unlike a target of the wrong type, a missing one leaves the proxy in the queue: it waits for
    // good, and the facade does not finish.
    EXPECT_FALSE(facade->_pHasFinished());
}

// The small start-up components.

TEST(StartupComponents, RunFromMainRecordsThatASceneRan) {
    Testing::LogCapture cap;
    // Asked before the component exists, because creating one changes the answer for good. A
    // negative answer also logs a warning.
    EXPECT_FALSE(VeltoEngine::RunFromMain::_pDidRunFromMain());
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[RunFromMain] Did not run from Main"));
    SceneObject::Create("Main")->AddComponent<VeltoEngine::RunFromMain>();
    cap.Clear();
    EXPECT_TRUE(VeltoEngine::RunFromMain::_pDidRunFromMain());
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
}

TEST(StartupComponents, SleepTimeoutIsSetOnCreation) {
    SceneObject* o = SceneObject::Create("Sleep");
    o->SetActive(false);
    auto* setter = o->AddComponent<SetScreenSleepTimeout>();
    EXPECT_EQ(setter->_sleepTimeout, SetScreenSleepTimeout::SYSTEM_SETTING);
    setter->_sleepTimeout = SetScreenSleepTimeout::NEVER_SLEEP;
    // A value unlike the one expected, so the last check passes only if activation really wrote
    // the setting.
    Platform::Screen::SetSleepTimeout(30);
    o->SetActive(true);
    EXPECT_EQ(Platform::Screen::SleepTimeout(), SetScreenSleepTimeout::NEVER_SLEEP);
}

TEST(StartupComponents, WebBootParamsFinishAtOnceAndStay) {
    auto* boot = SceneObject::Create("Boot")->AddComponent<WebGLBootParams>();
    EXPECT_TRUE(boot->GetSceneObject()->IsKeptAcrossScenes());
    EXPECT_EQ(boot->_editorBootParams, "lang=EN");
    RT().Step(kFrame);
    EXPECT_EQ(boot->_pInitialisationState(), InitialisationState::FINISHED);
    // The test builds no facade of its own; the instance fetched here must already count this job
    // as finished.
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
}

}  // namespace

namespace {

// The game's first scene as the build ships it.
TEST(StartupScene, FirstSceneHoldsTheFacadeWithOrderingOn) {
    // Created before the scene loads, so errors logged during loading are counted.
    Testing::LogCapture cap;
    const std::string first = Platform::SceneManager::SceneNameByBuildIndex(0);
    ASSERT_NE(Platform::SceneManager::LoadScene(first), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    ASSERT_TRUE(InitialisationFacade::_pExists());
    InitialisationFacade* facade = InitialisationFacade::_pInstance();
    EXPECT_TRUE(facade->_orderByNumberPrefix);
    EXPECT_TRUE(facade->GetSceneObject()->IsKeptAcrossScenes());
    // The last job loads the game scene, after its delay frames.
    for (int i = 0; i < 600 && !facade->_pHasFinished(); ++i) RT().Step(kFrame);
    // The loop gives up after 600 frames, ten simulated seconds at kFrame, so a job that never
    // finishes fails here instead of hanging the run.
    EXPECT_TRUE(facade->_pHasFinished());
    EXPECT_NE(RT().FindScene("Game"), nullptr);
}

}  // namespace

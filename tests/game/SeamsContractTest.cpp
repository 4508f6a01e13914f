// What the game relies on from the library's seams: singletons and slots, frame updates, jobs,
// requests and action queues.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/seams/ActionQueue.h"
#include "core/seams/BooleanStateRequests.h"
#include "core/seams/Facades.h"
#include "core/seams/JobCounter.h"
#include "core/seams/UpdateManager.h"
#include "core/seams/VeltoMonoSingleton.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Testing::RT;

namespace Carriages::Contract {

// Shaped like the game's managers: a kept singleton found in the scene or made on demand.
class GameManagerProbe : public VeltoMonoSingleton<GameManagerProbe> {};
// A type of its own, since singleton state is kept for each type. The other probe is destroyed for
// good below, and this one has to be untouched by that.
class LazyManagerProbe : public VeltoMonoSingleton<LazyManagerProbe> {};

// A plain struct with no base class: a facade slot works for a type that knows nothing of it.
struct FacadeProbe {
    int value = 0;
};

namespace {

std::vector<SceneObject*> ObjectsNamed(const std::string& name) {
    std::vector<SceneObject*> out;
    // The lambda returns true after each object, so a match does not stop the walk and duplicates
    // are found too.
    RT().ForEachObject(true, [&](SceneObject* o) {
        if (o->Name() == name) out.push_back(o);
        return true;
    });
    return out;
}

// The new scene is made active before the old one is unloaded, so there is an active scene
// throughout. The old scene is fetched first, because ActiveScene gives the new one afterwards.
// Objects that are not kept across scenes go with the old one.
void ChangeScene() {
    Platform::Scene* old = RT().ActiveScene();
    RT().SetActiveScene(RT().CreateScene("Next"));
    RT().UnloadScene(old);
}

TEST(GameSingletons, FoundInTheSceneOrMadeUnderTheFullTypeNameThenGoneForGoodOnceDestroyed) {
    auto* placed = SceneObject::Create("GameManager")->AddComponent<GameManagerProbe>();
    // An instance already in the scene is taken over, and no second one is made.
    EXPECT_EQ(GameManagerProbe::_pInstance(), placed);
    EXPECT_TRUE(placed->GetSceneObject()->IsKeptAcrossScenes());

    // Asking _pExists makes nothing, whereas _pInstance creates a missing singleton, so this check
    // has to come first.
    ASSERT_FALSE(LazyManagerProbe::_pExists());
    LazyManagerProbe* made = LazyManagerProbe::_pInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject()->Name(), "Carriages::Contract::LazyManagerProbe");
    EXPECT_TRUE(made->GetSceneObject()->IsKeptAcrossScenes());

    // The game's singletons do not allow being destroyed: afterwards the type reads as none.
    RT().Destroy(placed->GetSceneObject(), true);
    // After the destruction _pInstance makes no replacement, unlike the first access above. Code
    // that may run late, such as during a shutdown, has to expect null here.
    EXPECT_EQ(GameManagerProbe::_pInstance(), nullptr);
    EXPECT_FALSE(GameManagerProbe::_pExists());
    // Even a new component placed in the scene does not bring the type back.
    SceneObject::Create("Late")->AddComponent<GameManagerProbe>();
    EXPECT_EQ(GameManagerProbe::_pInstance(), nullptr);
}

// The slot holds a plain pointer and does not own the object. It starts as null, which a reader
// has to expect until something registers.
TEST(GameSingletons, FacadeSlotHoldsTheRegisteredInstance) {
    FacadeProbe probe{7};
    EXPECT_EQ(Facades<FacadeProbe>::Instance(), nullptr);
    Facades<FacadeProbe>::Register(&probe);
    ASSERT_EQ(Facades<FacadeProbe>::Instance(), &probe);
    EXPECT_EQ(Facades<FacadeProbe>::Instance()->value, 7);
    // The probe is a local, so the slot is emptied before it goes; otherwise it would point at a
    // dead object in later tests.
    Facades<FacadeProbe>::Register(nullptr);
}

TEST(GameFrameUpdates, PassRunsOverASnapshotAndTheHostIsMadeAgainAfterASceneChange) {
    std::vector<std::string> log;
    // Declared ahead of first, which captures it by reference. Handlers are kept in variables so
    // that the same one can be handed to RemoveUpdate.
    UpdateManager::UpdateHandler::OnUpdate late = [&](float) { log.push_back("late"); };
    UpdateManager::UpdateHandler::OnUpdate first = [&](float dt) {
        // The time step is checked through the log text: a step of zero or less would write
        // "first:no-dt" and fail the comparison.
        log.push_back(dt > 0 ? "first" : "first:no-dt");
        // Added during a pass: runs from the next pass on.
        UpdateManager::AddUpdate(late);
    };
    UpdateManager::AddUpdate(first);
    RT().Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // Has to go before the next pass, as it would log again and add late once more.
    UpdateManager::RemoveUpdate(first);
    log.clear();
    RT().Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));

    // The host dies with its scene and its registrations with it.
    ChangeScene();
    log.clear();
    RT().Step(0.016);
    // The registration of late was not carried over, so a handler needed in the new scene has to
    // be added again.
    EXPECT_TRUE(log.empty());
    // A step alone does not bring the host back; the next AddUpdate does.
    EXPECT_TRUE(ObjectsNamed("UpdateHandler").empty());
    UpdateManager::AddUpdate([&](float) { log.push_back("again"); });
    ASSERT_EQ(ObjectsNamed("UpdateHandler").size(), 1u);
    // The new host lives in the active scene, so it will go with that scene in turn.
    EXPECT_EQ(ObjectsNamed("UpdateHandler")[0]->GetScene(), RT().ActiveScene());
    RT().Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"again"}));
}

// A game behaviour that registers its update bound to itself.
class UpdatingBehaviour : public Platform::Component {
public:
    // Shared, so the count can still be read once the behaviour itself is gone.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    void Register() {
        // Bound ties the callback to this object, which lets the manager skip it after the
        // object's end. The lambda holds the counter and not the object.
        UpdateManager::AddUpdate(Platform::Callback<void(float)>::Bound(this, 1, [c = calls](float) { ++*c; }));
    }
};

TEST(GameFrameUpdates, ADestroyedObjectsCallbackIsNeverCalled) {
    auto* b = SceneObject::Create("Behaviour")->AddComponent<UpdatingBehaviour>();
    b->Register();
    // Copied out before the destruction, because b cannot be used afterwards.
    std::shared_ptr<int> calls = b->calls;
    RT().Step(0.016);
    EXPECT_EQ(*calls, 1);
    RT().Destroy(b->GetSceneObject(), true);
    RT().Step(0.016);
    RT().Step(0.016);
    EXPECT_EQ(*calls, 1);
}

// The count goes 0, 1, 2, 1, 0. Begin is logged on leaving 0, the other callbacks on coming back
// to 0, and the steps between 1 and 2 are silent.
TEST(GameJobs, CounterBeginsOnceAndEndsWithOneShotAndPermanentCallbacks) {
    std::vector<std::string> log;
    VeltoEngine::JobCounter counter([&] { log.push_back("begin"); }, [&] { log.push_back("end"); });
    // The callback given here waits until no job is left, not for the end of this one. It runs
    // before the permanent end callback and is then forgotten: the second round below has no
    // "once".
    counter.BeginJob([&] { log.push_back("once"); });
    counter.BeginJob();
    EXPECT_TRUE(counter._pHasJobs());
    counter.EndJob();
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    counter.EndJob();
    EXPECT_FALSE(counter._pHasJobs());
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "once", "end"}));
    counter.BeginJob();
    counter.EndJob();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "once", "end", "begin", "end"}));
}

TEST(GameRequests, HighestPriorityDecidesAndATieAtTheTopGivesTheDefault) {
    bool state = true;
    // The requests do not keep the state themselves: they write and read it through these two
    // functions. The last argument is the default.
    BooleanStateRequests requests([&](bool v) { state = v; }, [&] { return state; }, true);
    auto a = std::make_shared<BooleanStateRequests::Context>("A");
    auto b = std::make_shared<BooleanStateRequests::Context>("B");
    auto c = std::make_shared<BooleanStateRequests::Context>("C");
    requests.RequestState(true, a, 0, true);
    // B's 5 beats A's 0, so B's false decides although A still asks for true.
    requests.RequestState(true, b, 5, false);
    EXPECT_FALSE(state);
    // A leading false withdraws B's request, which leaves A's true at priority 0 in charge.
    requests.RequestState(false, b, 5);
    EXPECT_TRUE(state);

    requests.SetDefaultState(false);
    requests.RequestState(true, c, 0, false);
    requests.RequestState(true, a, 0, true);
    EXPECT_FALSE(state);  // A (true) and C (false) tie at 0: the default
    // The tie still stands, and the new default is applied at once without a new request. Before
    // this, A had asked last and wanted true, yet the state was false: the order of requests does
    // not break a tie.
    requests.SetDefaultState(true);
    EXPECT_TRUE(state);
}

// LAST adds at the back and NEXT at the very front, so two NEXT actions run in the reverse of the
// order they were added: D goes ahead of A, then E ahead of D.
TEST(GameActionQueues, NextActionsRunBeforeTheWaitingOnesWithIdsFromTheSharedCounter) {
    ActionQueue q("game");
    ActionQueue other("other");
    std::vector<std::string> runs;
    std::vector<int> ids;
    auto add = [&](ActionQueue& queue, const std::string& name, ActionQueue::EActionStart start) {
        // The name is captured by value, because the reference is to a temporary that is gone
        // before the queue runs. The list of runs outlives the queues' work and is captured by
        // reference.
        ids.push_back(queue.AddAction([&runs, name] { runs.push_back(name); }, nullptr, false, name, nullptr, start));
    };
    add(q, "A", ActionQueue::EActionStart::LAST);
    add(q, "B", ActionQueue::EActionStart::LAST);
    // X takes the id between those of B and C, which shows the common counter. It does not run,
    // since only q is told to do its actions.
    add(other, "X", ActionQueue::EActionStart::LAST);
    add(q, "C", ActionQueue::EActionStart::LAST);
    add(q, "D", ActionQueue::EActionStart::NEXT);
    add(q, "E", ActionQueue::EActionStart::NEXT);
    q.DoActions(nullptr);
    EXPECT_EQ(runs, (std::vector<std::string>{"E", "D", "A", "B", "C"}));
    // One counter serves every queue: ids rise across both.
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
}

}  // namespace
}  // namespace Carriages::Contract

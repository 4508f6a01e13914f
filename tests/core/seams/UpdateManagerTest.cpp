/*
 * Drives the per-frame callback list through a test runtime and checks which callbacks ran, in
 * what order and in which frame. Table rows script a shared fixture whose tickers append their
 * letter to one log, while each frame step appends "|", so a flat list of strings shows both order
 * and frame boundaries. The remaining tests look at the object named "UpdateHandler" that hosts
 * the list: where it appears when an unregistering destruction hook needs one during a scene
 * unload or a runtime shutdown. A forwarder component that lives through scene changes is checked
 * last.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/seams/UpdateForwarder.h"
#include "core/seams/UpdateManager.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Platform::Ref;
using Platform::SceneObject;
using Strings = std::vector<std::string>;
using Testing::RT;
using OnUpdate = UpdateManager::UpdateHandler::OnUpdate;

namespace {
// A quarter is exact in binary, so narrowing it to float for the comparison in Tick loses nothing.
constexpr double kFrame = 0.25;

// The new scene becomes active before the old one is unloaded, so an object created by a
// destruction hook during the unload has a live scene to land in.
void ChangeScene() {
    Platform::Scene* old = RT().ActiveScene();
    Platform::Scene* next = RT().CreateScene("Next");
    RT().SetActiveScene(next);
    RT().UnloadScene(old);
}

// Gathers every match instead of stopping at the first, so a size check of 1 also rules out a
// second host.
std::vector<SceneObject*> Hosts() {
    std::vector<SceneObject*> out;
    RT().ForEachObject(true, [&](SceneObject* o) {
        if (o->Name() == "UpdateHandler") out.push_back(o);
        return true;
    });
    return out;
}

// Named callbacks that write "<name>" into a shared log; member callbacks, so equal by identity.
struct Ticker {
    Strings* log;
    std::string name;
    // Runs after the name is logged, so a callback that throws from here still leaves its letter
    // in the log.
    std::function<void()> extra;
    void Tick(float dt) {
        log->push_back(name);
        EXPECT_FLOAT_EQ(dt, static_cast<float>(kFrame));
        if (extra) extra();
    }
    // Builds a new callback value on each call; removal still finds the added one because both
    // name the same object and method.
    OnUpdate Cb() { return OnUpdate(this, &Ticker::Tick); }
};

struct Frames {
    Strings log;
    // Each ticker holds the address of this object's log. A copied Frames would keep writing to
    // the original's log, which is why scripts take it by reference.
    Ticker a{&log, "A", {}}, b{&log, "B", {}}, c{&log, "C", {}};
    // The bar is written even when nothing ran, so a silent frame shows as a lone "|".
    void Step() {
        RT().Step(kFrame);
        log.push_back("|");
    }
};

struct UpdateRow {
    const char* name;
    std::function<void(Frames&)> script;
    Strings expected;
};

class FrameUpdates : public testing::TestWithParam<UpdateRow> {};

TEST_P(FrameUpdates, RunInRegistrationOrderOverTheListAsThePassBegan) {
    Frames f;
    GetParam().script(f);
    EXPECT_EQ(f.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FrameUpdates,
    testing::Values(
        UpdateRow{"RemovedDuringPassStillRunsInIt",
                  [](Frames& f) {
                      // A runs first and removes B in mid-pass. B still logs in that frame because
                      // the pass covers the list as it stood at the start; the second frame logs A
                      // alone.
                      f.a.extra = [&f] { UpdateManager::RemoveUpdate(f.b.Cb()); };
                      UpdateManager::AddUpdate(f.a.Cb());
                      UpdateManager::AddUpdate(f.b.Cb());
                      f.Step();
                      f.Step();
                  },
                  {"A", "B", "|", "A", "|"}},
        UpdateRow{"AddedDuringPassRunsNextFrameAfterOlderOnes",
                  [](Frames& f) {
                      bool once = false;
                      // The flag is captured by value in a mutable lambda, so it lives in the
                      // stored function between frames: the first frame adds C, the second does
                      // not add it again.
                      f.a.extra = [&f, once]() mutable {
                          if (!once) UpdateManager::AddUpdate(f.c.Cb());
                          once = true;
                      };
                      UpdateManager::AddUpdate(f.a.Cb());
                      UpdateManager::AddUpdate(f.b.Cb());
                      f.Step();
                      f.Step();
                  },
                  {"A", "B", "|", "A", "B", "C", "|"}},
        UpdateRow{"DuplicatesRunTwiceAndRemovalTakesTheMostRecent",
                  [](Frames& f) {
                      UpdateManager::AddUpdate(f.a.Cb());
                      UpdateManager::AddUpdate(f.b.Cb());
                      UpdateManager::AddUpdate(f.a.Cb());
                      f.Step();
                      // The list is A, B, A here. Taking the last A leaves A, B; taking the first
                      // would leave B, A and the second frame would log in that order.
                      UpdateManager::RemoveUpdate(f.a.Cb());
                      UpdateManager::RemoveUpdate(f.c.Cb());  // not registered: nothing
                      f.Step();
                      UpdateManager::RemoveAllUpdates();
                      f.Step();
                  },
                  {"A", "B", "A", "|", "A", "B", "|", "|"}},
        UpdateRow{"SceneChangeSilencesOldCallbacksAndAddMakesANewHost",
                  [](Frames& f) {
                      UpdateManager::AddUpdate(f.a.Cb());
                      f.Step();
                      ChangeScene();
                      // The host went away with the old scene and took its list along, so this
                      // frame logs only the bar until the next add creates a host.
                      f.Step();
                      EXPECT_TRUE(Hosts().empty());
                      UpdateManager::AddUpdate(f.b.Cb());
                      ASSERT_EQ(Hosts().size(), 1u);
                      EXPECT_EQ(Hosts()[0]->GetScene(), RT().ActiveScene());
                      EXPECT_FALSE(Hosts()[0]->IsKeptAcrossScenes());
                      f.Step();
                  },
                  {"A", "|", "|", "B", "|"}},
        UpdateRow{"RemoveAfterSceneChangeMakesAHost",
                  [](Frames& f) {
                      UpdateManager::AddUpdate(f.a.Cb());
                      ChangeScene();
                      // Removal needs a host even when there is nothing to remove, so it creates
                      // one in the new scene. RemoveAllUpdates does the same after the second
                      // change, and the final frame stays silent.
                      UpdateManager::RemoveUpdate(f.a.Cb());
                      EXPECT_EQ(Hosts().size(), 1u);
                      ChangeScene();
                      UpdateManager::RemoveAllUpdates();
                      EXPECT_EQ(Hosts().size(), 1u);
                      f.Step();
                  },
                  {"|"}},
        UpdateRow{"ThrowingCallbackEndsOnlyThatPass",
                  [](Frames& f) {
                      Testing::LogCapture cap;
                      bool thrown = false;
                      // Throws on its first call only. Frame one logs A and B and never reaches C;
                      // frame two logs all three, which shows that B was not dropped for throwing.
                      f.b.extra = [thrown]() mutable {
                          if (thrown) return;
                          thrown = true;
                          throw std::runtime_error("boom");
                      };
                      UpdateManager::AddUpdate(f.a.Cb());
                      UpdateManager::AddUpdate(f.b.Cb());
                      UpdateManager::AddUpdate(f.c.Cb());
                      // The exception ends up in the captured log and does not leave Step, so the
                      // bar is still appended.
                      f.Step();
                      EXPECT_TRUE(cap.Has(LogLevel::Exception, "boom"));
                      f.Step();
                  },
                  {"A", "B", "|", "A", "B", "C", "|"}}),
    [](const testing::TestParamInfo<UpdateRow>& info) { return std::string(info.param.name); });

// A destruction hook that unregisters, as character behaviours do.
class Unregisterer : public Platform::Component {
public:
    // Held through a shared pointer so that the test can read what the hook saw after the
    // component itself is gone.
    std::shared_ptr<Ref<SceneObject>> hostSeen = std::make_shared<Ref<SceneObject>>();
    void Tick(float) {}

protected:
    void OnDestroy() override {
        // Must come before the name lookup, since this call is what creates the host when none is
        // alive.
        UpdateManager::RemoveUpdate(OnUpdate(this, &Unregisterer::Tick));
        *hostSeen = Platform::Runtime::Get().FindObjectByName("UpdateHandler");
        Platform::Component::OnDestroy();
    }
};

TEST(FrameUpdateHost, RemoveFromDestructionHookDuringUnloadMakesHostInTheNewScene) {
    Platform::Scene* old = RT().ActiveScene();
    auto* u = SceneObject::Create("Behaviour")->AddComponent<Unregisterer>();
    UpdateManager::AddUpdate(OnUpdate(u, &Unregisterer::Tick));
    // With no live host the hook has to make one while the old scene is going away.
    SceneObject* host = Hosts().at(0);
    Ref<SceneObject> oldHost(host);
    // Copied before the unload, because the component dies with the old scene and may not be read
    // afterwards.
    std::shared_ptr<Ref<SceneObject>> seen = u->hostSeen;
    Platform::Runtime::Get().Destroy(host, true);

    Platform::Scene* next = RT().CreateScene("Next");
    // Activating the new scene first decides where the hook's host is placed; the check below
    // expects it there.
    RT().SetActiveScene(next);
    RT().UnloadScene(old);

    ASSERT_TRUE(*seen);
    EXPECT_EQ((*seen)->GetScene(), next);
    EXPECT_FALSE(oldHost);
    RT().Step(kFrame);
}

TEST(FrameUpdateHost, HostMadeDuringShutdownIsDestroyedWithTheRest) {
    std::shared_ptr<Ref<SceneObject>> seen;
    {
        // Nothing in this block registers a callback, so the host first appears when the runtime's
        // destructor destroys the component and its hook calls RemoveUpdate.
        Platform::Runtime shutdown;
        auto* u = SceneObject::Create("Behaviour")->AddComponent<Unregisterer>();
        seen = u->hostSeen;
    }
    EXPECT_TRUE(seen->WasDestroyed());
}

TEST(UpdateForwarderTest, CallsItsFunctionEveryFrameAcrossSceneChanges) {
    int calls = 0;
    auto* f = SceneObject::Create("Forwarder")->AddComponent<UpdateForwarder>();
    f->OnUpdateFunction = [&calls] { ++calls; };
    EXPECT_TRUE(f->GetSceneObject()->IsKeptAcrossScenes());
    RT().Step(kFrame);
    ChangeScene();
    RT().Step(kFrame);
    EXPECT_EQ(calls, 2);
    // An empty function is a valid state: the component stays alive, the frame passes and the
    // count remains 2.
    f->OnUpdateFunction = nullptr;
    RT().Step(kFrame);
    EXPECT_EQ(calls, 2);
}

}  // namespace

/*
 * Pins down the object model: when component hooks run, what activation and destruction do, how
 * handles behave, and how frames, physics steps and scenes relate. Tests build objects in the
 * shared test runtime and advance it with explicit steps, so no real time passes. A recorder
 * component writes "name:hook" lines into a shared list, and comparing that list whole checks the
 * order as well as the presence of hooks. Small local components cover the cases in which a hook
 * itself creates, destroys, throws or quits.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "support/HookRecorder.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Ref;
using Platform::SceneObject;
using Strings = std::vector<std::string>;
using Testing::HookRecorder;
using Testing::RT;

namespace {
// Shorter than the 0.02 s physics step, so some frames contain no physics step at all.
constexpr double kFrame = 1.0 / 60.0;

// Drops the lines of one hook. The tests use it for physics, whose calls depend on accumulated
// time and would blur the order of the frame hooks.
Strings Without(const Strings& in, const std::string& hook) {
    Strings out;
    for (const auto& s : in)
        if (s.find(":" + hook) == std::string::npos) out.push_back(s);
    return out;
}
}  // namespace

TEST(Lifecycle, HooksOnCreationAndFirstFrames) {
    // Shared with the recorder because hooks may still run when the runtime is cleaned up, after
    // the test body has ended.
    auto logp = std::make_shared<Strings>();
    Strings& log = *logp;
    SceneObject* o = SceneObject::Create("o");
    o->AddComponent<HookRecorder>(logp, "a");
    EXPECT_EQ(log, (Strings{"a:create", "a:enable"}));  // synchronous inside add-component
    RT().Step(kFrame);
    RT().Step(kFrame);
    // The first-frame hook comes once, directly before the first frame hook; the second step adds
    // frame and late alone.
    EXPECT_EQ(Without(log, "physics"), (Strings{"a:create", "a:enable", "a:first", "a:frame", "a:late", "a:frame", "a:late"}));
}

TEST(Lifecycle, ComponentAddedDuringFrameStartsNextFrame) {
    auto logp = std::make_shared<Strings>();
    Strings& log = *logp;
    struct Spawner : Platform::Component {
        std::shared_ptr<Strings> log;
        explicit Spawner(std::shared_ptr<Strings> l) : log(std::move(l)) {}
        bool done = false;
        void OnFrame() override {
            // The flag keeps the second step from adding another recorder.
            if (done) return;
            done = true;
            GetSceneObject()->AddComponent<HookRecorder>(log, "late-comer");
        }
    };
    SceneObject::Create("s")->AddComponent<Spawner>(logp);
    RT().Step(kFrame);
    // Creation and enabling happen inside the add call, but the newcomer gets no first, frame or
    // late hook in the frame that is already running.
    EXPECT_EQ(Without(log, "physics"), (Strings{"late-comer:create", "late-comer:enable"}));
    RT().Step(kFrame);
    EXPECT_EQ(Without(log, "physics"),
              (Strings{"late-comer:create", "late-comer:enable", "late-comer:first", "late-comer:frame", "late-comer:late"}));
}

TEST(Lifecycle, ActivationTable) {
    // The script is a plain function pointer, so it gets the object and the runtime as arguments
    // instead of capturing them.
    struct Row {
        const char* name;
        void (*script)(SceneObject*, Platform::Runtime&);
        Strings expected;
    };
    const Row rows[] = {
        {"deactivate and reactivate after start",
         [](SceneObject* o, Platform::Runtime& rt) {
             rt.Step(kFrame);
             // The step while inactive adds no lines. After reactivation the first-frame hook is
             // not repeated.
             o->SetActive(false);
             rt.Step(kFrame);
             o->SetActive(true);
             rt.Step(kFrame);
         },
         {"c:create", "c:enable", "c:first", "c:frame", "c:late", "c:disable", "c:enable", "c:frame", "c:late"}},
        {"made inactive before its first frame",
         [](SceneObject* o, Platform::Runtime& rt) {
             // Here the object is inactive during the first step, so its first-frame hook waits
             // for the first frame in which it is active.
             o->SetActive(false);
             rt.Step(kFrame);
             o->SetActive(true);
             rt.Step(kFrame);
         },
         {"c:create", "c:enable", "c:disable", "c:enable", "c:first", "c:frame", "c:late"}},
        {"parent deactivation reaches the child",
         [](SceneObject* o, Platform::Runtime& rt) {
             SceneObject* parent = SceneObject::Create("parent");
             o->GetTransform()->SetParent(parent->GetTransform());
             parent->SetActive(false);
             // The child's own flag stays true; its state in the hierarchy is what changed and
             // what disables its component.
             EXPECT_TRUE(o->ActiveSelf());
             EXPECT_FALSE(o->ActiveInHierarchy());
             rt.Step(kFrame);
         },
         {"c:create", "c:enable", "c:disable"}},
        {"disabled component keeps its object's hooks quiet",
         [](SceneObject* o, Platform::Runtime& rt) {
             o->GetComponent<HookRecorder>()->SetEnabled(false);
             rt.Step(kFrame);
         },
         {"c:create", "c:enable", "c:disable"}},
        {"deferred destroy runs at the end of the frame",
         [](SceneObject* o, Platform::Runtime& rt) {
             rt.Destroy(o);
             // Destroy only marks the object here, so it still gets the hooks of the coming frame
             // before disable and destroy.
             EXPECT_TRUE(o->IsAlive());
             rt.Step(kFrame);
         },
         {"c:create", "c:enable", "c:first", "c:frame", "c:late", "c:disable", "c:destroy"}},
        {"immediate destroy",
         [](SceneObject* o, Platform::Runtime& rt) {
             // The object is gone before the step, so no frame hook appears.
             rt.DestroyImmediate(o);
             rt.Step(kFrame);
         },
         {"c:create", "c:enable", "c:disable", "c:destroy"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto logp = std::make_shared<Strings>();
    Strings& log = *logp;
        SceneObject* o = SceneObject::Create("o");
        o->AddComponent<HookRecorder>(logp, "c");
        // Two of the scripts destroy the object, so the cleanup goes through a handle, which then
        // gives null instead of a stale pointer.
        Ref<SceneObject> ref(o);
        row.script(o, RT());
        // Compared before the cleanup below, whose own disable and destroy hooks would otherwise
        // end up in the list.
        EXPECT_EQ(Without(log, "physics"), row.expected);
        RT().DestroyImmediate(ref.Get());
    }
}

TEST(Lifecycle, InactiveObjectDefersCreationUntilFirstActivation) {
    auto logp = std::make_shared<Strings>();
    Strings& log = *logp;
    SceneObject* o = SceneObject::Create("o");
    // Must come before the component is added, since adding one to an active object runs the
    // creation hook at once.
    o->SetActive(false);
    o->AddComponent<HookRecorder>(logp, "c");
    RT().Step(kFrame);
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    EXPECT_EQ(log, (Strings{"c:create", "c:enable"}));
    // Destroying an object that was never active runs no hooks at all.
    auto quietp = std::make_shared<Strings>();
    Strings& quiet = *quietp;
    SceneObject* never = SceneObject::Create("never");
    never->SetActive(false);
    never->AddComponent<HookRecorder>(quietp, "n");
    RT().DestroyImmediate(never);
    EXPECT_TRUE(quiet.empty());
}

TEST(Lifecycle, DestroyingParentTakesChildrenAndComponents) {
    auto logp = std::make_shared<Strings>();
    Strings& log = *logp;
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(parent->GetTransform());
    parent->AddComponent<HookRecorder>(logp, "p");
    child->AddComponent<HookRecorder>(logp, "k");
    Ref<SceneObject> childRef(child);
    Ref<HookRecorder> childComp(child->GetComponent<HookRecorder>());
    const auto before = RT().LiveObjectCount();
    RT().DestroyImmediate(parent);
    // Both components are disabled before either is destroyed, parent first in both passes, so a
    // disable hook still finds the rest of the tree undestroyed.
    EXPECT_EQ(log, (Strings{"p:create", "p:enable", "k:create", "k:enable", "p:disable", "k:disable", "p:destroy", "k:destroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childComp);
    // Two fewer for parent and child; their components are not part of this count.
    EXPECT_EQ(RT().LiveObjectCount(), before - 2);
}

TEST(Handles, DestroyedReferenceReadsAsNoneAlsoLaterInTheFrame) {
    // Destroys its victim in the middle of a frame and notes at once what the handle and a raw
    // pointer to it show.
    struct Killer : Platform::Component {
        Ref<SceneObject> victim;
        bool victimNoneAfterKill = false;
        bool rawStillReadable = false;
        void OnFrame() override {
            SceneObject* raw = victim.Get();
            if (!raw) return;
            Platform::Runtime::Get().DestroyImmediate(raw);
            victimNoneAfterKill = !victim;
            // Memory stays valid until the frame ends, so a held pointer is still safe to read.
            rawStillReadable = raw->Name() == "victim" && !raw->IsAlive();
        }
    };
    // Looks at its own handle in the late stage of the same frame, after the destruction has
    // happened elsewhere.
    struct Watcher : Platform::Component {
        Ref<SceneObject> victim;
        int framesSeenNone = 0;
        void OnLateFrame() override { framesSeenNone += victim ? 0 : 1; }
    };
    SceneObject* victim = SceneObject::Create("victim");
    auto* killer = SceneObject::Create("killer")->AddComponent<Killer>();
    auto* watcher = SceneObject::Create("watcher")->AddComponent<Watcher>();
    killer->victim = victim;
    watcher->victim = victim;
    // Made before the destruction, to show that a copied handle notices it as well.
    Ref<SceneObject> copy = killer->victim;
    EXPECT_TRUE(copy == killer->victim);
    RT().Step(kFrame);
    EXPECT_TRUE(killer->victimNoneAfterKill);
    EXPECT_TRUE(killer->rawStillReadable);
    EXPECT_EQ(watcher->framesSeenNone, 1);
    EXPECT_TRUE(copy == nullptr);
    // Tells a handle whose object was destroyed from one that was never set, although both read as
    // none.
    EXPECT_TRUE(copy.WasDestroyed());
}

TEST(Stepping, FixedPhysicsStepsFollowGameTime) {
    struct Counter : Platform::Component {
        int physics = 0, frames = 0;
        // Kept from inside the physics hook, where the delta time must be the fixed step and not
        // the frame's length.
        float physicsDelta = 0;
        void OnPhysicsStep() override {
            ++physics;
            physicsDelta = Platform::Time::DeltaTime();
        }
        void OnFrame() override { ++frames; }
    };
    auto* c = SceneObject::Create("c")->AddComponent<Counter>();
    struct Step {
        double seconds;
        int physicsAfter;
    };
    // 0.02 s step: game time 0.05 -> 2 steps, 0.10 -> 5, 0.11 -> 5, 0.13 -> 6.
    const Step steps[] = {{0.05, 2}, {0.05, 5}, {0.01, 5}, {0.02, 6}};
    int frames = 0;
    for (const Step& s : steps) {
        RT().Step(s.seconds);
        ++frames;
        // Leftover time carries over: the second 0.05 s frame brings three steps, because 0.01 s
        // was left from the first.
        EXPECT_EQ(c->physics, s.physicsAfter) << "after " << frames << " frames";
    }
    EXPECT_EQ(c->frames, frames);
    EXPECT_FLOAT_EQ(c->physicsDelta, 0.02f);
    EXPECT_EQ(Platform::Time::FrameCount(), frames);
    EXPECT_NEAR(Platform::Time::GameTimeAsDouble(), 0.13, 1e-9);

    // Time scale slows game time (and physics) but not real time.
    Platform::Time::SetTimeScale(0.5f);
    // 0.1 s at half scale adds 0.05 s of game time. Real time gets the full 0.1 s and goes from
    // 0.13 to 0.23.
    RT().Step(0.1);
    EXPECT_FLOAT_EQ(Platform::Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Platform::Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Platform::Time::RealtimeSinceStartupAsDouble(), 0.23, 1e-9);
}

TEST(Stepping, RealtimeIsPositiveOnTheFirstFrame) {
    struct Probe : Platform::Component {
        // Starts negative, so the check also fails if the hook never runs.
        float seen = -1;
        void OnFirstFrame() override { seen = Platform::Time::RealtimeSinceStartup(); }
    };
    auto* p = SceneObject::Create("p")->AddComponent<Probe>();
    RT().Step(kFrame);
    EXPECT_GT(p->seen, 0.0f);
}

TEST(Application, PauseFocusAndQuitReachLiveComponents) {
    auto logp = std::make_shared<Strings>();
    Strings& log = *logp;
    SceneObject::Create("a")->AddComponent<HookRecorder>(logp, "a");
    SceneObject* off = SceneObject::Create("off");
    off->AddComponent<HookRecorder>(logp, "off");
    off->SetActive(false);
    // Drops the lines from setting up, so the list below holds the application hooks alone.
    log.clear();
    RT().SetPaused(true);
    RT().SetPaused(false);
    RT().SetFocused(false);
    RT().Quit();
    // The inactive object gets none of these. Quitting outside a frame takes effect at once.
    EXPECT_EQ(log, (Strings{"a:pause", "a:resume", "a:blur", "a:quit"}));
    EXPECT_FALSE(RT().IsRunning());
    log.clear();
    // Stepping a runtime that has quit runs no hooks.
    RT().Step(kFrame);
    EXPECT_TRUE(log.empty());
}

TEST(Application, QuitDuringAFrameEndsAfterIt) {
    struct Quitter : Platform::Component {
        void OnFrame() override { Platform::Runtime::Get().Quit(); }
    };
    auto logp = std::make_shared<Strings>();
    Strings& log = *logp;
    SceneObject* o = SceneObject::Create("o");
    o->AddComponent<Quitter>();
    o->AddComponent<HookRecorder>(logp, "r");
    RT().Step(kFrame);
    // The late hook still follows the frame hook, and the quit hook comes last, so a quit request
    // does not cut the frame short.
    EXPECT_EQ(Without(log, "physics"), (Strings{"r:create", "r:enable", "r:first", "r:frame", "r:late", "r:quit"}));
    EXPECT_FALSE(RT().IsRunning());
}

TEST(Failures, ThrowingHookCostsOnlyItsCall) {
    struct Thrower : Platform::Component {
        void OnFrame() override { throw std::runtime_error("boom"); }
    };
    Testing::LogCapture cap;
    auto logp = std::make_shared<Strings>();
    Strings& log = *logp;
    SceneObject::Create("bad")->AddComponent<Thrower>();
    SceneObject::Create("good")->AddComponent<HookRecorder>(logp, "g");
    RT().Step(kFrame);
    RT().Step(kFrame);
    // Two frames give two exceptions: the failing component stays enabled and is called again.
    EXPECT_EQ(cap.Count(Platform::LogLevel::Exception), 2u);
    // The message names the object and its component type before the exception's text.
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Exception, "bad (Thrower): boom"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "g:frame"), 2);
}

TEST(Scenes, UnloadKeepsObjectsKeptAcrossScenes) {
    Platform::Runtime& rt = RT();
    Platform::Scene* first = rt.ActiveScene();
    SceneObject* kept = SceneObject::Create("kept");
    rt.KeepAcrossScenes(kept);
    SceneObject* plain = SceneObject::Create("plain");
    SceneObject* child = SceneObject::Create("child");
    child->GetTransform()->SetParent(plain->GetTransform());
    Testing::LogCapture cap;
    rt.KeepAcrossScenes(child);  // not a root: warned and left alone
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Warning, "only root objects"));
    EXPECT_EQ(child->GetScene(), first);
    // Handles rather than pointers, because the unload below destroys two of the three objects.
    Ref<SceneObject> plainRef(plain), childRef(child), keptRef(kept);

    Platform::Scene* second = rt.CreateScene("Second");
    // Made active before the unload, so new objects have a scene to go to afterwards.
    rt.SetActiveScene(second);
    rt.UnloadScene(first);
    EXPECT_FALSE(plainRef);
    EXPECT_FALSE(childRef);
    // The kept object has to be alive before the next lines use its raw pointer.
    ASSERT_TRUE(keptRef);
    EXPECT_TRUE(kept->IsKeptAcrossScenes());
    EXPECT_EQ(SceneObject::Create("new")->GetScene(), second);
    EXPECT_EQ(rt.FindObjectByName("kept"), kept);
    EXPECT_EQ(rt.FindObjectByName("plain"), nullptr);
}

TEST(Scenes, ObjectMadeByDestructionHookDuringUnloadJoinsActiveScene) {
    struct Respawner : Platform::Component {
        // Creates an object while its own scene is being taken down, which must neither fail nor
        // place the newcomer in that scene.
        void OnDestroy() override { SceneObject::Create("phoenix"); }
    };
    Platform::Runtime& rt = RT();
    Platform::Scene* first = rt.ActiveScene();
    SceneObject::Create("dying")->AddComponent<Respawner>();
    Platform::Scene* second = rt.CreateScene("Second");
    rt.SetActiveScene(second);
    rt.UnloadScene(first);
    SceneObject* phoenix = rt.FindObjectByName("phoenix");
    ASSERT_NE(phoenix, nullptr);
    EXPECT_EQ(phoenix->GetScene(), second);
}

TEST(Scenes, ShutdownDestroysObjectsMadeByDestructionHooks) {
    struct Respawner : Platform::Component {
        // Points at a handle outside the runtime, so the test can look at the object after the
        // runtime is gone.
        Ref<SceneObject>* sink;
        explicit Respawner(Ref<SceneObject>* s) : sink(s) {}
        void OnDestroy() override { *sink = SceneObject::Create("late"); }
    };
    Ref<SceneObject> late;
    {
        // Its destructor destroys "dying", whose hook then creates "late" in the middle of the
        // shutdown. That one has to be destroyed as well before the runtime ends.
        Platform::Runtime local;  // current while it lives
        EXPECT_EQ(Platform::Runtime::Current(), &local);
        SceneObject::Create("dying")->AddComponent<Respawner>(&late);
        EXPECT_EQ(local.LiveObjectCount(), 1u);
    }
    // True only for a handle that was set and then lost its object, so this also proves that the
    // hook ran.
    EXPECT_TRUE(late.WasDestroyed());
    // Once the local runtime has ended, the shared one is current again.
    EXPECT_EQ(Platform::Runtime::Current(), &RT());
}

TEST(Lookups, ComponentsByTypeInterfaceChildrenAndParents) {
    // Has no tie to Component, so looking it up must work through the component's dynamic type.
    struct IMarker {
        virtual ~IMarker() = default;
    };
    struct Marked : Platform::Component, IMarker {};
    struct Other : Platform::Component {};
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    // Builds the chain root, a, b, with the marked component at the bottom and the other one at
    // the top.
    a->GetTransform()->SetParent(root->GetTransform());
    b->GetTransform()->SetParent(a->GetTransform());
    auto* deep = b->AddComponent<Marked>();
    auto* other = root->AddComponent<Other>();
    // Makes b inactive in the hierarchy too, although its own flag is untouched.
    a->SetActive(false);

    // Lookups skip inactive objects unless asked for them with true, so this finds nothing and the
    // next line finds the component.
    EXPECT_EQ(root->GetComponentInChildren<IMarker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<IMarker>(true), deep);
    EXPECT_EQ(b->GetComponentInParent<Other>(true), other);
    EXPECT_EQ(RT().FindFirstObjectOfType<Marked>(), nullptr);
    EXPECT_EQ(RT().FindFirstObjectOfType<Marked>(true), deep);
    a->SetActive(true);
    EXPECT_EQ(RT().FindFirstObjectOfType<IMarker>(), deep);
    EXPECT_EQ(RT().FindObjectsOfType<Other>().size(), 1u);
    // The path is relative to root and names one child per level.
    EXPECT_EQ(root->GetTransform()->Find("a/b"), b->GetTransform());
    EXPECT_EQ(deep->ToString(), "b (Marked)");
}

TEST(SceneObjects, LayerOutsideRangeIsRefused) {
    SceneObject* o = SceneObject::Create("o");
    o->SetLayer(5);
    Testing::LogCapture cap;
    // The nearest values outside the range 0 to 31. Each is refused with one error and leaves
    // layer 5 in place.
    for (int bad : {-1, 32}) {
        o->SetLayer(bad);
        EXPECT_EQ(o->Layer(), 5) << bad;
    }
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 2u);
}

TEST(Stages, HandlerAddedByARunningHandlerIsSafeAndRunsInThatPass) {
    auto& rt = RT();
    // outer counts runs of the first handler, inner the runs of all the handlers it adds.
    int inner = 0, outer = 0;
    rt.AddStageHandler(Platform::FrameStage::EndOfFrame, [&] {
        ++outer;
        // Many additions, so a growing list would have moved the running handler.
        if (outer == 1)
            for (int i = 0; i < 64; ++i) rt.AddStageHandler(Platform::FrameStage::EndOfFrame, [&] { ++inner; });
    });
    rt.Step(kFrame);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 64);  // they run in the same pass, after the one that added them
    rt.Step(kFrame);
    EXPECT_EQ(outer, 2);
    // Handlers stay registered and the first adds no more, so the second pass runs the same 64
    // again: 64 + 64 = 128.
    EXPECT_EQ(inner, 128);
}

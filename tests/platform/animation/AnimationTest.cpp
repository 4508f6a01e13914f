/*
 * Exercises ClipPlayer and Animator by writing clips and state machines as JSON assets, loading
 * them through Resources and stepping the runtime at 60 frames per second. Animation events and
 * state callbacks append to one shared trace, which the fixture empties before a test runs, and
 * the tests compare it with counts and frame numbers worked out by hand. Clip and Machine build
 * the asset text, and MakeAnimator turns machine text into an object with a controller. Two
 * parameterized tables cover transition conditions and assets that must be refused. An asset has
 * to be written before the call that loads it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TempAssets.h"
#include "platform/ui/CanvasGroup.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"

using namespace Platform;
using Testing::LogCapture;
using Testing::RT;

namespace AnimationTest {

// A function-local static is built on first use, so callers need not care about initialization
// order. Receiver and Recorder both write to it, and entries stay across tests until someone
// clears them.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Receives animation events by name.
class Receiver : public Component {
    // Clips name their target in "functionName", and this registration ties the strings "Hit" and
    // "Mark" to the methods. Renaming a method means changing the string here and in the clip
    // texts together.
    PLATFORM_REFLECT(Receiver, Component,
        f.Method("Hit", &Receiver::Hit);
        f.Method("Mark", &Receiver::Mark));
    void Hit() { Trace().push_back(tag + "Hit"); }
    // The frame number depends on timing, so a test that cares only about the call compares the
    // prefix "Mark@" and ignores the rest.
    void Mark() { Trace().push_back(tag + "Mark@" + std::to_string(Platform::Runtime::Get().TimeData().frameCount)); }
    std::string tag;
};

// Tells the trace of every state callback.
class Recorder : public StateBehaviour {
    // Registering label lets the "fields" object of a Recorder asset set it, which tells the
    // recorders of two states apart: with the label "A" an entry reads "enter A@1".
    PLATFORM_REFLECT(Recorder, StateBehaviour, f.Field("label", &Recorder::label));
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { Trace().push_back("enter " + label + Frame()); }
    // Updates come frame after frame and would swamp the trace, so they are counted per label
    // instead. The map's operator[] starts a new label at 0.
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override { ++Updates()[label]; }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { Trace().push_back("exit " + label + Frame()); }
    static std::map<std::string, int>& Updates() {
        static std::map<std::string, int> updates;
        return updates;
    }
    static std::string Frame() { return "@" + std::to_string(Platform::Runtime::Get().TimeData().frameCount); }
    std::string label;
};

}  // namespace AnimationTest

namespace {

using AnimationTest::Receiver;
using AnimationTest::Trace;

// At this step 15 frames make 0.25 s and 30 frames make 0.5 s; the frame counts in the tests are
// derived from that.
constexpr double kFrame = 1.0 / 60.0;

// Both events and curves are spliced in as comma-separated JSON objects without the surrounding
// brackets, so an empty string gives an empty array. Nothing is escaped, so the pieces must
// already be valid JSON. The length is written with six decimals: 0.5f becomes 0.500000.
std::string Clip(float length, const char* wrap, const std::string& events, const std::string& curves) {
    return R"({"format": "asset", "version": 1, "type": "Platform::AnimationClip", "fields": {"length": )" +
           std::to_string(length) + R"(, "wrapMode": ")" + wrap + R"(", "events": [)" + events +
           R"(], "curves": [)" + curves + "]}}";
}

// Parameters Show (bool), Go (trigger), Speed (float), Mode (int); states A and B; the layer's
// transitions as given.
std::string Machine(const std::string& stateA, const std::string& stateB, const std::string& any = "") {
    // The comma is added only when there is something to follow the name, since a trailing comma
    // would break the JSON. An empty rest gives {"name": "A"}, a state with neither clip nor
    // transitions.
    auto state = [](const char* name, const std::string& rest) {
        return std::string(R"({"name": ")") + name + "\"" + (rest.empty() ? "" : ", " + rest) + "}";
    };
    return R"({"format": "asset", "version": 1, "type": "Platform::StateMachine", "fields": {
      "parameters": [{"name": "Show", "type": "Bool"}, {"name": "Go", "type": "Trigger"},
                     {"name": "Speed", "type": "Float", "defaultFloat": 0.25}, {"name": "Mode", "type": "Int", "defaultInt": 2}],
      "layers": [{"name": "Base", "defaultState": "A", "anyStateTransitions": [)" +
           any + R"(], "states": [)" + state("A", stateA) + ", " + state("B", stateB) + "]}]}}";
}

class Animation_ : public ::testing::Test {
protected:
    // Both records are static and outlive a test, so leftovers from an earlier one would spoil the
    // exact comparisons of entries and counts.
    void SetUp() override {
        Trace().clear();
        AnimationTest::Recorder::Updates().clear();
    }
    Testing::TempAssets assets;

    // The name becomes both the file Resources/<name>.asset.json and the key it is loaded by, so a
    // test that builds two machines should give them different names. The Receiver goes on the
    // same object, where events from the clips can find it.
    Animator* MakeAnimator(const std::string& machineText, const char* name = "M") {
        assets.Write(std::string("Resources/") + name + ".asset.json", machineText);
        auto* o = SceneObject::Create("animated");
        o->AddComponent<Receiver>();
        auto* a = o->AddComponent<Animator>();
        a->SetController(Resources::LoadDataAsset<StateMachine>(name));
        return a;
    }
    // Looks at layer 0 alone, which is enough because Machine writes a single layer.
    static bool InState(const Animator* a, const char* state) { return a->GetCurrentStateInfo(0).IsName(state); }
};

// ------------------------------------------------------------------ clip player

TEST_F(Animation_, ClipPlayerPlaysFromPlayAppliesCurvesAndEndsAtTheLength) {
    // Curve keys read as time, value and two slopes. Slopes of 2 and -2 match the straight line
    // between the keys, so at 0.25 s both curves are exactly half way, at 0.5. The second curve
    // has the path "Child", so it drives the CanvasGroup of the child object and not that of the
    // player.
    assets.Write("Resources/Clips/Rise.asset.json",
                 Clip(0.5f, "Once", R"({"time": 0, "functionName": "Hit"}, {"time": 0.25, "functionName": "Hit"})",
                      R"({"path": "", "property": "localPosition.y", "curve": {"keys": [[0, 0, 2, 2], [0.5, 1, 2, 2]]}},
                         {"path": "Child", "property": "CanvasGroup.alpha", "curve": {"keys": [[0, 1, -2, -2], [0.5, 0, -2, -2]]}})"));
    auto* o = SceneObject::Create("player");
    o->AddComponent<Receiver>();
    auto* child = SceneObject::Create("Child");
    child->GetTransform()->SetParent(o->GetTransform());
    auto* group = child->AddComponent<CanvasGroup>();
    auto* player = o->AddComponent<ClipPlayer>();
    player->AddClip(Resources::LoadDataAsset<AnimationClip>("Clips/Rise"));

    // A name that was not added is refused through the return value, and nothing starts playing
    // because of it.
    EXPECT_FALSE(player->Play("Missing"));
    ASSERT_TRUE(player->Play("Rise"));
    EXPECT_TRUE(player->IsPlaying());  // from the call
    EXPECT_TRUE(player->IsPlaying("Rise"));
    RT().Step(kFrame);
    EXPECT_EQ(Trace(), std::vector<std::string>({"Hit"}));  // the event at 0 counts
    RT().StepFrames(14, kFrame);                             // 0.25 s
    EXPECT_NEAR(o->GetTransform()->LocalPosition().y, 0.5f, 1e-4f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-4f);
    EXPECT_EQ(Trace().size(), 2u);
    // This brings the total to 29 frames, or about 0.483 s, one frame short of the 0.5 s length,
    // so the clip must still be playing.
    RT().StepFrames(14, kFrame);
    EXPECT_TRUE(player->IsPlaying());
    RT().Step(kFrame);  // reaches 0.5 s
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(o->GetTransform()->LocalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    // Another half second would be a full second pass if the clip wrapped; a Once clip must add no
    // third Hit.
    RT().StepFrames(30, kFrame);
    EXPECT_EQ(Trace().size(), 2u);
}

TEST_F(Animation_, LoopingClipsFireTheirEventsOncePerPassUntilStopped) {
    assets.Write("Resources/Spin.asset.json", Clip(0.25f, "Loop", R"({"time": 0, "functionName": "Hit"})", ""));
    assets.Write("Resources/Swing.asset.json",
                 Clip(0.25f, "PingPong", R"({"time": 0.2, "functionName": "Hit"})",
                      R"({"path": "", "property": "localEulerAngles.z", "curve": {"keys": [[0, 0, 40, 40], [0.25, 10, 40, 40]]}})"));
    auto* o = SceneObject::Create("player");
    o->AddComponent<Receiver>();
    auto* player = o->AddComponent<ClipPlayer>();
    player->SetDefaultClip(Resources::LoadDataAsset<AnimationClip>("Spin"));
    player->AddClip(Resources::LoadDataAsset<AnimationClip>("Swing"));
    ASSERT_TRUE(player->Play());
    RT().StepFrames(60, kFrame);  // four passes of 0.25 s: starts at 0, 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(Trace().size(), 5u);
    EXPECT_TRUE(player->IsPlaying("Spin"));
    player->Stop("Swing");  // not the one playing
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    RT().StepFrames(30, kFrame);
    EXPECT_EQ(Trace().size(), 5u);

    Trace().clear();
    ASSERT_TRUE(player->Play("Swing"));  // 0.2 passed forwards, then backwards, then forwards
    // 45 frames are 0.75 s, or three passes of 0.25 s. The event at 0.2 is met at 0.2 s, at 0.3 s
    // on the way back and at 0.7 s, which makes three. The curve climbs 40 per second, so z stands
    // at 10 when the third pass ends.
    RT().StepFrames(45, kFrame);
    EXPECT_EQ(Trace().size(), 3u);
    EXPECT_NEAR(o->GetTransform()->LocalEulerAngles().z, 10.0f, 1e-2f);  // 0.75 s: the end of a forward pass
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(Animation_, AnEventWithoutAReceiverIsReportedOncePerMethod) {
    assets.Write("Resources/Odd.asset.json", Clip(0.1f, "Loop", R"({"time": 0.05, "functionName": "Nobody"})", ""));
    auto* player = SceneObject::Create("player")->AddComponent<ClipPlayer>();
    player->SetDefaultClip(Resources::LoadDataAsset<AnimationClip>("Odd"));
    player->Play();
    LogCapture cap;
    // 30 frames are 0.5 s, or five passes of a 0.1 s clip, so the event comes due five times while
    // a single error is allowed. The player's object has no component that offers the method.
    RT().StepFrames(30, kFrame);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "\"Nobody\""));
}

// ------------------------------------------------------------------ animator

TEST(AnimatorHash, IsFixedFnv1aForParametersAndStates) {
    // The values are pinned because callers may keep hashes as numbers. An empty string leaves the
    // FNV-1a offset basis 2166136261 unchanged, which becomes negative when cast to a 32-bit int.
    EXPECT_EQ(Animator::StringToHash("SHOW"), -1499876740);
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
    EXPECT_NE(Animator::StringToHash("IsEating"), Animator::StringToHash("IsSitting"));
}

struct TransitionCase {
    const char* name;
    std::string stateA;  // A's clip and transitions
    std::string any;
    // A plain function pointer suffices because the lambdas in the table capture nothing. It runs
    // once, after the controller is set and before the first step.
    void (*act)(Animator&);
    int frame;  // the frame in B is current, -1 for none within 90
};

class AnimatorTransitions : public Animation_, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(AnimatorTransitions, FireOnTheirConditions) {
    const TransitionCase& c = GetParam();
    // Back from B on the trigger too, so an unconsumed trigger would show at once.
    Animator* a = MakeAnimator(
        Machine(c.stateA, R"("transitions": [{"destination": "A", "duration": 0, "conditions": [{"mode": "If", "parameter": "Go"}]}])",
                c.any));
    ASSERT_EQ(a->LayerCount(), 1);
    c.act(*a);
    int reached = -1;
    // Stops at the first frame that shows B, so reached is the exact frame of arrival. The limit
    // of 90 frames is 1.5 s, well past the latest expected arrival at frame 30, so a row with -1
    // has had ample time to go wrong.
    for (int frame = 1; frame <= 90 && reached < 0; ++frame) {
        RT().Step(kFrame);
        if (InState(a, "B")) reached = frame;
    }
    EXPECT_EQ(reached, c.frame);
    if (reached > 0) {
        EXPECT_FALSE(a->IsInTransition(0));  // zero duration ended in the same evaluation
        RT().StepFrames(3, kFrame);
        EXPECT_TRUE(InState(a, "B"));  // a trigger that fired is consumed
    }
}

// Leaves the conditions array, the transition and the transitions array open. Whoever appends to
// it supplies the condition and then closes all three with ]}].
constexpr const char* kToB = R"("transitions": [{"destination": "B", "duration": 0, "conditions": [)";

// Rows pair a condition with the frame it should fire on. Greater is strict, so Speed at 0.5 does
// not pass a threshold of 0.5 while 0.6 does. Rows that set nothing rely on the defaults: Speed
// 0.25 is less than 0.5, and Mode 2 fails NotEqual 2. When exit time and condition are combined
// both must hold, so Show being true from the start still waits until frame 30. The name ends up
// in the test name, so it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorTransitions,
    ::testing::Values(
        TransitionCase{"bool", std::string(kToB) + R"({"mode": "If", "parameter": "Show"}]}])", "",
                       [](Animator& a) { a.SetBool("Show", true); }, 1},
        TransitionCase{"bool_unset", std::string(kToB) + R"({"mode": "If", "parameter": "Show"}]}])", "",
                       [](Animator&) {}, -1},
        TransitionCase{"if_not", std::string(kToB) + R"({"mode": "IfNot", "parameter": "Show"}]}])", "",
                       [](Animator&) {}, 1},
        TransitionCase{"trigger", std::string(kToB) + R"({"mode": "If", "parameter": "Go"}]}])", "",
                       [](Animator& a) { a.SetTrigger("Go"); }, 1},
        TransitionCase{"trigger_reset", std::string(kToB) + R"({"mode": "If", "parameter": "Go"}]}])", "",
                       [](Animator& a) {
                           // Both calls happen before the first evaluation, so the reset withdraws
                           // the trigger before a transition can use it.
                           a.SetTrigger("Go");
                           a.ResetTrigger("Go");
                       },
                       -1},
        TransitionCase{"float_at_threshold", std::string(kToB) + R"({"mode": "Greater", "parameter": "Speed", "threshold": 0.5}]}])",
                       "", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, -1},
        TransitionCase{"float_above", std::string(kToB) + R"({"mode": "Greater", "parameter": "Speed", "threshold": 0.5}]}])",
                       "", [](Animator& a) { a.SetFloat("Speed", 0.6f); }, 1},
        TransitionCase{"float_less_default", std::string(kToB) + R"({"mode": "Less", "parameter": "Speed", "threshold": 0.5}]}])",
                       "", [](Animator&) {}, 1},
        TransitionCase{"int_equals", std::string(kToB) + R"({"mode": "Equals", "parameter": "Mode", "threshold": 3}]}])",
                       "", [](Animator& a) { a.SetInteger("Mode", 3); }, 1},
        TransitionCase{"int_not_equal_default", std::string(kToB) + R"({"mode": "NotEqual", "parameter": "Mode", "threshold": 2}]}])",
                       "", [](Animator&) {}, -1},
        // A state without a clip lasts 1 s: half of it is 30 frames.
        TransitionCase{"exit_time", R"("transitions": [{"destination": "B", "duration": 0, "hasExitTime": true, "exitTime": 0.5}])",
                       "", [](Animator&) {}, 30},
        TransitionCase{"exit_time_and_condition",
                       R"("transitions": [{"destination": "B", "duration": 0, "hasExitTime": true, "exitTime": 0.5,
                           "conditions": [{"mode": "If", "parameter": "Show"}]}])",
                       "", [](Animator& a) { a.SetBool("Show", true); }, 30},
        TransitionCase{"any_state", "", R"({"destination": "B", "duration": 0, "conditions": [{"mode": "If", "parameter": "Show"}]})",
                       [](Animator& a) { a.SetBool("Show", true); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Animation_, InTransitionForExactlyItsDurationAndBehavioursInOrder) {
    assets.Write("Resources/RecA.asset.json",
                 R"({"format": "asset", "type": "AnimationTest::Recorder", "fields": {"label": "A"}})");
    assets.Write("Resources/RecB.asset.json",
                 R"({"format": "asset", "type": "AnimationTest::Recorder", "fields": {"label": "B"}})");
    Animator* a = MakeAnimator(Machine(
        R"("behaviours": [{"asset": "RecA"}], "transitions": [{"destination": "B", "duration": 0.25, "conditions": [{"mode": "If", "parameter": "Show"}]}])",
        R"("behaviours": [{"asset": "RecB"}])"));
    // One step before Show is set lets A be entered alone on frame 1, so that its entry and the
    // start of the transition fall on different frames.
    RT().Step(kFrame);
    a->SetBool("Show", true);
    int inTransition = 0;
    for (int i = 0; i < 40; ++i) {
        RT().Step(kFrame);
        if (a->IsInTransition(0)) ++inTransition;
    }
    // 0.25 s is 15 frames: the transition is seen after frames 2 to 16 and is over after frame 17,
    // the frame on which A exits.
    EXPECT_EQ(inTransition, 15);
    EXPECT_TRUE(InState(a, "B"));
    // Entered at the first evaluation; the destination entered as the transition starts, the
    // source left as it ends; both updated in between.
    EXPECT_EQ(Trace(), std::vector<std::string>({"enter A@1", "enter B@2", "exit A@17"}));
    // The loop ends on frame 41, so B's 40 updates are frames 2 to 41 and the frame of entry
    // counts as one. By the same rule A's 16 are frames 1 to 16, and the frame on which it exits
    // adds none.
    EXPECT_EQ(AnimationTest::Recorder::Updates()["A"], 16);
    EXPECT_EQ(AnimationTest::Recorder::Updates()["B"], 40);
}

TEST_F(Animation_, PlayRestartsAStateAndEndsATransition) {
    Animator* a = MakeAnimator(Machine(
        R"("transitions": [{"destination": "B", "duration": 1, "conditions": [{"mode": "If", "parameter": "Show"}]}])", ""));
    a->SetBool("Show", true);
    RT().StepFrames(3, kFrame);
    EXPECT_TRUE(a->IsInTransition(0));
    a->SetBool("Show", false);
    // Play takes effect inside the call: the checks that follow run without a step in between. The
    // 0.5f is a normalized start time, half way through the state.
    a->Play("B", 0, 0.5f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(InState(a, "B"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    // B has no clip and so lasts 1 s; 30 frames add 0.5 to the starting 0.5. The result is 1.0 and
    // not 0, so the time is not wrapped at the end of the state.
    RT().StepFrames(30, kFrame);
    EXPECT_NEAR(a->GetCurrentStateInfo(0).normalizedTime, 1.0f, 1e-4f);
    // The overload taking a hash must find the same state as the name, and without a start time
    // the state begins at 0.
    a->Play(Animator::StringToHash("A"));
    EXPECT_TRUE(InState(a, "A"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(Animation_, EventsOfBothStatesFireDuringATransitionAndCurvesBlend) {
    // Low holds the scale at 1 and High at 3. With flat curves the blended value depends on the
    // weight alone, wherever the two clips happen to be.
    assets.Write("Resources/Low.asset.json",
                 Clip(1.0f, "Loop", R"({"time": 0.5, "functionName": "Mark"})",
                      R"({"path": "", "property": "localScale.x", "curve": {"keys": [[0, 1, 0, 0], [1, 1, 0, 0]]}})"));
    assets.Write("Resources/High.asset.json",
                 Clip(1.0f, "Loop", R"({"time": 0.1, "functionName": "Hit"})",
                      R"({"path": "", "property": "localScale.x", "curve": {"keys": [[0, 3, 0, 0], [1, 3, 0, 0]]}})"));
    Animator* a = MakeAnimator(Machine(
        R"("clip": {"asset": "Low"}, "transitions": [{"destination": "B", "duration": 1, "fixedDuration": false, "conditions": [{"mode": "If", "parameter": "Show"}]}])",
        R"("clip": {"asset": "High"})"));
    RT().StepFrames(15, kFrame);  // A at 0.25
    a->SetBool("Show", true);
    RT().Step(kFrame);  // the transition starts
    ASSERT_TRUE(a->IsInTransition(0));
    // At weight 0.5 the scale is 0.5 * 1 + 0.5 * 3 = 2; one frame of weight moves it by about
    // 0.033, which the tolerance covers. B meets its event about 6 frames into the transition and
    // A meets its own about 14 frames in, so Hit comes before Mark.
    RT().StepFrames(30, kFrame);  // half way: weight 0.5
    EXPECT_NEAR(a->GetTransform()->LocalScale().x, 2.0f, 0.05f);
    // A passed 0.5 (Mark), B passed 0.1 (Hit), both inside the transition.
    ASSERT_EQ(Trace().size(), 2u);
    EXPECT_EQ(Trace()[0], "Hit");
    EXPECT_EQ(Trace()[1].rfind("Mark@", 0), 0u);
    // The duration of 1 is a share of the source state because fixedDuration is false, and Low
    // lasts 1 s, so it is also one second here. 70 frames after the start it is over and High
    // alone sets the scale.
    RT().StepFrames(40, kFrame);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_FLOAT_EQ(a->GetTransform()->LocalScale().x, 3.0f);
}

TEST_F(Animation_, ReactivationRestartsFromTheDefaultsUnlessKept) {
    // Each pass writes and loads a machine under its own name, so the second pass does not depend
    // on the asset of the first.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Animator* a = MakeAnimator(Machine(
            std::string(kToB) + R"({"mode": "If", "parameter": "Show"}]}])", ""), keep ? "Kept" : "Reset");
        a->SetKeepStateOnDisable(keep);
        a->SetBool("Show", true);
        a->SetFloat("Speed", 3);
        RT().StepFrames(2, kFrame);
        ASSERT_TRUE(InState(a, "B"));
        a->GetSceneObject()->SetActive(false);
        RT().StepFrames(2, kFrame);
        a->GetSceneObject()->SetActive(true);
        // Checked straight after activation with no step, so the reset has to be done by then.
        // Without keeping, the state is A again, Show is false and Speed is back at its default of
        // 0.25.
        EXPECT_EQ(InState(a, "B"), keep);
        EXPECT_EQ(a->GetBool("Show"), keep);
        EXPECT_FLOAT_EQ(a->GetFloat("Speed"), keep ? 3.0f : 0.25f);
        a->SetInteger("Mode", 7);  // set after the activation: it stands
        // If the defaults were restored by the first evaluation instead of the activation, this
        // step would turn the 7 back into 2.
        RT().Step(kFrame);
        EXPECT_EQ(a->GetInteger("Mode"), 7);
    }
}

TEST_F(Animation_, AParameterSetInAFrameHookIsSeenByTheNextFramesHooks) {
    struct Setter : Component {
        Animator* animator = nullptr;
        int frame = 0;
        void OnFrame() override {
            // Show is set in the second frame's hook, after the watcher has already looked, so the
            // watcher's entry for that frame is still false.
            if (++frame == 2) animator->SetBool("Show", true);
        }
    };
    struct Watcher : Component {
        Animator* animator = nullptr;
        std::vector<bool> seen;
        void OnFrame() override { seen.push_back(animator->IsInTransition(0)); }
    };
    Animator* a = MakeAnimator(Machine(
        R"("transitions": [{"destination": "B", "duration": 0.1, "conditions": [{"mode": "If", "parameter": "Show"}]}])", ""));
    auto* watcher = SceneObject::Create("w")->AddComponent<Watcher>();  // runs before the setter
    watcher->animator = a;
    SceneObject::Create("s")->AddComponent<Setter>()->animator = a;
    RT().StepFrames(4, kFrame);
    // The animator evaluates after the frame hooks of frame 2, so frame 3 is the first to see the
    // transition. It lasts 0.1 s, or 6 frames, and so is still running on frame 4.
    EXPECT_EQ(watcher->seen, std::vector<bool>({false, false, true, true}));
}

TEST_F(Animation_, ParametersByNameAndHashAndOneWarningPerName) {
    Animator* a = MakeAnimator(Machine("", ""));
    const auto params = a->Parameters();
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].name, "Show");
    EXPECT_EQ(params[0].nameHash, Animator::StringToHash("Show"));
    EXPECT_EQ(params[1].type, AnimatorParameterType::Trigger);
    EXPECT_FLOAT_EQ(params[2].defaultFloat, 0.25f);
    EXPECT_EQ(params[3].defaultInt, 2);
    a->SetBool(Animator::StringToHash("Show"), true);
    EXPECT_TRUE(a->GetBool("Show"));
    LogCapture cap;
    a->SetBool("Missing", true);
    a->SetBool("Missing", true);
    a->SetFloat("Show", 1);  // wrong type
    a->SetFloat("Show", 1);
    a->Play("Nowhere");
    a->Play("Nowhere");
    // Six faulty calls make three warnings: one for the missing parameter, one for the wrong type
    // on Show and one for the unknown state. The repeats stay silent.
    EXPECT_EQ(cap.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(a->GetBool("Show"));
    // A Play with an unknown name leaves the current state as it was.
    EXPECT_TRUE(InState(a, "A"));
}

// ------------------------------------------------------------------ refused assets

struct RefusedCase {
    const char* name;
    std::string text;
    // Text the error must contain: the path to the offending entry, with array positions counted
    // from 0.
    const char* field;
    // The defaults let a row leave these out; an empty extraFile means that no second file is
    // written.
    std::string extraFile = {}, extraText = {};  // another asset the file refers to
};

class AnimationAssetErrors : public Animation_, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AnimationAssetErrors, AreRefusedNamingFileAndField) {
    const RefusedCase& c = GetParam();
    // The extra file is written first so that it exists when loading Bad follows the reference.
    // The refusal must then come from its content and not from a missing file.
    if (!c.extraFile.empty()) assets.Write("Resources/" + c.extraFile, c.extraText);
    assets.Write("Resources/Bad.asset.json", c.text);
    LogCapture cap;
    EXPECT_EQ(Resources::LoadDataAsset("Bad"), nullptr);
    // One mistake has to give exactly one error, which is counted here because loading the asset
    // again further down may log more.
    ASSERT_EQ(cap.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Bad.asset.json")) << cap.entries[0].text;
    EXPECT_TRUE(cap.Has(LogLevel::Error, c.field)) << cap.entries[0].text;
    // An animator given nothing does nothing.
    auto* a = SceneObject::Create("a")->AddComponent<Animator>();
    a->SetController(Resources::LoadDataAsset<StateMachine>("Bad"));
    RT().Step(kFrame);
    EXPECT_EQ(a->LayerCount(), 0);
}

// Rows built with Machine hold one mistake each in an otherwise valid machine, so the error can be
// tied to a single field. The clip row has a property on an unknown type, and its empty key list
// is not what the error should name.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationAssetErrors,
    ::testing::Values(
        RefusedCase{"unknown_state", Machine(R"("transitions": [{"destination": "C", "hasExitTime": true}])", ""),
                    "layers[0].states[0].transitions[0].destination"},
        RefusedCase{"unknown_default_state",
                    R"({"format": "asset", "type": "Platform::StateMachine", "fields": {"layers": [{"defaultState": "X", "states": [{"name": "A"}]}]}})",
                    "layers[0].defaultState"},
        RefusedCase{"unknown_parameter",
                    Machine("", "", R"({"destination": "A", "conditions": [{"mode": "If", "parameter": "Nope"}]})"),
                    "layers[0].anyStateTransitions[0].conditions[0].parameter"},
        RefusedCase{"condition_of_wrong_type",
                    Machine(std::string(kToB) + R"({"mode": "Greater", "parameter": "Show"}]}])", ""),
                    "layers[0].states[0].transitions[0].conditions[0].mode"},
        RefusedCase{"neither_condition_nor_exit_time", Machine(R"("transitions": [{"destination": "B"}])", ""),
                    "layers[0].states[0].transitions[0]"},
        RefusedCase{"unknown_clip", Machine(R"("clip": {"asset": "NoSuchClip"})", ""),
                    "layers[0].states[0].clip"},
        RefusedCase{"unknown_behaviour_type", Machine(R"("behaviours": [{"asset": "Ghost"}])", ""),
                    "layers[0].states[0].behaviours[0]",
                    "Ghost.asset.json", R"({"format": "asset", "type": "No::SuchBehaviour", "fields": {}})"},
        RefusedCase{"clip_curve_on_unknown_type",
                    Clip(1, "Once", "", R"({"path": "", "property": "NoSuchType.alpha", "curve": {"keys": []}})"),
                    "curves[0].property"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Characters: the behaviour switch, navigation, animator resets, damage and footsteps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/characters/BehaviourTakeDamage.h"
#include "game/characters/CharacterBase.h"
#include "game/characters/FootstepsEvent.h"
#include "game/world/GlobalDefines.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/animation/StateMachine.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/physics/Collider.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;
using B = BehaviourBase::EBehaviour;

namespace {

// Thirty frames make a second, so the 12 frames of the knock-back test are 0.4 s and the 150 of
// the walk are 5 s.
void Frame() { RT().Step(1.0 / 30.0); }

// One list shared by all probes, built on first use. It outlives each test, so the fixture has to
// empty it.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Tells the trace of its start, finish and ticks, under its label.
class Probe : public BehaviourBase {
public:
    std::string label;
    // Held as data rather than fixed by the class, so one probe type can stand for whichever
    // behaviour a test needs, and two probes can share an id.
    B id = B::NONE;
    EBehaviour _pBehaviour() const override { return id; }
    // The line is written before the base class runs, here and in Finish, so whatever the base
    // call sets off lands after it in the trace.
    void Start(Parameters parameters) override {
        Trace().push_back("start " + label);
        BehaviourBase::Start(std::move(parameters));
    }
    void OnUpdate(float) override { Trace().push_back("tick " + label); }
    void Finish() override {
        Trace().push_back("finish " + label);
        BehaviourBase::Finish();
    }
};

// Chains as passengers do: leaving the seat finishes into the jump to the station.
class Rider : public CharacterBase {
public:
    // The id and label are filled in only after the behaviour has been added, so a probe can be
    // found by its id once this returns, not while it is being initialised.
    Probe* Add(B id, const std::string& label) {
        Probe* p = InitialiseAndAddBehaviour<Probe>(true);
        p->id = id;
        p->label = label;
        return p;
    }
    // The base class handles the finish first, then the jump is requested. The result is ignored
    // on purpose of the tests: during a switch the request is refused, and the trace shows it.
    void OnBehaviourFinish(EBehaviour behaviour) override {
        CharacterBase::OnBehaviourFinish(behaviour);
        if (behaviour == B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION) TryStartBehaviour(B::PASSENGER_JUMP_TO_STATION);
    }
    // Sets the protected field directly, with no damage event or effect, so a test can choose its
    // starting health.
    void SetHealth(int h) { _currentHealth = h; }
};

class Characters : public ::testing::Test {
protected:
    void SetUp() override { Trace().clear(); }
    // The object is placed before the Rider is added, so whatever runs on creation already sees
    // the final position.
    Rider* MakeRider(const Vector3& at = {}) {
        auto* o = SceneObject::Create("Rider");
        o->GetTransform()->SetPosition(at);
        return o->AddComponent<Rider>();
    }
    // Clears first, so the result holds the lines of exactly one frame. It is a copy, and later
    // clears leave it alone.
    std::vector<std::string> TraceAfterFrame() {
        Trace().clear();
        Frame();
        return Trace();
    }
};

using Lines = std::vector<std::string>;

TEST_F(Characters, TryStartBehaviourFinishesTheCurrentOneAndStartsTheFirstWithTheId) {
    Rider* r = MakeRider();
    r->Add(B::PASSENGER_MOVE_ON_TRAIN, "walk");
    r->Add(B::PASSENGER_TAKE_A_SEAT, "seat");
    // A second behaviour with the same id. The search stops at the first one added, so this label
    // must not turn up in any trace below.
    r->Add(B::PASSENGER_TAKE_A_SEAT, "seat-twin");

    ASSERT_TRUE(r->TryStartBehaviour(B::PASSENGER_TAKE_A_SEAT));
    // Nothing was running before, so there is no finish line ahead of the start.
    EXPECT_EQ(Trace(), (Lines{"start seat"}));
    EXPECT_EQ(TraceAfterFrame(), (Lines{"tick seat"}));

    // Asking for the running id finishes it and starts it again, ticking once per frame.
    Trace().clear();
    ASSERT_TRUE(r->TryStartBehaviour(B::PASSENGER_TAKE_A_SEAT));
    EXPECT_EQ(Trace(), (Lines{"finish seat", "start seat"}));
    EXPECT_EQ(TraceAfterFrame(), (Lines{"tick seat"}));

    // An id no behaviour has: false, after finishing the current one.
    Trace().clear();
    EXPECT_FALSE(r->TryStartBehaviour(B::HELPER_WORK_CLAW));
    EXPECT_EQ(Trace(), (Lines{"finish seat"}));
    // A failed request still leaves the character idle: the old behaviour is gone, the id reads
    // NONE, the pointer is null and the next frame ticks nothing.
    EXPECT_EQ(r->GetBehaviour(), B::NONE);
    EXPECT_EQ(r->_pCurrentBehaviour(), nullptr);
    EXPECT_TRUE(TraceAfterFrame().empty());
}

TEST_F(Characters, ABehaviourChainedDuringASwitchIsRefusedAndOutsideOneStarts) {
    Rider* r = MakeRider();
    r->Add(B::PASSENGER_MOVE_ON_TRAIN, "walk");
    r->Add(B::PASSENGER_JUMP_TO_STATION, "jump");
    r->Add(B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION, "leave");

    ASSERT_TRUE(r->TryStartBehaviour(B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION));
    Trace().clear();
    // Finishing "leave" makes the Rider ask for the jump while the switch to "walk" is under way.
    // If that request were accepted, "start jump" would appear between these two lines and the
    // walk would no longer be what the caller gets.
    ASSERT_TRUE(r->TryStartBehaviour(B::PASSENGER_MOVE_ON_TRAIN));
    EXPECT_EQ(Trace(), (Lines{"finish leave", "start walk"}));
    EXPECT_EQ(r->GetBehaviour(), B::PASSENGER_MOVE_ON_TRAIN);
    EXPECT_EQ(TraceAfterFrame(), (Lines{"tick walk"}));

    // The same chain from a plain finish runs as the character asks.
    ASSERT_TRUE(r->TryStartBehaviour(B::PASSENGER_LEAVE_SEAT_RETURN_TO_STATION));
    Trace().clear();
    // No switch is in progress here, so the jump requested from OnBehaviourFinish starts straight
    // away, before this call returns.
    r->FinishCurrentBehaviour();
    EXPECT_EQ(Trace(), (Lines{"finish leave", "start jump"}));
    EXPECT_EQ(r->GetBehaviour(), B::PASSENGER_JUMP_TO_STATION);
    EXPECT_EQ(TraceAfterFrame(), (Lines{"tick jump"}));
}

TEST_F(Characters, TheRunningBehaviourOfADestroyedCharacterIsNeverCalled) {
    Rider* r = MakeRider();
    r->Add(B::PASSENGER_MOVE_ON_TRAIN, "walk");
    Rider* other = MakeRider();
    other->Add(B::PASSENGER_MOVE_ON_TRAIN, "other");
    ASSERT_TRUE(r->TryStartBehaviour(B::PASSENGER_MOVE_ON_TRAIN));
    ASSERT_TRUE(other->TryStartBehaviour(B::PASSENGER_MOVE_ON_TRAIN));
    // Destroyed while its behaviour is running. The second character shows that the updates of the
    // others go on.
    RT().Destroy(r->GetSceneObject(), true);
    EXPECT_EQ(TraceAfterFrame(), (Lines{"tick other"}));
    // A second frame catches a stale entry that is skipped once but called later.
    EXPECT_EQ(TraceAfterFrame(), (Lines{"tick other"}));
}

TEST_F(Characters, TakingDamageHasNoFloor) {
    Rider* r = MakeRider();
    auto* pfx = SceneObject::Create("Hit")->AddComponent<Platform::ParticleSystem>();
    r->_takeDamagePfx.Reset(pfx);
    r->SetHealth(3);
    int raised = 0;
    r->_OnTakeDamage += [&] { ++raised; };
    // Health goes from 3 to 3 - 5 = -2 rather than stopping at 0, and one hit raises the event and
    // plays the effect once each. The second argument may be null.
    r->TakeDamage(5, nullptr);
    EXPECT_EQ(r->_pHealth(), -2);
    EXPECT_TRUE(r->_pIsDead());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(pfx->PlayCount(), 1);
    EXPECT_TRUE(pfx->IsPlaying());
}

TEST_F(Characters, ResetAnimatorParamsClearsEveryKindOfParameter) {
    using Type = Platform::AnimatorParameterType;
    auto machine = std::make_unique<Platform::StateMachine>();
    // The float, int and bool start from defaults of 0.5, 3 and true, so a reset that merely
    // restored the controller's defaults would fail the checks for 0, 0 and false.
    machine->parameters = {{"MoveSpeed", Type::Float, 0.5f}, {"PerformIndex", Type::Int, 0, 3},
                           {"IsSitting", Type::Bool, 0, 0, true}, {"TakeDamage", Type::Trigger}};
    Platform::AnimatorLayerDef layer;
    layer.name = "Base";
    layer.states.resize(2);
    layer.states[0].name = "A";
    layer.states[1].name = "B";
    Platform::AnimatorTransitionDef toB;
    toB.destination = "B";
    // With no blend time, one frame is enough to arrive in B once the trigger is set.
    toB.duration = 0;
    toB.conditions = {{Platform::AnimatorConditionMode::If, "TakeDamage"}};
    layer.states[0].transitions = {toB};
    machine->layers = {layer};
    ASSERT_TRUE(machine->Check());

    // The character takes the first animator below it when it is created.
    auto* o = SceneObject::Create("Rider");
    // Kept inactive while it is put together, so that the Rider looks for its animator only when
    // the Model child is already in place.
    o->SetActive(false);
    Rider* r = o->AddComponent<Rider>();
    auto* model = SceneObject::Create("Model");
    model->GetTransform()->SetParent(o->GetTransform());
    auto* animator = model->AddComponent<Platform::Animator>();
    // The test keeps ownership of the machine through the unique_ptr, so it has to outlive the
    // frames run below.
    animator->SetController(machine.get());
    o->SetActive(true);
    ASSERT_EQ(r->_pAnimator(), animator);

    // PerformIndex is not set here. It still holds its default of 3, which the reset has to bring
    // to 0 as well.
    animator->SetFloat(GlobalDefines::ANIM_MOVE_SPEED(), 4.0f);
    animator->SetBool(GlobalDefines::ANIM_IS_SITTING(), true);
    animator->SetTrigger(GlobalDefines::ANIM_TAKE_DAMAGE());
    r->ResetAnimatorParams();
    EXPECT_EQ(animator->GetFloat(GlobalDefines::ANIM_MOVE_SPEED()), 0.0f);
    EXPECT_EQ(animator->GetInteger(GlobalDefines::ANIM_IS_PERFORM_INDEX()), 0);
    EXPECT_FALSE(animator->GetBool(GlobalDefines::ANIM_IS_SITTING()));
    Frame();  // the reset trigger takes no transition
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("A"));
    // Setting the trigger again without a reset does reach B. This shows that the transition works
    // and that staying in A was due to the reset.
    animator->SetTrigger(GlobalDefines::ANIM_TAKE_DAMAGE());
    Frame();
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("B"));
}

// An 8 x 48 floor at the origin, its top at y = 0.
void Floor() {
    auto* o = SceneObject::Create("Floor");
    auto* surface = o->AddComponent<Platform::NavigationSurface>();
    auto* box = SceneObject::Create("Box");
    box->GetTransform()->SetParent(surface->GetTransform(), false);
    // The box is 1 high and centred at -0.5, so its top is at -0.5 + 0.5 = 0. It reaches from -4
    // to 4 in x and from -24 to 24 in z, and the points used by the tests have to lie inside that.
    box->GetTransform()->SetLocalPosition({0, -0.5f, 0});
    box->AddComponent<Platform::BoxCollider>()->SetSize({8, 1, 48});
}

// The agent is added before the Rider, which has to find it on creation and switch it off. Tests
// turn it on with ToggleNavAgent.
Rider* Walker(const Vector3& at) {
    auto* o = SceneObject::Create("Walker");
    o->GetTransform()->SetPosition(at);
    o->AddComponent<Platform::NavigationAgent>()->SetSpeed(6);
    return o->AddComponent<Rider>();
}

// Compares axis by axis within the tolerance, and prints both whole vectors when one axis is off.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 0.1f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

TEST_F(Characters, ToggleNavAgentWarpsOnlyAnAgentThatIsOff) {
    Floor();
    Rider* r = Walker({0, 0, 0});
    Platform::NavigationAgent* agent = r->_pNavMeshAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->Enabled());  // switched off on creation
    // Turning on an agent that is off puts it at the character's present position.
    r->ToggleNavAgent(true);
    ASSERT_TRUE(agent->Enabled());
    ExpectNear(agent->NextPosition(), {0, 0, 0});

    // Moves only the transform. The agent keeps its own position, which is how the test tells a
    // warp from no warp.
    r->GetTransform()->SetPosition({1, 0, 6});
    r->ToggleNavAgent(true);  // already on: stays where it was
    ExpectNear(agent->NextPosition(), {0, 0, 0});
    r->ToggleNavAgent(false);
    EXPECT_FALSE(agent->Enabled());
    // The agent was off this time, so it warps to where the transform was moved, (1, 0, 6).
    r->ToggleNavAgent(true);
    ExpectNear(agent->NextPosition(), {1, 0, 6});
}

TEST_F(Characters, SetNavAgentDestinationWalksToThePointAlongTheKeptPath) {
    Floor();
    Rider* r = Walker({0, 0, -10});
    r->SetNavAgentDestination({0, 0, 10});  // agent off: nothing
    EXPECT_FALSE(r->_pNavMeshAgent()->HasPath());
    r->ToggleNavAgent(true);
    // The address is remembered to show that a new destination refills the same path object, so
    // references to it stay good.
    const Platform::NavigationPath* path = &r->_pPath();
    r->SetNavAgentDestination({2, 0, 10});
    EXPECT_EQ(&r->_pPath(), path);
    ASSERT_EQ(r->_pPath().Status(), Platform::NavigationPathStatus::Complete);
    EXPECT_TRUE(r->_pNavMeshAgent()->HasPath());
    // The way is about 20.1 units long, which takes about 3.4 s at speed 6. Five seconds leave
    // room for speeding up and slowing down.
    for (int i = 0; i < 150; ++i) Frame();
    ExpectNear(r->_pPosition(), {2, 0, 10});
}

TEST_F(Characters, TakeDamageKnocksTheCharacterBackOntoTheMeshThenFinishes) {
    Floor();
    Rider* r = Walker({0, 0, 0});
    r->InitialiseAndAddBehaviour<BehaviourTakeDamage>(false);
    r->ToggleNavAgent(true);
    ASSERT_TRUE(r->TryStartBehaviour(B::TAKE_DAMAGE));
    // The agent is off while the knock-back moves the character, and comes back on only after the
    // landing.
    EXPECT_FALSE(r->_pNavMeshAgent()->Enabled());
    EXPECT_EQ(r->GetBehaviour(), B::TAKE_DAMAGE);
    // After 0.4 s the unturned character has been pushed 4 units towards negative z, which is
    // still well inside the floor's edge at -24.
    for (int i = 0; i < 12; ++i) Frame();
    ExpectNear(r->_pPosition(), {0, 0, -4});
    EXPECT_TRUE(r->_pNavMeshAgent()->Enabled());
    EXPECT_EQ(r->GetBehaviour(), B::NONE);

    // Off the mesh there is nowhere to land: it finishes at once.
    Rider* lost = Walker({40, 0, 0});
    lost->InitialiseAndAddBehaviour<BehaviourTakeDamage>(false);
    Testing::LogCapture cap;
    // The start counts as successful although the behaviour has already finished by the time the
    // call returns. Callers cannot take true to mean that it is still running.
    ASSERT_TRUE(lost->TryStartBehaviour(B::TAKE_DAMAGE));
    EXPECT_EQ(lost->GetBehaviour(), B::NONE);
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Warning, "Unable to find a valid position on NavMesh"));
}

// Keeps the step sounds instead of playing them.
class CountedFootsteps : public FootstepsEvent {
public:
    std::vector<std::string> played;

protected:
    // Does not call the base class, so the choice of sound is tested and nothing is played.
    void PlayStepSound(const std::string& soundGroup) override { played.push_back(soundGroup); }
};

TEST(Footsteps, EveryFourthStepIsPlainAndAboutOneInThreeOfTheOthersIsGrass) {
    // A fixed seed makes the share of grass steps the same on each run, so the tolerance below
    // cannot fail by chance.
    Platform::Random::InitState(1234);
    auto* steps = SceneObject::Create("Feet")->AddComponent<CountedFootsteps>();
    RT().Step(0.25);
    // The interval gathers the time since the last step: one update of 0.25 s and no footstep yet.
    EXPECT_FLOAT_EQ(steps->_footStepInterval, 0.25f);
    constexpr int kSteps = 10000;
    for (int i = 0; i < kSteps; ++i) steps->Footstep();
    // Each footstep sets the interval back to zero, and no time passes inside the loop.
    EXPECT_EQ(steps->_footStepInterval, 0.0f);
    EXPECT_EQ(steps->_stepCount, static_cast<unsigned>(kSteps));
    int others = 0, grass = 0;
    for (int i = 0; i < kSteps; ++i) {
        const std::string& s = steps->played[static_cast<std::size_t>(i)];
        // Steps 0, 4, 8 and so on are plain whatever the random draw, which takes 2500 of the
        // 10000 and leaves 7500 others.
        if (i % 4 == 0) {
            EXPECT_EQ(s, "Footsteps") << i;
            continue;
        }
        ++others;
        if (s == "Footsteps") continue;
        ++grass;
        // The foot follows from the step number: 1 and 3 are right, 2 is left. Step 4 would be
        // left too, but it is a plain one.
        EXPECT_EQ(s, i % 2 == 1 ? "FootstepsGrassRight" : "FootstepsGrassLeft") << i;
    }
    // Of the 7500 others about 2865 should be grass, and the tolerance allows 150 either way.
    EXPECT_NEAR(static_cast<double>(grass) / others, 0.382, 0.02);
}

}  // namespace

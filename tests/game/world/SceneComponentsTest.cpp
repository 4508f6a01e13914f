// Self-driven scene components: the path and its mover, the bubble, the emoji, the arc, the
// extra gravity, the distance trigger, the indicator, and the shipped sample scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/components/ArcRender.h"
#include "game/world/components/ArtificialGravity.h"
#include "game/world/components/CollisionMessageRelay.h"
#include "game/world/components/DistanceChecker.h"
#include "game/world/components/Emoji.h"
#include "game/world/components/Indicator.h"
#include "game/world/components/SimplePath.h"
#include "game/world/components/SimpleTraverser.h"
#include "game/world/components/SpeechBubble.h"
#include "game/world/components/TriggerCollisionSender.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"

namespace SceneComponentsTest {

// Notes every object that reaches it.
class Receiver : public Platform::Component {
    // Registers OnHit under the string that the tests put into onEnter, onExit and
    // BoundCall::method. Those senders know the method only by this name, so renaming it here
    // means changing the strings as well.
    PLATFORM_REFLECT(SceneComponentsTest::Receiver, Platform::Component, f.Method("OnHit", &Receiver::OnHit));

public:
    // Kept in order of arrival and with repeats, so comparing the whole vector checks who arrived
    // and how often. The pointers are not owned.
    std::vector<Platform::SceneObject*> hits;
    void OnHit(Platform::SceneObject* other) { hits.push_back(other); }
};

}  // namespace SceneComponentsTest

using Platform::SceneObject;
using Platform::Vector3;
using SceneComponentsTest::Receiver;
using Testing::RT;
using Mode = SimpleTraverser::PlaybackMode;

namespace {

// One step is a sixtieth of a second, so 60 steps make one second. The frame counts and distances
// in the tests below are worked out from this.
constexpr double kDt = 1.0 / 60.0;

// The corners are offsets from the object's position, and that position is itself the start of the
// first segment, so two corners make two segments. With derive false the derived data, such as
// distances, is left unbuilt for the test of first use.
SimplePath* MakePath(const Vector3& origin, std::vector<Vector3> corners, bool derive = true) {
    auto* o = SceneObject::Create("Path");
    o->GetTransform()->SetPosition(origin);
    auto* p = o->AddComponent<SimplePath>();
    p->path.assign(corners.begin(), corners.end());
    if (derive) p->UpdateData();
    return p;
}

// Traverse measures dist from the start of segment index and may cross into others. From segment
// 0, 15 uses up the first 10 and ends 5 into segment 1. From segment 1, which starts at 10, -3
// leads back to 7 in segment 0. A walk of 25 is cut to the full 20.
TEST(SimplePath, TraverseWalksSegmentsForwardAndBack) {
    const Vector3 o(5, 1, -2);
    SimplePath* p = MakePath(o, {{0, 0, 10}, {0, 0, 20}});
    struct Case {
        int index;
        float dist;
        // Set when the walk runs past either end or the index lies outside the path, even with a
        // distance of 0, as in the row with index 2. Standing exactly on the start with a valid
        // index does not count as an end.
        bool atEnd;
        int segment;
        float into;
        Vector3 point;
    } cases[] = {
        {0, 15, false, 1, 5, o + Vector3(0, 0, 15)},
        {0, 25, true, 1, 10, o + Vector3(0, 0, 20)},
        {1, -3, false, 0, 7, o + Vector3(0, 0, 7)},
        {0, -1, true, 0, 0, o},
        {0, 0, false, 0, 0, o},
        {0, 10, false, 0, 10, o + Vector3(0, 0, 10)},  // the end of a segment belongs to it
        {2, 0, true, 1, 10, o + Vector3(0, 0, 20)},    // past the last corner
        {-1, 4, true, 0, 0, o},
        {1, -25, true, 0, 0, o},                       // walked back past the origin
    };
    for (const Case& c : cases) {
        const SimplePath::TraverseData r = p->Traverse(c.index, c.dist);
        const std::string at = std::to_string(c.index) + "/" + std::to_string(c.dist);
        EXPECT_EQ(r.atEnd, c.atEnd) << at;
        EXPECT_EQ(r.index, c.segment) << at;
        EXPECT_FLOAT_EQ(r.dist, c.into) << at;
        Testing::ExpectVecNear(r.point, c.point);
    }
    EXPECT_FLOAT_EQ(p->GetTotalDistance(), 20);
    // Sideways from the start segment's direction: cross((0,0,1), up) = (-1, 0, 0).
    Testing::ExpectVecNear(p->Traverse(0, 15, 2).point, o + Vector3(-2, 0, 15));
}

TEST(SimplePath, EmptyOrUnderivedPathsAreSafe) {
    Testing::LogCapture cap;
    // With no corners the path is a single point: each walk ends at once on the object's own
    // position, in segment 0. This is a legal state, so the error count is checked here, before
    // the underived path below adds its own error.
    SimplePath* empty = MakePath({1, 2, 3}, {});
    const SimplePath::TraverseData r = empty->Traverse(0, 5);
    EXPECT_TRUE(r.atEnd);
    EXPECT_EQ(r.index, 0);
    Testing::ExpectVecNear(r.point, {1, 2, 3});
    EXPECT_FLOAT_EQ(empty->GetTotalDistance(), 0);
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);

    SimplePath* stale = MakePath({0, 0, 0}, {{0, 0, 10}, {0, 0, 20}}, false);
    stale->GetSceneObject()->SetName("StalePath");
    // The walk on underived data must still give the right point: Traverse reports the error with
    // the object's name, rebuilds the data and then answers. Afterwards distances holds one entry
    // per corner.
    Testing::ExpectVecNear(stale->Traverse(0, 15).point, {0, 0, 15});
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "StalePath"));
    EXPECT_EQ(stale->distances.size(), 2u) << "rebuilt at first use";
}

struct MoverWorld {
    SimplePath* path = MakePath({0, 0, 0}, {{0, 0, 10}, {0, 0, 20}});
    SimpleTraverser* mover = nullptr;
    int completions = 0;

    explicit MoverWorld(Mode mode, float speed = 10) {
        auto* o = SceneObject::Create("Mover");
        // The object stays inactive until the mover is fully set up, so that playback begins with
        // the path, mode and speed in place. Activation therefore has to come last.
        o->SetActive(false);
        mover = o->AddComponent<SimpleTraverser>();
        mover->path.Reset(path);
        mover->mode = mode;
        mover->speed = speed;
        mover->autoPlay = true;
        mover->rotationSpeed = 10;
        // The callback holds a pointer to this MoverWorld, so the object must not be copied or
        // moved, and it has to stay alive while frames are stepped.
        mover->onComplete = [this] { ++completions; };
        o->SetActive(true);
    }
    Vector3 At() const { return mover->GetTransform()->Position(); }
};

TEST(SimpleTraverser, SingleStopsAtTheEndAndCompletesOnce) {
    MoverWorld w(Mode::Single);
    // At speed 10 a second brings the mover to about 10, and the tolerance of 0.2 covers one
    // frame's travel of about 0.17. The next 120 frames would carry it to 30, so it must be held
    // at 20 and complete only once.
    RT().StepFrames(60, kDt);
    Testing::ExpectVecNear(w.At(), {0, 0, 10}, 0.2f);
    RT().StepFrames(120, kDt);
    Testing::ExpectVecNear(w.At(), {0, 0, 20});
    EXPECT_FALSE(w.mover->isPlaying);
    EXPECT_EQ(w.completions, 1);
    const Vector3 facing = w.mover->GetTransform()->Forward();
    EXPECT_GT(facing.z, 0.9f) << "turned along the path";
}

TEST(SimpleTraverser, LoopJumpsBackToTheOrigin) {
    MoverWorld w(Mode::Loop);
    float maxZ = 0;
    bool wrapped = false;
    // 150 frames are worth 25 units on a path of 20, enough for one wrap. A frame in which z falls
    // is the jump, and it must land exactly on the origin, with no overshoot carried into the new
    // round.
    for (int i = 0; i < 150; ++i) {
        const float before = w.At().z;
        RT().Step(kDt);
        maxZ = std::max(maxZ, w.At().z);
        if (w.At().z < before) {
            wrapped = true;
            Testing::ExpectVecNear(w.At(), {0, 0, 0});
        }
    }
    EXPECT_TRUE(wrapped);
    EXPECT_GT(maxZ, 19.5f) << "ran the whole path before the jump";
    EXPECT_TRUE(w.mover->isPlaying);
    EXPECT_GE(w.completions, 1);
}

TEST(SimpleTraverser, PingPongFlipsAndStopsPingPongLoopKeepsGoing) {
    MoverWorld once(Mode::PingPong);
    MoverWorld loop(Mode::PingPongLoop);
    // 130 frames are worth about 21.7 units, just past the far end at 20. The single run has
    // stopped there with reverse already flipped. The looping one is on its way back and after 60
    // more frames stands near 8.3.
    RT().StepFrames(130, kDt);
    EXPECT_FALSE(once.mover->isPlaying);
    EXPECT_TRUE(once.mover->reverse);
    EXPECT_TRUE(loop.mover->isPlaying);
    RT().StepFrames(60, kDt);
    EXPECT_LT(loop.At().z, 20) << "on its way back";
    EXPECT_GT(loop.mover->GetTransform()->Forward().z, 0.9f) << "still facing the path's forward sense";
    RT().StepFrames(80, kDt);
    EXPECT_FALSE(loop.mover->reverse) << "flipped again at the start";
    // 270 frames are worth 45 units, past the return to the start at 40. Reaching either end
    // counts as a completion, which makes one for the far end and one for the start.
    EXPECT_EQ(loop.completions, 2);
}

TEST(SimpleTraverser, OnAnEmptyPathItStaysAtTheOrigin) {
    auto* path = MakePath({4, 0, 4}, {});
    auto* o = SceneObject::Create("Mover");
    auto* m = o->AddComponent<SimpleTraverser>();
    m->path.Reset(path);
    // This mover has no autoPlay set, so it is started by hand. A path without corners is at its
    // end from the beginning: the mover is placed on the path's position and playback stops.
    m->Play();
    RT().StepFrames(3, kDt);
    Testing::ExpectVecNear(o->GetTransform()->Position(), {4, 0, 4});
    EXPECT_FALSE(m->isPlaying);
}

TEST(SpeechBubble, ShownAndHiddenQuicklyItShrinksBackFromWhereItGot) {
    auto* o = SceneObject::Create("Bubble");
    o->SetActive(false);
    auto* group = o->AddComponent<Platform::CanvasGroup>();
    auto* b = o->AddComponent<SpeechBubble>();
    b->_canvasGroup.Reset(group);
    o->SetActive(true);
    EXPECT_FLOAT_EQ(o->GetTransform()->LocalScale().x, 0);
    b->Show();
    RT().StepFrames(3, kDt);
    const float grown = o->GetTransform()->LocalScale().x;
    // Three frames are 0.05 s, so the scale grows by 4 per second and the alpha by 2 per second.
    // Hiding shrinks at the same rate from the size reached: one frame takes 0.2 to about 0.133,
    // and the ten frames after that must stop at 0 and not go negative.
    EXPECT_NEAR(grown, 0.2f, 1e-4f);
    EXPECT_NEAR(group->Alpha(), 0.1f, 1e-4f);
    b->Hide();
    RT().Step(kDt);
    EXPECT_NEAR(o->GetTransform()->LocalScale().x, grown - 4 * kDt, 1e-4f);
    RT().StepFrames(10, kDt);
    EXPECT_FLOAT_EQ(o->GetTransform()->LocalScale().x, 0);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    // Hidden for all while shown.
    b->Show();
    // HideAll is static and acts on bubbles without changing what they were asked to do. The scale
    // drops to 0 while the status stays Showing.
    SpeechBubble::HideAll(true);
    RT().StepFrames(5, kDt);
    EXPECT_FLOAT_EQ(o->GetTransform()->LocalScale().x, 0);
    EXPECT_EQ(b->GetStatus(), SpeechBubble::DisplayStatus::Showing);
}

TEST(DistanceChecker, APlayerStartingOutOfRangeRemovesItAtOnce) {
    auto* player = SceneObject::Create("Hero");
    player->SetTag("Player");
    player->GetTransform()->SetPosition({0, 0, 50});
    auto* effect = SceneObject::Create("Sparkle");
    effect->SetActive(false);
    auto* near = SceneObject::Create("Near");
    // The near checker is 5 units from the player and the far one 50, against a range of 10 for
    // both. They share one effect, so removing the far checker must not stop the effect that the
    // near one starts.
    near->GetTransform()->SetPosition({0, 0, 45});
    auto* nearChecker = near->AddComponent<DistanceChecker>();
    nearChecker->_RangeToPlayerBeforeTriggerParticle = 10;
    nearChecker->_ParticleToPlay.Reset(effect);
    auto* far = SceneObject::Create("Far");
    auto* farChecker = far->AddComponent<DistanceChecker>();
    farChecker->_RangeToPlayerBeforeTriggerParticle = 10;
    farChecker->_ParticleToPlay.Reset(effect);
    // The object is expected to be destroyed during the step, after which the raw pointer must not
    // be used. The Ref can still be tested then and reads as false.
    Platform::Ref<SceneObject> farRef(far);
    RT().Step(kDt);
    EXPECT_FALSE(farRef) << "removed itself";
    EXPECT_TRUE(effect->ActiveSelf()) << "the near one plays";
    Platform::Ref<SceneObject> effectRef(effect);
    RT().StepFrames(401, kDt);
    EXPECT_FALSE(effectRef) << "gone after 400 frames' time";
}

TEST(DistanceChecker, WithoutAPlayerItWarnsOnceAndDoesNothing) {
    Testing::LogCapture cap;
    auto* effect = SceneObject::Create("Sparkle");
    effect->SetActive(false);
    auto* o = SceneObject::Create("Checker");
    auto* c = o->AddComponent<DistanceChecker>();
    c->_RangeToPlayerBeforeTriggerParticle = 10;
    c->_ParticleToPlay.Reset(effect);
    RT().StepFrames(5, kDt);
    // Five frames pass but only one warning is logged, so the missing player is not reported on
    // every frame. The checker also stays alive, unlike the one that finds a player out of range.
    EXPECT_EQ(cap.Count(Platform::LogLevel::Warning), 1u);
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_TRUE(Platform::IsAlive(o));
}

TEST(ArcRender, OnePointDrawsTheTwoEndsAndNoEndPointIsAnError) {
    auto* end = SceneObject::Create("End");
    end->GetTransform()->SetPosition({0, 0, 0.4f});  // floor(3 × 0.4) = 1 point
    auto* o = SceneObject::Create("Cable");
    auto* line = o->AddComponent<Platform::LineRenderer>();
    auto* arc = o->AddComponent<ArcRender>();
    arc->endPointTransform.Reset(end->GetTransform());
    RT().Step(kDt);
    // The computed count stays 1, yet the line gets two positions, because both ends are drawn
    // even when the count is too small for them. With a longer arc, as in the sample scene below,
    // the two numbers are equal.
    EXPECT_EQ(arc->pointsInLineRenderer, 1);
    ASSERT_EQ(line->PositionCount(), 2);
    Testing::ExpectVecNear(line->GetPosition(0), {0, 0, 0});
    Testing::ExpectVecNear(line->GetPosition(1), {0, 0, 0.4f});

    Testing::LogCapture cap;
    auto* bare = SceneObject::Create("Bare");
    // The line renderer is added so that the end point is the one thing lacking. The message must
    // name the object, which lets the error be traced in a scene with several arcs.
    bare->AddComponent<Platform::LineRenderer>();
    bare->AddComponent<ArcRender>();
    RT().Step(kDt);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Error,
                             "No Endpoint Transform assigned to Cable_Procedural component attached to Bare"));
}

SceneObject* Trigger(const std::string& name, const Vector3& at, SceneObject* parent = nullptr) {
    auto* o = SceneObject::Create(name);
    if (parent) o->GetTransform()->SetParent(parent->GetTransform(), false);
    // Set after parenting, so the given point is a world position whatever the parent's own
    // transform is.
    o->GetTransform()->SetPosition(at);
    o->AddComponent<Platform::BoxCollider>()->SetIsTrigger(true);
    return o;
}

SceneObject* KinematicBall(const Vector3& at) {
    auto* ball = SceneObject::Create("Ball");
    ball->GetTransform()->SetPosition(at);
    ball->AddComponent<Platform::BoxCollider>();
    // The triggers made above have no body, so the ball brings the one for the pair. Being
    // kinematic it is not pulled down by gravity and stays where a test puts it.
    ball->AddComponent<Platform::RigidBody>()->SetIsKinematic(true);
    return ball;
}

TEST(CollisionMessageRelay, ATriggerReachesAReceiverOnAParentAndWorksWithoutOne) {
    auto* cart = SceneObject::Create("Cart");
    auto* receiver = cart->AddComponent<Receiver>();
    auto* relay = Trigger("Sensor", {0, 0, 0}, cart)->AddComponent<CollisionMessageRelay>();
    relay->onEnter = "OnHit";
    relay->onExit = "OnHit";
    Trigger("Lone", {30, 0, 0})->AddComponent<CollisionMessageRelay>()->onEnter = "OnHit";

    auto* ball = KinematicBall({0, 0, 10});
    // The ball spends two frames outside first, so that the later move is seen as an entry and not
    // as an overlap that was there from the start.
    RT().StepFrames(2, kDt);
    ball->GetTransform()->SetPosition({0, 0, 0});
    RT().StepFrames(3, kDt);
    ASSERT_EQ(receiver->hits, (std::vector<SceneObject*>{ball})) << "entered once; no stay method set";
    Testing::LogCapture cap;
    ball->GetTransform()->SetPosition({30, 0, 0});  // into the lone one: nobody receives, no error
    RT().StepFrames(3, kDt);
    // The second hit is the exit from the sensor, sent to the same method. The entry into the lone
    // trigger happens in the same move and must add nothing, since no receiver sits on it or on a
    // parent.
    EXPECT_EQ(receiver->hits, (std::vector<SceneObject*>{ball, ball})) << "left the sensor";
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 0u);
}

TEST(TriggerCollisionSender, ItsBoundCallsGetTheOtherObjectAndUnsetEventsStayQuiet) {
    auto* receiver = SceneObject::Create("Listener")->AddComponent<Receiver>();
    auto* sender = Trigger("Gate", {0, 0, 0})->AddComponent<TriggerCollisionSender>();
    Platform::BoundCall call;
    call.target.Reset(receiver);
    call.method = "OnHit";
    // RunTime makes the call pass the object that caused the event, and the hits can then be
    // compared with the ball. Enter uses a plain callback and exit a bound call, so the empty list
    // while the ball is inside shows that the two events are kept apart.
    call.argument = Platform::BoundArgument::RunTime;
    sender->_onTriggerExit.calls.push_back(call);
    int entered = 0;
    sender->_onTriggerEnter.Add([&] { ++entered; });

    auto* ball = KinematicBall({0, 0, 10});
    RT().StepFrames(2, kDt);
    ball->GetTransform()->SetPosition({0, 0, 0});
    RT().StepFrames(3, kDt);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(receiver->hits.empty());
    ball->GetTransform()->SetPosition({0, 0, 10});
    RT().StepFrames(3, kDt);
    EXPECT_EQ(receiver->hits, (std::vector<SceneObject*>{ball}));
}

TEST(Indicator, TheMarkTurnsAgainstTheRoot) {
    auto* root = SceneObject::Create("Root");
    root->GetTransform()->SetLocalEulerAngles({10, 20, 30});
    auto* markObj = SceneObject::Create("Mark");
    auto* mark = markObj->AddComponent<Platform::RectTransform>();
    auto* ind = SceneObject::Create("Indicator")->AddComponent<Indicator>();
    ind->_root.Reset(root->GetTransform());
    ind->_mark.Reset(mark);
    RT().Step(kDt);
    // From the root's (10, 20, 30) the x and y angles are negated, and z becomes 180 - 30 = 150.
    const Platform::Quaternion expected = Platform::Quaternion::Euler(-10, -20, 150);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    // Its absolute value accepts both.
    EXPECT_NEAR(std::fabs(Platform::Quaternion::Dot(markObj->GetTransform()->LocalRotation(), expected)), 1, 1e-4f);
}

TEST(Emoji, OneEffectAtATime) {
    auto* sad = SceneObject::Create("Sad");
    auto* scared = SceneObject::Create("Scared");
    auto* o = SceneObject::Create("Face");
    // Both effects start out active. The list is filled while the face is inactive, so activating
    // it finds the complete list and switches each entry off.
    o->SetActive(false);
    auto* e = o->AddComponent<Emoji>();
    e->_emojiData.push_back({Emoji::EEmoji::SAD, Platform::Ref<SceneObject>(sad)});
    e->_emojiData.push_back({Emoji::EEmoji::SCARED, Platform::Ref<SceneObject>(scared)});
    o->SetActive(true);
    EXPECT_FALSE(sad->ActiveSelf());
    EXPECT_FALSE(scared->ActiveSelf());
    e->ShowEmoji(Emoji::EEmoji::SCARED);
    EXPECT_FALSE(sad->ActiveSelf());
    EXPECT_TRUE(scared->ActiveSelf());
    e->RemoveEmoji();
    EXPECT_FALSE(scared->ActiveSelf());
}

TEST(SceneComponentsSample, TheTraverserLoopsTheBodyFallsFastAndTheArcIsLaidOut) {
    ASSERT_NE(Platform::SceneManager::LoadSceneFromFile(std::string(CARRIAGES_SOURCE_ASSETS) +
                                                        "/Samples/SceneComponents.scene.json"),
              nullptr);
    auto* traverser = RT().FindFirstObjectOfType<SimpleTraverser>();
    auto* gravity = RT().FindFirstObjectOfType<ArtificialGravity>();
    auto* arc = RT().FindFirstObjectOfType<ArcRender>();
    // Stops the test if a component did not come out of the scene file, before the pointers are
    // used below.
    ASSERT_TRUE(traverser && gravity && arc);
    auto* relay = RT().FindFirstObjectOfType<CollisionMessageRelay>();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->onEnter, "OnBumped");
    ASSERT_NE(RT().FindFirstObjectOfType<TriggerCollisionSender>(), nullptr);
    ASSERT_NE(RT().FindFirstObjectOfType<SimplePath>(), nullptr);
    EXPECT_EQ(RT().FindFirstObjectOfType<SimplePath>()->distances.size(), 2u);
    const float startY = gravity->GetTransform()->Position().y;
    float maxZ = -1e9f;
    bool wrapped = false;
    float lastZ = traverser->GetTransform()->Position().z;
    for (int i = 0; i < 60; ++i) {
        RT().Step(kDt);
        const float z = traverser->GetTransform()->Position().z;
        maxZ = std::max(maxZ, z);
        // Stays true once any frame has ended at a lower z than the one before. For a path that
        // runs towards higher z, that happens only on the jump back.
        wrapped = wrapped || z < lastZ;
        lastZ = z;
    }
    EXPECT_TRUE(wrapped) << "looped back to the start";
    // A free fall under gravity alone for 1 s drops about g/2.
    const float fallen = startY - gravity->GetTransform()->Position().y;
    const float g = -Platform::Physics::Gravity().y;
    // The body must fall at least a fifth further than gravity alone would take it. With g = 9.81
    // a free fall gives about 4.9 in one second, so more than about 5.9 is required.
    EXPECT_GT(fallen, 0.5f * g * 1.2f);
    auto* line = arc->GetComponent<Platform::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_GT(line->PositionCount(), 2);
    EXPECT_EQ(line->PositionCount(), arc->pointsInLineRenderer);
    Testing::ExpectVecNear(line->GetPosition(0), arc->GetTransform()->Position());
    Testing::ExpectVecNear(line->GetPosition(line->PositionCount() - 1), arc->endPointTransform->Position());
    // The end checks would also pass for a straight line. A middle point above the start is what
    // shows the curve.
    EXPECT_GT(line->GetPosition(line->PositionCount() / 2).y, arc->GetTransform()->Position().y) << "bowed up";
}

}  // namespace

/*
 * Checks which trigger events are sent, to whom and in what order, as colliders overlap, part, or
 * vanish in mid-overlap. Recorders on several objects append to one shared log, so the order
 * between the two sides is tested as well. The first test is a table: each case gets a new runtime
 * and a new Crossing, and its log is compared after every step. The other tests cover a body on a
 * parent object and the order among several pairs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "support/TestRuntime.h"

using namespace Platform;
using PhysicsTesting::Recorder;

namespace {

constexpr float kStep = 0.02f;

// A trigger box of size 2 at the origin and a sphere of radius 0.5 that starts at x = -3 and
// moves +1 before each step: it overlaps the box at x = -1, 0 and 1.
struct Crossing {
    // The recorders keep the address of this log, so a Crossing must stay where it was
    // constructed.
    std::vector<std::string> log;
    SceneObject* box = nullptr;
    SceneObject* mover = nullptr;
    BoxCollider* boxCollider = nullptr;
    SphereCollider* sphere = nullptr;
    Recorder* moverRecorder = nullptr;
    // Tells whether the mover still exists; the plain pointer above keeps its old value after the
    // object is destroyed.
    Ref<SceneObject> moverRef;

    Crossing() {
        box = SceneObject::Create("Box");
        boxCollider = box->AddComponent<BoxCollider>();
        boxCollider->SetSize({2, 2, 2});
        boxCollider->SetIsTrigger(true);
        box->AddComponent<Recorder>()->log = &log;
        mover = SceneObject::Create("Mover");
        mover->GetTransform()->SetPosition({-3, 0, 0});
        sphere = mover->AddComponent<SphereCollider>();
        moverRecorder = mover->AddComponent<Recorder>();
        moverRecorder->log = &log;
        moverRef.Reset(mover);
    }
};

// Destroys its own object when its first overlap begins.
class SelfDestroyer : public Component {
protected:
    // The object goes away while its own event is being delivered. Its recorder was added earlier
    // and still logs the beginning; the box then hears an end with no collider.
    void OnTriggerBegin(Collider*) override { Testing::RT().DestroyImmediate(GetSceneObject()); }
};

struct TriggerCase {
    const char* name;
    // Runs once before the first move; like the hook below it may be null.
    std::function<void(Crossing&)> setUp;
    // Called before the step of that number (1-based), after the move.
    std::function<void(Crossing&, int)> before;
    // One entry for each step, so its length also sets how many steps the case runs; an empty text
    // means that nothing was logged.
    std::vector<std::string> steps;  // what each step logs
};

}  // namespace

TEST(TriggerEvents, BeginContinueEndOverSteps) {
    // The box spans -1 to 1 and the sphere reaches 0.5 to each side. Step 1 puts it at x = -2,
    // still 0.5 short; step 2 at -1 begins the overlap, steps 3 and 4 continue it, and step 5 at x
    // = 2 ends it.
    const std::vector<std::string> crossing = {
        "",
        "Box begin Mover, Mover begin Box",
        "Box continue Mover, Mover continue Box",
        "Box continue Mover, Mover continue Box",
        "Box end Mover, Mover end Box",
        "",
    };
    const TriggerCase cases[] = {
        {"sphere crosses a trigger box without bodies", nullptr, nullptr, crossing},
        {"trigger meets trigger", [](Crossing& c) { c.sphere->SetIsTrigger(true); }, nullptr, crossing},
        {"a mover with a kinematic body", [](Crossing& c) { c.mover->AddComponent<RigidBody>()->SetIsKinematic(true); },
         nullptr, crossing},
        {"disabled during the overlap: the box alone hears the end", nullptr,
         [](Crossing& c, int step) {
             // Step 3 has already moved the sphere to x = 0, deep inside the box, so the end comes
             // from the disabling and not from the motion.
             if (step == 3) c.sphere->SetEnabled(false);
         },
         {"", "Box begin Mover, Mover begin Box", "Box end Mover", "", "", ""}},
        {"deactivated during the overlap", nullptr,
         [](Crossing& c, int step) {
             if (step == 3) c.mover->SetActive(false);
         },
         {"", "Box begin Mover, Mover begin Box", "Box end Mover", "", "", ""}},
        {"destroyed during the overlap: the end names no collider", nullptr,
         [](Crossing& c, int step) {
             if (step == 3) Testing::RT().DestroyImmediate(c.mover);
         },
         {"", "Box begin Mover, Mover begin Box", "Box end null", "", "", ""}},
        {"a hook destroys its own object",
         [](Crossing& c) { c.mover->AddComponent<SelfDestroyer>(); },
         nullptr,
         {"", "Box begin Mover, Mover begin Box", "Box end null", "", "", ""}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Removes the objects of the previous case, which would otherwise overlap the new box at
        // the same place.
        Testing::StopTestRuntime();
        Testing::StartTestRuntime();
        Crossing c;
        if (tc.setUp) tc.setUp(c);
        for (int i = 0; i < static_cast<int>(tc.steps.size()); ++i) {
            c.log.clear();
            // Skipped once the mover is destroyed, since the cases go on stepping after that.
            if (c.moverRef) c.mover->GetTransform()->Translate({1, 0, 0});
            if (tc.before) tc.before(c, i + 1);
            Testing::RT().Step(kStep);
            std::string joined;
            // Joins the lines of this step in the order they were logged, so one comparison covers
            // content, count and order.
            for (const auto& line : c.log) joined += (joined.empty() ? "" : ", ") + line;
            EXPECT_EQ(joined, tc.steps[static_cast<std::size_t>(i)]) << "step " << i + 1;
        }
    }
}

// Reads what the game's hooks read of the other side.
class TagReader : public Component {
public:
    std::vector<std::string> seen;

protected:
    void OnTriggerBegin(Collider* other) override {
        // Reads through the collider's own object, so for a compound body this gives the child's
        // tag and layer, not those of the body's object.
        seen.push_back(other->GetSceneObject()->Tag() + "/" + std::to_string(other->GetSceneObject()->Layer()));
    }
};

TEST(TriggerEvents, BodyObjectOnAParentHearsItsChildsOverlaps) {
    std::vector<std::string> log;
    auto* box = SceneObject::Create("Box");
    auto* trigger = box->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    box->AddComponent<Recorder>()->log = &log;
    auto* carrier = SceneObject::Create("Carrier");
    carrier->AddComponent<RigidBody>()->SetIsKinematic(true);
    carrier->AddComponent<Recorder>()->log = &log;
    auto* shape = SceneObject::Create("Shape");
    // The carrier has a body but no collider, and the shape has a collider but no body. The
    // shape's overlap must therefore reach the carrier through the parent link.
    shape->GetTransform()->SetParent(carrier->GetTransform());
    shape->AddComponent<SphereCollider>();
    shape->AddComponent<Recorder>()->log = &log;
    auto* tags = box->AddComponent<TagReader>();
    shape->SetTag("Player");
    shape->SetLayer(9);

    Testing::RT().Step(kStep);
    // Both collider objects hear the event first and the body's object after them; the carrier is
    // told of the other side, Box, not of its own child.
    EXPECT_EQ(log, (std::vector<std::string>{"Box begin Shape", "Shape begin Box", "Carrier begin Box"}));
    EXPECT_EQ(tags->seen, std::vector<std::string>{"Player/9"});
    EXPECT_EQ(trigger->AttachedBody(), nullptr);
    // The body is found on the parent, while the box, with no body on it, reports null.
    EXPECT_EQ(shape->GetComponent<SphereCollider>()->AttachedBody(), carrier->GetComponent<RigidBody>());
}

TEST(TriggerEvents, PairsTellInTheOrderTheyBegan) {
    std::vector<std::string> log;
    // A is created before B but touched after it, so an order by creation would give a different
    // log from the expected one.
    auto* a = SceneObject::Create("A");
    a->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* b = SceneObject::Create("B");
    b->AddComponent<BoxCollider>()->SetIsTrigger(true);
    b->GetTransform()->SetPosition({10, 0, 0});
    auto* probe = SceneObject::Create("Probe");
    probe->AddComponent<SphereCollider>();
    probe->AddComponent<Recorder>()->log = &log;
    probe->GetTransform()->SetPosition({10, 0, 0});
    Testing::RT().Step(kStep);   // begins with B
    // A now overlaps B as well as the probe, but neither A nor B has a recorder, so the log holds
    // the probe's events alone.
    a->GetTransform()->SetPosition({10.2f, 0, 0});
    log.clear();
    Testing::RT().Step(kStep);   // A begins after B continues
    EXPECT_EQ(log, (std::vector<std::string>{"Probe continue B", "Probe begin A"}));
    log.clear();
    // A further step shows that the order of beginning is kept once both pairs merely continue.
    Testing::RT().Step(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"Probe continue B", "Probe continue A"}));
}

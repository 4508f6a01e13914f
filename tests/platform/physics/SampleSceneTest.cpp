/*
 * Plays a sample scene from its asset file and checks both the outcome and that a second run
 * repeats it exactly. RunSample loads the scene, attaches a recorder to the gate, sends a walker
 * through and returns an Outcome of plain values. The test restarts the runtime between its two
 * runs, so that the second starts from a fresh state.
 */
#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "platform/physics/RigidBody.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using namespace Platform;

namespace {

// Holds copies rather than object pointers, so the first run can still be compared after its
// runtime has been stopped.
struct Outcome {
    std::vector<std::string> gate;
    Vector3 crate, walker;
    Quaternion crateRotation;
    float remaining = -1;
    Vector3 velocity;
};

// Loads the sample, sends a walker with a capsule through the gate to the far end, and runs
// fifteen seconds of frames.
Outcome RunSample() {
    // Must exist before the load, so that warnings and errors logged while loading are counted.
    Testing::LogCapture log;
    Scene* scene = SceneManager::LoadSceneFromFile(std::string(CARRIAGES_SOURCE_ASSETS) + "/Samples/Physics.scene.json");
    EXPECT_NE(scene, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
    Outcome out;
    SceneObject* gate = Testing::RT().FindObjectByName("Gate");
    SceneObject* crate = Testing::RT().FindObjectByName("Crate");
    EXPECT_TRUE(gate && crate);
    // EXPECT_TRUE does not stop the function, so this return keeps the null pointers from being
    // used.
    if (!gate || !crate) return out;
    gate->AddComponent<PhysicsTesting::Recorder>()->log = &out.gate;

    auto* walker = SceneObject::Create("Walker");
    walker->GetTransform()->SetPosition({0, 0, -20});
    auto* capsule = walker->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    auto* agent = walker->AddComponent<NavigationAgent>();
    EXPECT_TRUE(agent->SetDestination({0, 0, 20}));
    // 900 frames are 15 s and the walk takes about 11.4 s, which leaves some 3.5 s to arrive and
    // come to a stop.
    Testing::RT().StepFrames(900, 1.0 / 60.0);  // 40 m at 3.5 m/s

    // The continue lines repeat for as long as the overlap lasts; without them the log shows just
    // the beginnings and ends.
    std::erase_if(out.gate, [](const std::string& line) { return line.find("continue") != std::string::npos; });
    out.crate = crate->GetTransform()->Position();
    out.crateRotation = crate->GetTransform()->Rotation();
    out.walker = walker->GetTransform()->Position();
    out.remaining = agent->RemainingDistance();
    out.velocity = agent->Velocity();
    return out;
}

}  // namespace

TEST(SampleScene, CrateRestsWalkerCrossesTheGateOnceAndRunsRepeat) {
    const Outcome first = RunSample();
    EXPECT_NEAR(first.crate.y, 0.5f, 0.03f);
    EXPECT_NEAR(first.crate.x, -3.0f, 0.05f);
    // The exact list also fails if the walker enters twice or if something else touches the gate.
    EXPECT_EQ(first.gate, (std::vector<std::string>{"Gate begin Walker", "Gate end Walker"}));
    EXPECT_NEAR(first.walker.z, 20.0f, 0.05f);
    EXPECT_LE(first.remaining, 0.125f);
    EXPECT_EQ(first.velocity, Vector3::Zero());

    Testing::StopTestRuntime();
    Testing::StartTestRuntime();
    const Outcome second = RunSample();
    // Exact equality on purpose: a tolerance would hide small differences between runs.
    EXPECT_EQ(second.crate.x, first.crate.x);
    EXPECT_EQ(second.crate.y, first.crate.y);
    EXPECT_EQ(second.crate.z, first.crate.z);
    EXPECT_EQ(second.crateRotation.x, first.crateRotation.x);
    EXPECT_EQ(second.crateRotation.w, first.crateRotation.w);
    EXPECT_EQ(second.walker.x, first.walker.x);
    EXPECT_EQ(second.walker.z, first.walker.z);
    EXPECT_EQ(second.gate, first.gate);
}

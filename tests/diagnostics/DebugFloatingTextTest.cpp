/*
 * Checks where debug labels are placed, how they turn with a camera and when they are given back,
 * by looking at the copies in the shared pool. A drawn label is active until the runtime ends the
 * frame, so a test must look at it before stepping or from a component's OnGui, which runs inside
 * the frame. The last test takes the template away by pointing the assets path at an empty folder,
 * and expects the pool to stay empty.
 */
#include "diagnostics/DebugFloatingText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/io/Paths.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Text.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"

using Platform::Quaternion;
using Platform::Vector3;
using Testing::RT;

namespace {

// Walks the pool's records and keeps the labels whose object still exists and is active, so copies
// waiting for reuse are left out. The tests rely on the result following the pool's order: the
// first label drawn is at index 0.
std::vector<DebugFloatingText*> ActiveLabels() {
    std::vector<DebugFloatingText*> out;
    for (const auto& data : DebugFloatingTextPool::_pInstance()->InstanceDatas()) {
        Platform::SceneObject* o = data._instance.Get();
        if (o != nullptr && o->ActiveSelf()) out.push_back(o->GetComponent<DebugFloatingText>());
    }
    return out;
}

Platform::Transform* MakeCamera() {
    auto* cam = Platform::SceneObject::Create("Camera")->GetTransform();
    cam->SetPosition(Vector3(10, 0, 0));
    cam->SetRotation(Quaternion::Euler(0, 90, 0));
    cam->SetLocalScale(Vector3(2, 2, 2));
    return cam;
}

// Draws one label every frame, as a caller that wants it kept would, and looks at the labels
// in the GUI pass, after the late updates and before the frame's end.
class EveryFrameDrawer : public Platform::Component {
public:
    Platform::Ref<Platform::Transform> camera;
    std::size_t activeSeen = 0;
    bool facingSeen = false;

protected:
    // Drawing again each frame is what keeps the text on screen, since the previous frame's label
    // has already gone back to the pool.
    void OnFrame() override {
        DebugFloatingText::Draw(Vector3::Zero(), Vector3::Zero(), "kept", Platform::Color::White(), camera.Get());
    }
    void OnGui() override {
        const auto labels = ActiveLabels();
        activeSeen = labels.size();
        // The emptiness test comes first because labels[0] does not exist when nothing was drawn.
        // The angle between the two rotations is compared with a small tolerance to allow for
        // rounding.
        facingSeen = !labels.empty() && Quaternion::Angle(labels[0]->GetTransform()->Rotation(), camera->Rotation()) < 0.01f;
    }
};

}  // namespace

TEST(DebugFloatingText, LabelsLiveForTheFrameTheyWereDrawnIn) {
    Platform::Transform* cam = MakeCamera();
    // The offset (0, 0, 1) is doubled by the camera's scale and yawed 90 degrees to (2, 0, 0).
    // Added to (1, 2, 3) this gives the (3, 2, 3) expected below; adding the camera's position as
    // well would give x = 13.
    DebugFloatingText::Draw(Vector3(1, 2, 3), Vector3(0, 0, 1), "one", Platform::Color::Red(), cam);
    DebugFloatingText::Draw(Vector3(0, 0, 0), Vector3(0, 1, 0), "two", Platform::Color::Green(), nullptr);

    DebugFloatingTextPool* pool = DebugFloatingTextPool::_pInstance();
    EXPECT_EQ(pool->_pPoolSize(), DebugFloatingTextPool::INIT_POOL_SIZE);
    const auto labels = ActiveLabels();
    ASSERT_EQ(labels.size(), 2u);
    // The camera's direction and scale move the offset, its position does not.
    Testing::ExpectVecNear(labels[0]->GetTransform()->Position(), Vector3(3, 2, 3), 1e-4f);
    EXPECT_EQ(labels[0]->_uiText->GetText(), "one");
    EXPECT_EQ(labels[0]->_uiText->GetColor(), Platform::Color::Red());
    EXPECT_EQ(labels[0]->_pCameraTrans(), cam);
    EXPECT_TRUE(labels[0]->GetTransform()->Rotation() == cam->Rotation());
    // Without a camera the offset is ignored.
    Testing::ExpectVecNear(labels[1]->GetTransform()->Position(), Vector3::Zero(), 1e-5f);
    EXPECT_EQ(labels[1]->_uiText->GetText(), "two");

    // One step carries the frame to its end, which deactivates both labels and brings the active
    // count back to 0.
    RT().Step(1.0 / 60.0);
    EXPECT_TRUE(ActiveLabels().empty());
    EXPECT_EQ(pool->_pActiveCount(), 0);
}

TEST(DebugFloatingText, LabelsDrawnEveryFrameFaceTheCameraAsItTurns) {
    Platform::Transform* cam = MakeCamera();
    auto* drawer = Platform::SceneObject::Create("drawer")->AddComponent<EveryFrameDrawer>();
    // The camera is set before the first step, because OnFrame and OnGui both use it.
    drawer->camera.Reset(cam);
    RT().StepFrames(3, 1.0 / 60.0);
    EXPECT_EQ(drawer->activeSeen, 1u);
    // The same camera turned: the label turns with it in the late update.
    cam->SetRotation(Quaternion::Euler(30, 45, 0));
    RT().Step(1.0 / 60.0);
    // Still one, not four: the labels of the earlier frames were released before this one was
    // drawn.
    EXPECT_EQ(drawer->activeSeen, 1u);
    EXPECT_TRUE(drawer->facingSeen);
    EXPECT_TRUE(ActiveLabels().empty());
    // One copy serves every frame: the pool never grew.
    EXPECT_EQ(DebugFloatingTextPool::_pInstance()->_pPoolSize(), 16);
}

TEST(DebugFloatingText, WithoutTheTemplateNothingIsDrawn) {
    const std::string empty = Platform::Paths::MakeTempDirectory("no-labels");
    ASSERT_FALSE(empty.empty());
    // The path changes before Draw, so the template is looked up in a folder that holds nothing.
    Platform::Paths::SetAssetsPath(empty);
    DebugFloatingText::Draw(Vector3::Zero(), Vector3::Zero(), "none", Platform::Color::White(), nullptr);
    DebugFloatingTextPool* pool = DebugFloatingTextPool::_pInstance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->_pPoolSize(), 0);
    EXPECT_EQ(pool->_pActiveCount(), 0);
    // A frame must also end without trouble when the pool has no copies to release.
    RT().Step(1.0 / 60.0);
}

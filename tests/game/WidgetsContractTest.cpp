// What the game relies on from reactions and faders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/android/JavaBridge.h"
#include "platform/device/Device.h"
#include "platform/ui/CanvasGroup.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/widgets/Faders.h"
#include "ui/widgets/Reactions.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;

namespace {

// Keeps only the recorded Java calls that name createOneShot, in their recorded order, so other
// bridge traffic cannot upset the exact comparisons below.
std::vector<std::string> OneShots() {
    std::vector<std::string> out;
    for (const std::string& call : Platform::JavaBridge::CallTexts())
        if (call.find("createOneShot") != std::string::npos) out.push_back(call);
    return out;
}

TEST(GameReactions, BounceSquashesAtOnceAndVibratesOnlyWhenAsked) {
    // API level 26 is the first with VibrationEffect, so the level has to be in place before a
    // bounce asks for the createOneShot form.
    Platform::SystemInfo::Override().operatingSystem = "Android OS / API-26 (TEST)";
    const std::string shot = "static android.os.VibrationEffect.createOneShot";
    SceneObject* area = SceneObject::Create("ServiceArea");
    area->GetTransform()->SetLocalScale({1, 1, 1});
    auto* bounce = area->AddComponent<ReactBounce>();
    RT().Step(0.25);

    // The wood farm: silent.
    Platform::JavaBridge::ClearCalls();
    // One full bounce takes each axis from 1 to 0.618, and the scale is still there after a
    // quarter-second step.
    bounce->Bounce(1, false);
    RT().Step(0.25);
    Testing::ExpectVecNear(area->GetTransform()->LocalScale(), Vector3(0.618f, 0.618f, 0.618f), 1e-4f);
    EXPECT_TRUE(OneShots().empty());

    // The service area's restock: heavy for a full bounce, medium below.
    struct Case {
        float frac;
        // The createOneShot arguments are milliseconds and amplitude, so half a bounce gives 40 ms
        // at 120 and a full one 80 ms at the top amplitude, 255.
        std::string shot;
    } cases[] = {{0.5f, shot + "(40L, 120)"}, {1.0f, shot + "(80L, 255)"}};
    for (const auto& c : cases) {
        Platform::JavaBridge::ClearCalls();
        bounce->Bounce(c.frac, true);
        // Comparing the whole list demands exactly one shot, sent inside Bounce itself, since no
        // frame runs in between.
        EXPECT_EQ(OneShots(), std::vector<std::string>{c.shot}) << c.frac;
    }
}

TEST(GameFaders, TheJoystickStartsHiddenAndAZeroFadeActsAtOnce) {
    auto* group = SceneObject::Create("Joystick")->AddComponent<Platform::CanvasGroup>();
    JoystickFader* fader = JoystickFader::_pInstance();
    ASSERT_NE(fader, nullptr);
    // The group has to be in its slot before the first step, because that step hides it.
    fader->_canvasGroup.Reset(group);
    RT().Step(0.02);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(group->Interactable());
    // No step follows this call, so the checks fail if a zero-length fade waits for a frame.
    fader->Fade(1, 0, true);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->Interactable());
    EXPECT_TRUE(group->BlocksRaycasts());
}

}  // namespace

/*
 * Steps scale, position, size and alpha animations by chosen frame times and compares them with
 * values worked out here. BounceFactor recomputes the curve, so a change in the library's easing
 * shows up as a failure. In the bounce tests a frame shows its clock and then runs it down, while
 * in the shock test alpha follows the clock after the step. Vibration is checked through the Java
 * calls the bridge records, which are shared and must be cleared between checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/android/JavaBridge.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/widgets/Reactions.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;

namespace {

// Penner's elastic ease-in with period 0.3, written out independently of the library's curves.
float ElasticIn(float a, float b, float v) {
    // The ends are returned exactly because at v = 0 the formula still leaves a small remainder,
    // up to 2^-10 of the range. At v = 1 the sine is -1 and the formula gives b anyway.
    if (v == 0.0f) return a;
    if (v == 1.0f) return b;
    return a - (b - a) * std::pow(2.0f, 10.0f * (v - 1.0f)) * std::sin((v - 1.0f - 0.075f) * 2.0f * 3.14159265f / 0.3f);
}
// Clock 1 gives 0.382 * 0 + 0.618 = 0.618 and clock 0 gives 1. In between it can pass 1, as at
// 0.5, where the curve is 1.015625 and the factor 1.00597.
float BounceFactor(float t) { return std::fabs(0.382f * ElasticIn(1, 0, t) + 0.618f); }

std::vector<std::string> VibrationsSince() {
    std::vector<std::string> out;
    for (const std::string& call : Platform::JavaBridge::CallTexts())
        if (call.find("createOneShot") != std::string::npos) out.push_back(call);
    return out;
}

TEST(ReactBounce, SquashesAtOnceSpringsBackElasticallyAndStopsWhereItWas) {
    SceneObject* o = SceneObject::Create("area");
    o->GetTransform()->SetLocalScale({2, 2, 2});
    auto* bounce = o->AddComponent<ReactBounce>();
    RT().Step(0.25);  // first frame: bases kept
    bounce->Bounce(1, false);

    // Each frame shows the clock before it runs down by a quarter.
    const std::vector<std::pair<float, float>> trace = {{1.0f, 0.618f}, {0.75f, 0.96624f}, {0.5f, 1.00597f}};
    for (const auto& [t, f] : trace) {
        RT().Step(0.25);
        EXPECT_NEAR(BounceFactor(t), f, 1e-4f);
        Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(2, 2, 2) * f, 1e-4f);
    }
    // Shows clock 0.25, a factor of about 1.0021, and brings the clock to 0. Later frames leave
    // the scale alone, so it rests near 2.004 and not at exactly 2.
    RT().Step(0.25);
    const Vector3 last = o->GetTransform()->LocalScale();
    RT().StepFrames(4, 0.25);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), last);
    EXPECT_EQ(bounce->reactAnimTime, 0.0f);
    EXPECT_NEAR(last.x, 2.0f, 0.01f);
}

TEST(ReactBounce, BypassingHorizontalScalesOnlyTheHeight) {
    SceneObject* o = SceneObject::Create("wood");
    o->GetTransform()->SetLocalScale({3, 2, 1});
    auto* bounce = o->AddComponent<ReactBounce>();
    bounce->bypassHorizontal = true;
    bounce->Bounce(1, false);
    RT().Step(0.1);
    // The frame shows clock 1 before running it down by 0.1, so the height is at its lowest, 2 *
    // 0.618 = 1.236.
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(3, 2 * 0.618f, 1));
}

struct HapticCase {
    float frac;
    bool addHaptic;
    std::vector<std::string> oneShots;
};

TEST(ReactBounce, VibratesOnlyWhenAskedMediumBelowAFullBounceElseHeavy) {
    // VibrationEffect exists from API level 26, so the device has to report that level for
    // createOneShot to be available.
    Platform::SystemInfo::Override().operatingSystem = "Android OS / API-26 (TEST)";
    const std::string shot = "static android.os.VibrationEffect.createOneShot";
    const std::vector<HapticCase> cases = {
        {1.0f, false, {}},
        {0.5f, true, {shot + "(40L, 120)"}},
        {1.0f, true, {shot + "(80L, 255)"}},
    };
    auto* bounce = SceneObject::Create("area")->AddComponent<ReactBounce>();
    auto* shock = SceneObject::Create("shock")->AddComponent<ReactShock>();
    for (const HapticCase& c : cases) {
        Platform::JavaBridge::ClearCalls();
        // The vibration is sent from within Bounce, so no frame is stepped: 40 ms at amplitude 120
        // for half a bounce, 80 ms at 255 for a full one.
        bounce->Bounce(c.frac, c.addHaptic);
        EXPECT_EQ(VibrationsSince(), c.oneShots) << c.frac << " " << c.addHaptic;
        Platform::JavaBridge::ClearCalls();
        shock->Bounce(c.frac, c.addHaptic);
        EXPECT_EQ(VibrationsSince(), c.oneShots) << "shock " << c.frac << " " << c.addHaptic;
    }
}

TEST(ReactGrow, StaysSquashedUntilToldThenRisesAndSettlesOnItsBase) {
    SceneObject* o = SceneObject::Create("tile");
    o->GetTransform()->SetLocalScale({2, 4, 2});
    o->GetTransform()->SetLocalPosition({1, 3, 0});
    auto* grow = o->AddComponent<ReactGrow>();
    RT().StepFrames(30, 0.1);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(2, 4 * 0.382f, 2));

    grow->Grow();
    RT().Step(0.25);  // the clock at 1: the elastic low point
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(2, 4 * 0.618f, 2));
    // The object is sunk by one unit and lifted by the same factor, here to y = 2.618, so a factor
    // of 1 brings it back to 3.
    Testing::ExpectVecNear(o->GetTransform()->LocalPosition(), Vector3(1, 3 - 1 + 0.618f, 0));
    RT().StepFrames(60, 0.05);
    // Stays set after settling, so it tells that Grow was called and not that movement is under
    // way.
    EXPECT_TRUE(grow->growing);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(2, 4, 2), 1e-3f);
}

TEST(ReactGrowOriginalAspect, ScalesItsRectangleWithTheBounceAndSettlesOnlyTheHeight) {
    SceneObject* o = SceneObject::Create("panel");
    auto* rect = o->AddComponent<Platform::RectTransform>();
    rect->SetSizeDelta({100, 50});
    auto* grow = o->AddComponent<ReactGrowOriginalAspect>();
    RT().Step(0.1);
    EXPECT_FLOAT_EQ(grow->baseRectSize.x, 100.0f);
    EXPECT_FLOAT_EQ(o->GetTransform()->LocalScale().y, 1.0f);  // no squash on this one

    grow->Grow();
    RT().Step(0.25);
    // The elastic step, then the height is damped back toward the base in the same frame.
    EXPECT_NEAR(rect->Size().x, 100 * 0.618f, 1e-3f);
    // Damping has already moved the height off the elastic 30.9 but not as far as 50, so the check
    // is a range and not a value.
    EXPECT_GT(rect->Size().y, 50 * 0.618f);
    EXPECT_LT(rect->Size().y, 50.0f);
    EXPECT_NEAR(o->GetTransform()->LocalScale().x, 1.0f, 1e-6f);

    RT().StepFrames(3, 0.25);  // clocks 0.75, 0.5, 0.25: the last elastic width
    RT().StepFrames(60, 0.05);
    // The width has no settling step. It keeps the last value the curve gave, about 100.21,
    // however many frames follow.
    EXPECT_NEAR(rect->Size().x, 100 * BounceFactor(0.25f), 1e-3f);
    EXPECT_NEAR(rect->Size().y, 50.0f, 0.01f);
    EXPECT_NEAR(o->GetTransform()->LocalScale().y, 1.0f, 1e-3f);
}

TEST(ReactShock, FadesItsImageWithTheShakeAndRepeatsWithoutTheFade) {
    SceneObject* o = SceneObject::Create("shock");
    auto* image = o->AddComponent<Platform::Image>();
    image->SetColor({1, 0.5f, 0.25f, 0.8f});
    auto* shock = o->AddComponent<ReactShock>();
    shock->reactAnimTime = 0.5f;
    shock->fadeImage = true;
    RT().Step(0.0);  // first frame: the editor clock kept and the image hidden
    EXPECT_FLOAT_EQ(shock->baseAnimTime, 0.5f);
    // The clock already runs from the editor value; alpha follows it after each step.
    EXPECT_FLOAT_EQ(image->GetColor().a, (1 - 0.91f * 0.25f) * 1.82f * 0.8f);

    shock->Bounce(0.5f, false);
    RT().Step(0.25);
    EXPECT_NEAR(image->GetColor().a, (1 - 0.91f * 0.0625f) * 1.82f * 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(image->GetColor().r, 1.0f);
    RT().Step(0.25);
    EXPECT_NEAR(image->GetColor().a, 1.82f * 0.8f, 1e-5f);  // above the kept alpha, as computed

    shock->repeat = true;
    shock->Bounce(0.25f, false);
    RT().Step(0.25);  // reaches exactly 0: the fade stops and the clock starts over
    EXPECT_FALSE(shock->fadeImage);
    // The restart comes from baseAnimTime, kept on the first frame, and not from the 0.25 given to
    // Bounce.
    EXPECT_FLOAT_EQ(shock->reactAnimTime, 0.5f);
    const float alpha = image->GetColor().a;
    RT().Step(0.1);
    // The clock runs on from 0.5, but with the fade off alpha is left alone.
    EXPECT_FLOAT_EQ(image->GetColor().a, alpha);

    shock->ResetAnim();
    EXPECT_FLOAT_EQ(shock->reactAnimTime, 0.5f);
    EXPECT_FALSE(shock->fadeImage);
}

}  // namespace

// The on-screen joystick: a drag that begins inside its base gives two axes on the unit circle.
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestRuntime.h"

using Platform::InputFeed;
using Platform::Vector2;

namespace {

struct JoystickWorld : ::testing::Test {
    Platform::Joystick* stick = nullptr;

    void SetUp() override {
        auto* o = Platform::SceneObject::Create("Joystick");
        o->AddComponent<Platform::RectTransform>()->SetSize({200, 200});
        o->GetTransform()->SetPosition({300, 300, 0});
        o->AddComponent<Platform::Image>();
        stick = o->AddComponent<Platform::Joystick>();
        Step();
    }
    static void Step() { Testing::RT().Step(1.0 / 60.0); }
};

TEST_F(JoystickWorld, ADragInsideTheBaseGivesAxesHeldToTheUnitCircle) {
    EXPECT_EQ(Platform::Joystick::Find("Joystick"), stick);
    InputFeed::TouchDown(1, {350, 300});
    Step();
    EXPECT_TRUE(stick->IsHeld());
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0, 1e-5f);
    InputFeed::TouchMove(1, {300, 600});  // far above: held to 1
    Step();
    EXPECT_NEAR(stick->Horizontal(), 0, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 1, 1e-5f);
    InputFeed::TouchMove(1, {500, 500});
    Step();
    EXPECT_NEAR(stick->Axes().Magnitude(), 1, 1e-5f);
    InputFeed::TouchUp(1);
    Step();
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->Axes(), Vector2());
}

TEST_F(JoystickWorld, ATouchThatBeginsOutsideTheBaseIsIgnored) {
    InputFeed::TouchDown(2, {10, 10});
    Step();
    InputFeed::TouchMove(2, {300, 300});
    Step();
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->Axes(), Vector2());
}

TEST_F(JoystickWorld, HiddenVisualsKeepTheControlWorkingAndTestsMaySetTheAxes) {
    stick->SetHideVisuals(true);
    EXPECT_FALSE(stick->BaseImage()->Enabled());
    InputFeed::TouchDown(1, {250, 300});
    Step();
    EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-5f);
    stick->SetAxes({3, 4});
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.8f, 1e-5f);
}

}  // namespace

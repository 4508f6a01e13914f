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

// A lift and a new press in one frame, as a player sliding one thumb off and back on does.
TEST_F(JoystickWorld, APressInTheFrameTheHeldTouchEndsTakesTheStick) {
    const struct {
        const char* what;
        int again;         // the finger that presses again
        bool cancel;       // the held touch is cancelled rather than lifted
        Vector2 at;        // where it presses
        bool held;         // the stick is held after that frame
        float horizontal;  // and reads
    } cases[] = {
        {"the same finger", 1, false, {250, 300}, true, -0.5f},
        {"another finger", 2, false, {350, 300}, true, 0.5f},
        {"the same finger after a cancel", 1, true, {300, 250}, true, 0},
        {"a press outside the base", 2, false, {10, 10}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InputFeed::TouchDown(1, {350, 350});
        Step();
        ASSERT_TRUE(stick->IsHeld());
        if (c.cancel)
            InputFeed::TouchCancel(1);
        else
            InputFeed::TouchUp(1);
        InputFeed::TouchDown(c.again, c.at);
        Step();
        EXPECT_EQ(stick->IsHeld(), c.held);
        EXPECT_NEAR(stick->Horizontal(), c.horizontal, 1e-5f);
        // It keeps following the new touch.
        InputFeed::TouchMove(c.again, {300, 350});
        Step();
        EXPECT_EQ(stick->IsHeld(), c.held);
        EXPECT_NEAR(stick->Vertical(), c.held ? 0.5f : 0, 1e-5f);
        InputFeed::ReleaseAllTouches();
        Step();
        EXPECT_FALSE(stick->IsHeld());
    }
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

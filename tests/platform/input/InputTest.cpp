/*
 * Feeds scripted touches, keys, gravity and axes, and checks what the game-side input reports
 * after each frame. Changes go into a feed and become visible at the next step, so the tests
 * follow a pattern of script, step, read. Within that pattern they cover phases that last a single
 * frame, states that hold until released, and reads that are refused with a logged error.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/input/Input.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Input;
using Platform::InputFeed;
using Platform::KeyCode;
using Platform::TouchPhase;
using Platform::Vector2;
using Testing::RT;

namespace {
// Writes the current touches as text such as "1:moved 2:began", so a whole frame compares as one
// string. The phase value indexes the names, so their order must match the enum's.
std::string Phases() {
    std::string out;
    for (const auto& t : Input::Touches()) {
        static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
        if (!out.empty()) out += " ";
        out += std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)];
    }
    return out;
}
}  // namespace

TEST(Input, TouchPhasesFollowTheFingersFrameByFrame) {
    // The script runs before the frame, and the phases are those expected after it.
    struct Step {
        std::function<void()> script;
        const char* phases;
    };
    const std::vector<Step> steps = {
        {[] { InputFeed::TouchDown(1, {10, 10}); }, "1:began"},
        {[] {}, "1:stationary"},
        {[] { InputFeed::TouchMove(1, {12, 10}); InputFeed::TouchDown(2, {50, 50}); }, "1:moved 2:began"},
        {[] { InputFeed::TouchUp(1); InputFeed::TouchCancel(2); }, "1:ended 2:cancelled"},
        {[] {}, ""},
        // Down and up between two frames: seen as began, then once as ended.
        {[] { InputFeed::TouchDown(3, {1, 1}); InputFeed::TouchUp(3); }, "3:began"},
        {[] {}, "3:ended"},
        {[] {}, ""},
    };
    std::string before;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].script();
        // Read after the script but before the step, the touches must still be those of the last
        // frame.
        EXPECT_EQ(Phases(), before) << "changes wait for the next frame, step " << i;
        RT().Step(0.1);
        EXPECT_EQ(Phases(), steps[i].phases) << "step " << i;
        before = Phases();
    }
}

TEST(Input, MovedTouchCarriesItsDeltaAndBadIndexIsRefused) {
    InputFeed::TouchDown(7, {100, 200}, 2);
    RT().Step(0.1);
    InputFeed::TouchMove(7, {110, 195});
    RT().Step(0.1);
    ASSERT_EQ(Input::TouchCount(), 1);
    const Platform::Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.position, Vector2(110, 195));
    // The delta is the new position less the last frame's: 110 - 100 = 10 and 195 - 200 = -5. The
    // tap count given on touch down survives the move.
    EXPECT_EQ(t.deltaPosition, Vector2(10, -5));
    EXPECT_EQ(t.tapCount, 2);

    Testing::LogCapture cap;
    // A refused index gives a touch with finger id 0, so that id alone does not prove a real
    // touch.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "[Input] GetTouch: index 1"));
}

TEST(Input, KeysDownForOneFrameHeldUntilUp) {
    InputFeed::KeyDown(KeyCode::F12);
    RT().Step(0.1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F12));
    EXPECT_TRUE(Input::GetKey(KeyCode::F12));
    RT().Step(0.1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F12));
    // GetKeyDown marks only the frame of the press, while GetKey stays true until the release has
    // been stepped.
    EXPECT_TRUE(Input::GetKey(KeyCode::F12));
    InputFeed::KeyUp(KeyCode::F12);
    RT().Step(0.1);
    EXPECT_FALSE(Input::GetKey(KeyCode::F12));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST(Input, GyroscopeReportsGravityOnlyWhileEnabled) {
    InputFeed::SetGravity({0, 0, 1});
    RT().Step(0.1);
    EXPECT_FALSE(Input::GyroEnabled());
    // Gravity has already been fed and stepped, yet reads zero while the gyroscope is off.
    EXPECT_EQ(Input::GyroGravity(), Platform::Vector3());
    Input::SetGyroEnabled(true);
    RT().Step(0.1);
    EXPECT_EQ(Input::GyroGravity(), Platform::Vector3(0, 0, 1));
}

TEST(Input, NamedAxesAreSampledPerFrameAndUnknownNamesLogOnce) {
    InputFeed::SetAxis("Horizontal", 0.5f);
    InputFeed::SetAxis("Vertical", -3.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "changes wait for the next frame";
    RT().Step(0.1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f) << "clamped";

    Testing::LogCapture cap;
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
    // Two reads of the same unknown name give one error, so polling it each frame does not flood
    // the log.
    EXPECT_EQ(cap.Count(Platform::LogLevel::Error), 1u);
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "\"Throttle\""));
}

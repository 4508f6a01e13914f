/*
 * Feeds hand-built SDL events to an SdlInput and checks the touches, key presses and axes that
 * Input then reports. One SdlInput serves a whole table row, so a held button, finger or key
 * carries over from frame to frame. Within a frame the events go in first, then the axes are
 * applied, then the runtime steps; the checks read what that step sampled. A joystick in the scene
 * shows that the keys steer it too.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/SdlInput.h"
#include "support/TestRuntime.h"

using Platform::Input;
using Platform::KeyCode;
using Platform::SdlInput;
using Platform::TouchPhase;
using Platform::Vector2;

namespace {

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for SDL_MOUSEMOTION, button for presses and releases. The button argument has no effect on a
// motion event.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
        e.button.clicks = 1;
    }
    return e;
}

// Finger coordinates are fractions of the window counted from its top left, not pixels: (0.5,
// 0.25) on a 540 x 960 screen is expected at (270, 720), since 960 - 0.25 * 960 = 720.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The repeat flag marks presses sent while a key is held, which must not count as new ones.
SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

struct Expected {
    int finger;
    TouchPhase phase;
    Vector2 position;
};

// One frame: the events handed over before it, then what the frame sampled.
struct Frame {
    std::vector<SDL_Event> events;
    // Compared index by index, so the order counts: a touch still held is expected ahead of a
    // finger that lands later, even when the newcomer has the lower id.
    std::vector<Expected> touches;
    std::vector<KeyCode> keysDown;  // went down this frame
    // The raw axes, which reach (1, 1) on a diagonal; the joystick is checked against the same
    // vector cut to unit length.
    Vector2 axes;
};

struct Case {
    const char* name;
    int windowWidth, windowHeight;  // the screen is 540 x 960 pixels
    std::vector<Frame> frames;
    bool handledFirst = true;  // whether the first event counts as input
};

class SdlInputTable : public ::testing::TestWithParam<Case> {};

TEST_P(SdlInputTable, FeedsTouchesKeysAndAxes) {
    const Case& c = GetParam();
    // The on-screen stick the keys steer along with the axes.
    Platform::SceneObject* stickObject = Platform::SceneObject::Create("Joystick");
    stickObject->AddComponent<Platform::RectTransform>();
    stickObject->GetTransform()->SetPosition({5000, 5000, 0});  // away from every touch here
    Platform::Joystick* stick = stickObject->AddComponent<Platform::Joystick>();
    Input::Attach();
    Testing::RT().Step(1.0 / 60.0);

    SdlInput input;
    input.SetSizes(c.windowWidth, c.windowHeight, 540, 960);
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Frame& frame = c.frames[f];
        for (std::size_t i = 0; i < frame.events.size(); ++i) {
            const bool handled = input.Handle(frame.events[i]);
            if (f == 0 && i == 0) {
                EXPECT_EQ(handled, c.handledFirst);
            }
        }
        // After the events and before the step, so that the step samples axes that match the keys
        // now held.
        input.ApplyAxes();
        Testing::RT().Step(1.0 / 60.0);
        const auto& touches = Input::Touches();
        // Fatal on a mismatch, because the loop below indexes both lists with the same t.
        ASSERT_EQ(touches.size(), frame.touches.size());
        for (std::size_t t = 0; t < touches.size(); ++t) {
            EXPECT_EQ(touches[t].fingerId, frame.touches[t].finger);
            EXPECT_EQ(touches[t].phase, frame.touches[t].phase);
            EXPECT_NEAR(touches[t].position.x, frame.touches[t].position.x, 1e-3f);
            EXPECT_NEAR(touches[t].position.y, frame.touches[t].position.y, 1e-3f);
        }
        // Keys the frame does not list are expected not to be down, so a held key that reports a
        // second press fails here.
        for (KeyCode k : {KeyCode::Escape, KeyCode::F1, KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::Return}) {
            const bool expected =
                std::find(frame.keysDown.begin(), frame.keysDown.end(), k) != frame.keysDown.end();
            EXPECT_EQ(Input::GetKeyDown(k), expected) << static_cast<int>(k);
        }
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), frame.axes.x);
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), frame.axes.y);
        // (1, 1) has length 1.41 and becomes about (0.707, 0.707), while (1, 0) and (0, 0) stay as
        // they are.
        const Vector2 unit = frame.axes.Magnitude() > 1.0f ? frame.axes.Normalized() : frame.axes;
        EXPECT_NEAR(stick->Horizontal(), unit.x, 1e-5f);
        EXPECT_NEAR(stick->Vertical(), unit.y, 1e-5f);
    }
}

// SDL puts this id on mouse events it makes up from touches. The touch arrives as a finger event
// as well, so taking both would count it twice.
const Uint32 kTouchMouse = SDL_TOUCH_MOUSEID;

// Mouse y is flipped: 200 from the top of 960 becomes 760. In a 270 x 480 window both coordinates
// double first, so (100, 100) gives x 200 and y 960 - 200 = 760. In the steering row, pressing a
// while d is held cancels x to 0, and letting go of d then leaves -1. The mouse has id 0, touch
// fingers count from 1 and the F1 fingers from 1001, so the sources do not collide.
INSTANTIATE_TEST_SUITE_P(
    Events, SdlInputTable,
    ::testing::Values(
        Case{"MouseIsFingerZeroFromTheBottomLeft", 540, 960,
             {{{Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)}, {{0, TouchPhase::Began, {100, 760}}}, {}, {}},
              {{Mouse(SDL_MOUSEMOTION, 110, 210)}, {{0, TouchPhase::Moved, {110, 750}}}, {}, {}},
              {{}, {{0, TouchPhase::Stationary, {110, 750}}}, {}, {}},
              {{Mouse(SDL_MOUSEBUTTONUP, 110, 210)}, {{0, TouchPhase::Ended, {110, 750}}}, {}, {}},
              {{Mouse(SDL_MOUSEMOTION, 300, 300)}, {}, {}, {}}}},
        Case{"WindowUnitsScaleToScreenPixels", 270, 480,
             {{{Mouse(SDL_MOUSEBUTTONDOWN, 100, 100)}, {{0, TouchPhase::Began, {200, 760}}}, {}, {}}}},
        Case{"TouchMiceAndOtherButtonsAreNotFingers", 540, 960,
             {{{Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, kTouchMouse), Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
                Mouse(SDL_MOUSEMOTION, 9, 9), Mouse(SDL_MOUSEBUTTONUP, 5, 5)},
               {}, {}, {}}},
             false},
        Case{"TouchFingersFromOne", 540, 960,
             {{{Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 12, 0.0f, 1.0f)},
               {{1, TouchPhase::Began, {270, 720}}, {2, TouchPhase::Began, {0, 0}}}, {}, {}},
              {{Finger(SDL_FINGERUP, 77, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 12, 0.5f, 0.5f)},
               {{1, TouchPhase::Ended, {270, 720}}, {2, TouchPhase::Moved, {270, 480}}}, {}, {}},
              // A new finger takes the lowest free id again.
              {{Finger(SDL_FINGERDOWN, 5, 1.0f, 0.0f)},
               {{2, TouchPhase::Stationary, {270, 480}}, {1, TouchPhase::Began, {540, 960}}}, {}, {}}}},
        Case{"EscapeIsBackRepeatsDoNotPressAgain", 540, 960,
             {{{Key(SDL_KEYDOWN, SDLK_ESCAPE)}, {}, {KeyCode::Escape}, {}},
              {{Key(SDL_KEYDOWN, SDLK_ESCAPE, true)}, {}, {}, {}},
              {{Key(SDL_KEYUP, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_ESCAPE)}, {}, {KeyCode::Escape}, {}}}},
        // Off the screen, so no control takes the three fingers for a tap.
        Case{"F1HoldsThreeFingers", 540, 960,
             {{{Key(SDL_KEYDOWN, SDLK_F1)},
               {{1001, TouchPhase::Began, {-10, -10}}, {1002, TouchPhase::Began, {-10, -10}},
                {1003, TouchPhase::Began, {-10, -10}}},
               {KeyCode::F1},
               {}},
              {{Key(SDL_KEYDOWN, SDLK_F1, true)},
               {{1001, TouchPhase::Stationary, {-10, -10}}, {1002, TouchPhase::Stationary, {-10, -10}},
                {1003, TouchPhase::Stationary, {-10, -10}}},
               {},
               {}},
              {{Key(SDL_KEYUP, SDLK_F1)},
               {{1001, TouchPhase::Ended, {-10, -10}}, {1002, TouchPhase::Ended, {-10, -10}},
                {1003, TouchPhase::Ended, {-10, -10}}},
               {},
               {}},
              {{}, {}, {}, {}}}},
        Case{"ArrowsAndWasdSteerTheAxes", 540, 960,
             {{{Key(SDL_KEYDOWN, SDLK_d)}, {}, {}, {1, 0}},
              {{Key(SDL_KEYDOWN, SDLK_UP)}, {}, {KeyCode::UpArrow}, {1, 1}},
              {{Key(SDL_KEYDOWN, SDLK_a)}, {}, {}, {0, 1}},
              {{Key(SDL_KEYUP, SDLK_d), Key(SDL_KEYUP, SDLK_UP), Key(SDL_KEYDOWN, SDLK_s)}, {}, {}, {-1, -1}},
              {{Key(SDL_KEYUP, SDLK_a), Key(SDL_KEYUP, SDLK_s)}, {}, {}, {0, 0}}}},
        Case{"OtherKeysAreNotInput", 540, 960, {{{Key(SDL_KEYDOWN, SDLK_q)}, {}, {}, {}}}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

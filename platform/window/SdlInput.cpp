/*
 * Translates SDL events into touches, keys and axes of the input feed. Handle takes events one at
 * a time and remembers what is down: the mouse button, the SDL fingers with their ids, the
 * direction keys and the F1 hold. Touches and keys go out at once, while directions wait as flags
 * until ApplyAxes sends them once per frame. SetSizes must be kept current, since ToScreen scales
 * each position by it. ReleaseAll clears the state when no release events can be expected.
 */
#include "platform/window/SdlInput.h"

#include <SDL2/SDL_touch.h>

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/input/Joystick.h"

namespace Platform {
namespace {

constexpr const char* kJoystickName = "Joystick";
// F1 holds three fingers off the screen: the hold that opens the debug menu in development runs,
// where no control can take them for a tap.
constexpr int kHoldFingers[] = {1001, 1002, 1003};
const Vector2 kOffScreen(-10.0f, -10.0f);

// Keys without a code here give None, which Handle does not pass on. The Android back button
// shares Escape's code. A code added here also belongs in ReleaseAll's list, or it can stay down
// after the focus is lost.
KeyCode KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_F1: return KeyCode::F1;
        case SDLK_F12: return KeyCode::F12;
        default: return KeyCode::None;
    }
}

}  // namespace

// Sizes below 1 become 1, so ToScreen cannot divide by zero.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    screenWidth_ = std::max(1, screenWidth);
    screenHeight_ = std::max(1, screenHeight);
}

// With an 800x600 window on a 1600x1200 screen, (100, 50) is doubled to (200, 100) and then
// flipped to (200, 1100).
Vector2 SdlInput::ToScreen(float windowX, float windowY) const {
    const float sx = static_cast<float>(screenWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(screenHeight_) / static_cast<float>(windowHeight_);
    return {windowX * sx, static_cast<float>(screenHeight_) - windowY * sy};
}

// Returns the id a finger already has. An unknown finger gets one only with `create`, as on a
// press; otherwise the answer is -1 and the caller ignores the event. With ids 1 and 3 in use, a
// new finger gets 2.
int SdlInput::FingerFor(std::int64_t sdlFinger, bool create) {
    for (const auto& [sdl, id] : fingers_)
        if (sdl == sdlFinger) return id;
    if (!create) return -1;
    // The lowest free id from 1: 0 is the mouse's.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_.emplace_back(sdlFinger, id);
    return id;
}

bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also report their fingers as a mouse; those come as fingers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            // Moves and releases count only after this, so hovering sends nothing, nor does a drag
            // whose press never came here.
            mouseDown_ = true;
            InputFeed::TouchDown(0, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                                 e.button.clicks > 0 ? e.button.clicks : 1);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            InputFeed::TouchMove(0, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
            mouseDown_ = false;
            InputFeed::TouchUp(0);
            return true;
        case SDL_FINGERDOWN: {
            const int id = FingerFor(e.tfinger.fingerId, true);
            // SDL gives finger positions as 0 to 1 of the window, so they are first brought to
            // window units: 0.5 in a window 800 wide is 400.
            InputFeed::TouchDown(id, ToScreen(e.tfinger.x * static_cast<float>(windowWidth_),
                                              e.tfinger.y * static_cast<float>(windowHeight_)));
            return true;
        }
        case SDL_FINGERMOTION: {
            const int id = FingerFor(e.tfinger.fingerId, false);
            if (id < 0) return false;
            InputFeed::TouchMove(id, ToScreen(e.tfinger.x * static_cast<float>(windowWidth_),
                                              e.tfinger.y * static_cast<float>(windowHeight_)));
            return true;
        }
        case SDL_FINGERUP: {
            const int id = FingerFor(e.tfinger.fingerId, false);
            if (id < 0) return false;
            InputFeed::TouchUp(id);
            // The pair goes once the finger is up, which frees its id for the next press.
            std::erase_if(fingers_, [&](const auto& f) { return f.first == e.tfinger.fingerId; });
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode key = e.key.keysym.sym;
            bool handled = false;
            // The comma keeps both assignments under the `if`. Arrows go on to KeyOf and are sent
            // as keys too; the letters have no code there and end as flags.
            if (key == SDLK_LEFT || key == SDLK_a) left_ = down, handled = true;
            if (key == SDLK_RIGHT || key == SDLK_d) right_ = down, handled = true;
            if (key == SDLK_UP || key == SDLK_w) up_ = down, handled = true;
            if (key == SDLK_DOWN || key == SDLK_s) down_ = down, handled = true;
            // Comparing with `holding_` sends one press and one release: a release that follows
            // ReleaseAll finds the hold already ended and lifts nothing twice.
            if (key == SDLK_F1 && !e.key.repeat && down != holding_) {
                holding_ = down;
                for (int id : kHoldFingers) {
                    if (down) InputFeed::TouchDown(id, kOffScreen);
                    else InputFeed::TouchUp(id);
                }
            }
            const KeyCode code = KeyOf(key);
            if (code != KeyCode::None) {
                // Held keys repeat; the feed wants the first press only.
                if (down && !e.key.repeat) InputFeed::KeyDown(code);
                if (!down) InputFeed::KeyUp(code);
                handled = true;
            }
            return handled;
        }
        default: return false;
    }
}

// Opposite keys cancel out: left and right together give 1 - 1 = 0.
Vector2 SdlInput::KeyAxes() const {
    return {(right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f), (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f)};
}

void SdlInput::ApplyAxes() {
    const Vector2 axes = KeyAxes();
    const bool active = axes.x != 0.0f || axes.y != 0.0f;
    // Only while the keys steer, or on the frame they let go, so they never fight a stick or a
    // script that sets the axes itself.
    if (!active && !axesApplied_) return;
    // Holding right sends x = 1 each frame. On the first frame after its release this is still
    // true from before, so a single 0 goes out; then it turns false and the next call returns
    // early.
    axesApplied_ = active;
    InputFeed::SetAxis("Horizontal", axes.x);
    InputFeed::SetAxis("Vertical", axes.y);
    // A stick under a finger keeps the finger's value.
    if (Joystick* stick = Joystick::Find(kJoystickName); stick && !stick->IsHeld()) stick->SetAxes(axes);
}

void SdlInput::ReleaseAll() {
    // Asked only when this class has touches down, since the call lifts all touches, including any
    // that came from elsewhere.
    if (mouseDown_ || !fingers_.empty() || holding_) InputFeed::ReleaseAllTouches();
    mouseDown_ = false;
    holding_ = false;
    fingers_.clear();
    for (KeyCode k : {KeyCode::Escape, KeyCode::Return, KeyCode::Space, KeyCode::Backspace, KeyCode::Tab,
                      KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::F1,
                      KeyCode::F12})
        InputFeed::KeyUp(k);
    // `axesApplied_` is left as it is, so the next ApplyAxes still sends the zero that stops the
    // movement.
    left_ = right_ = up_ = down_ = false;
}

}  // namespace Platform

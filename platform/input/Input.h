#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the bottom left of the screen
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class KeyCode { None, Escape, Return, Space, Backspace, Tab, UpArrow, DownArrow, LeftArrow, RightArrow, F1, F12 };

// What the player does, as sampled when the current frame started: touches, keys and the
// gyroscope. A finger lifted (or cancelled) shows once more, in the frame after, as ended.
class Input {
public:
    // Makes the runtime's input ready, so sampling starts with the next frame; reading does too.
    static void Attach();
    static int TouchCount();
    // An index outside 0 to TouchCount() - 1 is logged and gives a default touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // Held now; went down since the frame before.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);

    // The game switches the gyroscope on; the gravity it reports reads zero while it is off.
    static bool GyroEnabled();
    static void SetGyroEnabled(bool enabled);
    static Vector3 GyroGravity();

    // A named analog axis, -1 to 1: "Horizontal" and "Vertical". An unknown name reads 0 and is
    // logged once per name.
    static float GetAxis(const std::string& name);
};

// The device's side of input, which tests script: changes take effect when the next frame starts.
class InputFeed {
public:
    // A finger already down is moved instead.
    static void TouchDown(int fingerId, const Vector2& position, int tapCount = 1);
    static void TouchMove(int fingerId, const Vector2& position);
    static void TouchUp(int fingerId);
    static void TouchCancel(int fingerId);
    // Lifts every finger.
    static void ReleaseAllTouches();
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void SetGravity(const Vector3& gravity);
    // Clamped to -1..1; an unknown axis is logged and ignored.
    static void SetAxis(const std::string& name, float value);
};

}  // namespace Platform

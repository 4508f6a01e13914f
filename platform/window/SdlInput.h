#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"

namespace Platform {

// Turns window events into the device's input feed: the left mouse button as finger 0, touch
// fingers from 1 up, Escape as the back key, F1 and the arrows as keys, the arrows and WASD as
// the "Joystick" control's axes, and F1 held as a three-finger hold. Positions come in window units from the top left and go out
// as screen pixels from the bottom left.
class SdlInput {
public:
    // The window's size in its own units and the screen's in pixels.
    void SetSizes(int windowWidth, int windowHeight, int screenWidth, int screenHeight);
    // True when the event was input.
    bool Handle(const SDL_Event& event);
    // Once per frame, before it runs: the keys' axes to the feed and to the on-screen stick.
    void ApplyAxes();
    // -1..1 on each axis from the held direction keys.
    Vector2 KeyAxes() const;
    // Lifts every finger and key (the window lost focus).
    void ReleaseAll();

private:
    Vector2 ToScreen(float windowX, float windowY) const;
    int FingerFor(std::int64_t sdlFinger, bool create);

    int windowWidth_ = 1, windowHeight_ = 1, screenWidth_ = 1, screenHeight_ = 1;
    bool mouseDown_ = false;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    bool axesApplied_ = false;
    bool holding_ = false;
    std::vector<std::pair<std::int64_t, int>> fingers_;  // SDL finger, our id
};

}  // namespace Platform

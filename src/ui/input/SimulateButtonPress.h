#pragma once

namespace Platform {
class Button;
}

// Presses a button: directly, or through a synthetic touch at its centre that the UI input
// module reads as beginning in one frame and ending in the next.
class SimulateButtonPress {
public:
    SimulateButtonPress() = delete;

    static constexpr const char* LOG_TAG = "[SimulateButtonPress] ";

    static void SimulateButtonPressSuccess(Platform::Button* button);
    static void SimulateButtonPressAttempt(Platform::Button* button);
};

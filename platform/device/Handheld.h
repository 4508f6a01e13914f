#pragma once

namespace Platform {

// The device's own vibration. Off a phone nothing shakes: the calls are only counted.
class Handheld {
public:
    static void Vibrate();
    // Calls since the start of the run (or the last reset).
    static int VibrateCount();
};

}  // namespace Platform

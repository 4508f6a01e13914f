#pragma once

namespace Platform {

// Frame time of the current runtime (all zero when none runs).
class Time {
public:
    // Scaled frame delta; the fixed step while physics steps run.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Scaled game time at the start of this frame.
    static float GameTime();
    static double GameTimeAsDouble();
    static float UnscaledTime();
    // Scaled game time since a scene was last loaded single (since start-up before that).
    static float LevelTime();
    // Real seconds since start-up; greater than 0 from the first frame on.
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupAsDouble();
    static int FrameCount();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static bool InPhysicsStep();
};

}  // namespace Platform

#pragma once
#include <functional>

namespace Platform {
class Runtime;
}

namespace Testing {
// Makes a fresh headless runtime with a manual clock current (called by the test main).
void StartTestRuntime();
void StopTestRuntime();
// A new runtime over the same data folder: what a restart of the application keeps.
void RestartTestRuntime();
// The runtime of the running test.
Platform::Runtime& RT();
// Steps fixed frames until the condition holds, checked before each frame (eachFrame runs after
// each); false if it still fails after the seconds.
bool StepUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& eachFrame = {},
               double frame = 1.0 / 60.0);
}  // namespace Testing

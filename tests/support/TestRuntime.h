#pragma once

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
}  // namespace Testing

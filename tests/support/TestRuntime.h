#pragma once

namespace Platform {
class Runtime;
}

namespace Testing {
// Makes a fresh headless runtime with a manual clock current (called by the test main).
void StartTestRuntime();
void StopTestRuntime();
// The runtime of the running test.
Platform::Runtime& RT();
}  // namespace Testing

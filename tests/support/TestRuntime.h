#pragma once

namespace Testing {
// Makes a fresh headless runtime with a manual clock current (called by the test main).
void StartTestRuntime();
void StopTestRuntime();
}  // namespace Testing

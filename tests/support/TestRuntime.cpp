#include "support/TestRuntime.h"

namespace Testing {
void StartTestRuntime() {}
void StopTestRuntime() {}
}  // namespace Testing

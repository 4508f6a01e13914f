#include "support/TestRuntime.h"

#include <memory>

#include "platform/Runtime.h"

namespace Testing {
namespace {
std::unique_ptr<Platform::Runtime>& Slot() {
    static std::unique_ptr<Platform::Runtime> rt;
    return rt;
}
}  // namespace

void StartTestRuntime() { Slot() = std::make_unique<Platform::Runtime>(); }
void StopTestRuntime() { Slot().reset(); }
Platform::Runtime& RT() { return *Slot(); }
}  // namespace Testing

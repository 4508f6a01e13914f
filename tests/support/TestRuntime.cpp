/*
 * Holds the running test's runtime and the temporary folder it saves into, both in function-local
 * statics. StartTestRuntime fills them, RestartTestRuntime replaces the runtime but keeps the
 * folder, and StopTestRuntime empties both.
 */
#include "support/TestRuntime.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/Runtime.h"
#include "platform/Reset.h"
#include "platform/io/Paths.h"

namespace Testing {
namespace {
std::unique_ptr<Platform::Runtime>& Slot() {
    static std::unique_ptr<Platform::Runtime> rt;
    return rt;
}
std::string& DataDir() {
    static std::string dir;
    return dir;
}
}  // namespace

void StartTestRuntime() {
    // Every test saves into a folder of its own.
    DataDir() = Platform::Paths::MakeTempDirectory("carriages-test-");
    Platform::Paths::SetPersistentDataPath(DataDir());
    Slot() = std::make_unique<Platform::Runtime>();
}

void StopTestRuntime() {
    Slot().reset();
    // Close what holds files in the folder (the preference store) before removing it.
    Platform::ResetRegistry::ResetAll();
    if (!DataDir().empty()) {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so a leftover folder
        // does not fail the test.
        std::filesystem::remove_all(DataDir(), ec);
        DataDir().clear();
    }
}

void RestartTestRuntime() {
    // Emptied first because make_unique would otherwise build the new runtime while the old one is
    // alive.
    Slot().reset();
    Platform::ResetRegistry::ResetAll();
    Platform::Paths::SetPersistentDataPath(DataDir());
    Slot() = std::make_unique<Platform::Runtime>();
}

// Valid only between start and stop, as the slot is dereferenced unchecked.
Platform::Runtime& RT() { return *Slot(); }

bool StepUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& eachFrame,
               double frame) {
    // The cast drops a partial frame: 1 s in frames of 0.3 s gives 3.
    const int frames = static_cast<int>(seconds / frame);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        RT().Step(frame);
        if (eachFrame) eachFrame();
    }
    return done();
}
}  // namespace Testing

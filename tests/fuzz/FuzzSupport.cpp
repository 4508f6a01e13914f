/*
 * Keeps the process-wide runtime and the assets folder in function-local statics; AssetsDir()
 * gives an empty string until EnsureRuntime() has run.
 */
#include "FuzzSupport.h"

#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/io/Paths.h"

namespace Fuzz {
namespace {
std::string& Assets() {
    static std::string dir;
    return dir;
}
}  // namespace

void EnsureRuntime() {
    static std::unique_ptr<Platform::Runtime> runtime;
    if (runtime) return;
    Platform::Log::SetEcho(false);
    // Both paths are set before the runtime is constructed, so it starts on them.
    Platform::Paths::SetPersistentDataPath(Platform::Paths::MakeTempDirectory("carriages-fuzz-data-"));
    Assets() = Platform::Paths::MakeTempDirectory("carriages-fuzz-assets-");
    Platform::Paths::SetAssetsPath(Assets());
    runtime = std::make_unique<Platform::Runtime>();
}

const char* AssetsDir() { return Assets().c_str(); }

}  // namespace Fuzz

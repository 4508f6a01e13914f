/*
 * Resolves the program's folders from a value the program has set or, when there is none, from the
 * environment or a built-in fallback. Set and cached values share one process-wide state, which a
 * registered callback clears. The streaming folder is derived from the assets folder on each call,
 * so it follows a later change.
 */
#include "platform/io/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/Log.h"
#include "platform/Reset.h"

#ifndef CARRIAGES_SOURCE_ASSETS
#define CARRIAGES_SOURCE_ASSETS "assets"
#endif

namespace fs = std::filesystem;

namespace Platform {
namespace {
struct PathState {
    std::optional<std::string> persistent;
    std::optional<std::string> assets;
    unsigned generation = 0;
};
// The callback is registered once, on the first call. It raises the generation instead of zeroing
// it, so a holder comparing with an old number still sees a change.
PathState& State() {
    static PathState state;
    static bool reset = ResetRegistry::Add([] {
        auto& s = State();
        s.persistent.reset();
        s.assets.reset();
        ++s.generation;
    });
    (void)reset;
    return state;
}

}  // namespace

std::string Paths::DefaultPersistentDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "carriages").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "carriages").string();
    // No home at all (a bare service account): keep data beside the working folder.
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ((ec ? fs::path("/tmp") : cwd) / "carriages-data").string();
}

std::string Paths::PersistentDataPath() {
    auto& s = State();
    // The environment is read once and then kept, so a later change of HOME has no effect until a
    // reset. Filling the cache leaves the generation alone.
    if (!s.persistent) s.persistent = DefaultPersistentDataPath();
    return *s.persistent;
}

void Paths::SetPersistentDataPath(std::string dir) {
    auto& s = State();
    s.persistent = std::move(dir);
    ++s.generation;
}

unsigned Paths::PersistentDataGeneration() { return State().generation; }

std::string Paths::AssetsPath() {
    auto& s = State();
    return s.assets ? *s.assets : std::string(CARRIAGES_SOURCE_ASSETS);
}

void Paths::SetAssetsPath(std::string dir) { State().assets = std::move(dir); }

std::string Paths::StreamingAssetsPath() { return (fs::path(AssetsPath()) / "StreamingAssets").string(); }

std::string Paths::MakeTempDirectory(std::string_view prefix) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable buffer
    // ending in them.
    if (char* made = ::mkdtemp(pattern.data())) return made;
    Log::Warning("[Paths] MakeTempDirectory: could not create a folder like " + pattern);
    return {};
}

}  // namespace Platform

// The game program: parses its flags, starts the runtime and runs the frame loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Options.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "device/AppVersionFacade.h"
#include "device/DeviceDebugPages.h"
#include "diagnostics/DiagnosticsDebugMenu.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/gui/Development.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/web/WebTransport.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
    Carriages::Options options;
    std::string error;
    switch (Carriages::ParseOptions(argc, argv, options, error)) {
        case Carriages::ParseResult::Help:
            std::fputs(Carriages::Usage().c_str(), stdout);
            return 0;
        case Carriages::ParseResult::Error:
            std::fprintf(stderr, "carriages: %s\n%s", error.c_str(), Carriages::Usage().c_str());
            return Carriages::kExitBadFlag;
        case Carriages::ParseResult::Run:
            break;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Platform::Random::InitState(options.seed);
    if (options.dev) Platform::Development::SetDevelopmentBuild(true);
    Platform::WebAccess::SetOnline(options.online);
    if (!Platform::Files::CreateDirectory(options.dataDir)) {
        std::fprintf(stderr, "carriages: cannot create the data folder %s\n", options.dataDir.c_str());
        return Carriages::kExitNotSaved;
    }
    Platform::Paths::SetPersistentDataPath(options.dataDir);
    if (!options.assetsDir.empty()) {
        if (!Platform::Files::DirectoryExists(options.assetsDir)) {
            std::fprintf(stderr, "carriages: no assets folder at %s\n", options.assetsDir.c_str());
            return Carriages::kExitBrokenAssets;
        }
        Platform::Paths::SetAssetsPath(options.assetsDir);
    }

    Platform::Runtime runtime;  // fixed 1/60 s steps on its own clock
    if (options.version) {
        std::printf("%s\n", AppVersionFacade::_pAppVersionString().c_str());
        return 0;
    }
    // The debug menu's built-in pages from the libraries above the core one.
    VeltoDebugMenuManager::InstallCorePages();
    DeviceDebugPages::Install();
    VeltoEngine::DiagnosticsDebugMenu::Install();
    Platform::Startup::RunBeforeFirstScene();

    // The first scene of the build's list; a broken file ends the run with its error.
    std::string firstError;
    auto errorCb = Platform::Log::MessageReceived().Add(
        [&firstError](const std::string& text, Platform::LogLevel level, const Platform::Object*) {
            if (level >= Platform::LogLevel::Error && firstError.empty()) firstError = text;
        });
    Platform::Scene* first = Platform::SceneManager::LoadScene(0);
    Platform::Log::MessageReceived().Remove(errorCb);
    if (!first) {
        std::fprintf(stderr, "carriages: cannot load the first scene: %s\n",
                     firstError.empty() ? "the build lists no scenes" : firstError.c_str());
        return Carriages::kExitBrokenAssets;
    }
    if (!options.headless) {
        Platform::Log::Info("[carriages] no renderer is built yet; running headless");
    }

    constexpr double kStep = 1.0 / 60.0;
    long frames = 0;
    while (runtime.IsRunning() && (options.frames < 0 || frames < options.frames)) {
        if (gStop) break;
        runtime.Step(kStep);
        ++frames;
    }
    // Every run ends through the runtime's quit: the application close stores the close time
    // and saves; what close handlers write after that waits for the next close, as on a phone.
    runtime.Quit();
    std::printf("carriages: frames=%ld simulated=%.3fs objects=%zu\n", frames,
                Platform::Time::UnscaledTime(), runtime.LiveObjectCount());
    int status = Carriages::kExitOk;
    if (const std::size_t failed = Platform::PlayerPrefs::FailedFlushCount(); failed > 0) {
        const Platform::PreferenceStore& store = Platform::PlayerPrefs::Store();
        Platform::Log::Error("[carriages] Progress was not saved: " + std::to_string(failed) + " of " +
                             std::to_string(Platform::PlayerPrefs::FlushCount()) + " flushes to '" +
                             store.FilePath() + "' failed" +
                             (store.SaveProblem().empty() ? std::string() : " (" + store.SaveProblem() + ")"));
        status = Carriages::kExitNotSaved;
    }
    if (options.printPrefs && !Platform::StoredPreferences::Print(Platform::Paths::PersistentDataPath(), stdout)) {
        std::fprintf(stderr, "carriages: cannot read the stored preferences in %s\n",
                     Platform::Paths::PersistentDataPath().c_str());
        return Carriages::kExitNotSaved;
    }
    return status;
}

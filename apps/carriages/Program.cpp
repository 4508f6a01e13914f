#include "Program.h"

#include <csignal>
#include <cstdio>
#include <fmt/format.h>

#include "PlayScript.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "device/AppVersionFacade.h"
#include "device/DeviceDebugPages.h"
#include "diagnostics/DiagnosticsDebugMenu.h"
#include "game/train/Train.h"
#include "game/world/GameManager.h"
#include "game/world/GameSceneCheck.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/Time.h"
#include "platform/assets/SceneManager.h"
#include "platform/gui/Development.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/memory/Memory.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/StoredPreferences.h"
#include "platform/web/WebTransport.h"
#include "platform/window/Window.h"

namespace Carriages {

Program::Program(Options options) : options_(std::move(options)) {}

Program::~Program() {
    if (options_.startDate) Platform::DateTime::SetUtcNowSource(nullptr);
}

int Program::Start() {
    Platform::Random::InitState(options_.seed);
    if (options_.dev) Platform::Development::SetDevelopmentBuild(true);
    Platform::WebAccess::SetOnline(options_.online);
    if (!Platform::Files::CreateDirectory(options_.dataDir)) {
        std::fprintf(stderr, "carriages: cannot create the data folder %s\n", options_.dataDir.c_str());
        return kExitNotSaved;
    }
    Platform::Paths::SetPersistentDataPath(options_.dataDir);
    if (!options_.assetsDir.empty()) {
        if (!Platform::Files::DirectoryExists(options_.assetsDir)) {
            std::fprintf(stderr, "carriages: no assets folder at %s\n", options_.assetsDir.c_str());
            return kExitBrokenAssets;
        }
        Platform::Paths::SetAssetsPath(options_.assetsDir);
    }
    // A script that cannot be read or parsed ends the run before anything starts.
    if (!options_.playFile.empty()) {
        std::string error;
        script_ = PlayScript::Load(options_.playFile, error);
        if (!script_) {
            std::fprintf(stderr, "carriages: %s\n", error.c_str());
            return kExitBadFlag;
        }
    }

    runtime_ = std::make_unique<Platform::Runtime>();  // fixed steps on its own clock
    if (options_.startDate) {
        // Dates on the simulated clock: however fast the machine plays the frames, with a window
        // or without, the run sees and stores the same dates.
        Platform::DateTime::SetUtcNowSource([start = *options_.startDate, rt = runtime_.get()] {
            return start.AddSeconds(rt->RealtimeNow());
        });
    }
    if (options_.version) {
        std::printf("%s\n", AppVersionFacade::_pAppVersionString().c_str());
        done_ = true;
        return kExitOk;
    }
    // The window first, so the first scene starts on its screen size.
    if (!options_.headless) window_ = Platform::Window::OpenOrSayWhy({options_.windowWidth, options_.windowHeight});
    if (!window_ && !options_.screenshot.empty())
        Platform::Log::Warning("[carriages] --screenshot needs a window; none is written");
    // The debug menu's built-in pages from the libraries above the core one.
    VeltoDebugMenuManager::InstallCorePages();
    DeviceDebugPages::Install();
    VeltoEngine::DiagnosticsDebugMenu::Install();
    Platform::Startup::RunBeforeFirstScene();
    GameSceneCheck::Install();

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
        return kExitBrokenAssets;
    }
    nextReport_ = options_.reportEvery;
    started_ = true;
    return kExitOk;
}

bool Program::Frame() {
    if (!started_ || done_) return false;
    if (stopRequested_ || !runtime_->IsRunning() || (options_.frames >= 0 && frames_ >= options_.frames)) {
        done_ = true;
        return false;
    }
    if (window_ && !window_->BeginFrame()) {  // closed: the run ends through the quit below
        done_ = true;
        return false;
    }
    if (script_) {
        script_->BeforeFrame(frames_ * kStep);
        if (script_->QuitRequested()) runtime_->Quit();
        if (!runtime_->IsRunning() || runtime_->IsQuitting()) {
            done_ = true;
            return false;
        }
    }
    if (beforeFrame) beforeFrame();
    runtime_->Step(kStep);
    if (window_) window_->EndFrame(*runtime_);
    ++frames_;
    if (options_.reportEvery > 0) Report();
    if (GameSceneCheck::_pHasFindings()) {
        // The findings are logged already; the game cannot start on that scene.
        std::fprintf(stderr, "carriages: the game scene failed its load check (findings: %d)\n",
                     GameSceneCheck::_pFindingCount());
        done_ = true;
        return false;
    }
    return true;
}

void Program::Report() {
    // Against the frame count, so the reports keep their spacing over long runs.
    const double now = frames_ * kStep + 1e-9;
    while (now >= nextReport_) {
        Platform::Log::Info(fmt::format("[Report] t={:g} objects={} heap={} stops={} state={}", nextReport_,
                                        runtime_->LiveObjectCount(), Platform::Memory::LiveHeapBytes(),
                                        Train::_trainStationsCompleteSinceLaunch,
                                        GameManager::StateName(GameManager::_pGameState())));
        nextReport_ += options_.reportEvery;
    }
}

int Program::Finish() {
    if (!runtime_ || !started_) return kExitOk;
    done_ = true;
    int status = kExitOk;
    // A script stopped short (by --frames or a stop request) did not play through.
    if (script_ && !script_->Failed() && !script_->Finished()) script_->ReportUnfinished();
    // Every run ends through the runtime's quit: the application close stores the close time
    // and saves; what close handlers write after that waits for the next close, as on a phone.
    if (window_) window_->Finish(*runtime_, options_.screenshot);
    runtime_->Quit();
    std::printf("carriages: frames=%ld simulated=%.3fs objects=%zu\n", frames_, Platform::Time::UnscaledTime(),
                runtime_->LiveObjectCount());
    if (const std::size_t failed = Platform::PlayerPrefs::FailedFlushCount(); failed > 0) {
        const Platform::PreferenceStore& store = Platform::PlayerPrefs::Store();
        Platform::Log::Error("[carriages] Progress was not saved: " + std::to_string(failed) + " of " +
                             std::to_string(Platform::PlayerPrefs::FlushCount()) + " flushes to '" +
                             store.FilePath() + "' failed" +
                             (store.SaveProblem().empty() ? std::string() : " (" + store.SaveProblem() + ")"));
        status = kExitNotSaved;
    }
    if (script_ && script_->Failed()) status = kExitPlayFailed;
    if (GameSceneCheck::_pHasFindings()) status = kExitBrokenAssets;
    if (options_.printPrefs && !Platform::StoredPreferences::Print(Platform::Paths::PersistentDataPath(), stdout)) {
        std::fprintf(stderr, "carriages: cannot read the stored preferences in %s\n",
                     Platform::Paths::PersistentDataPath().c_str());
        return kExitNotSaved;
    }
    return status;
}

int Program::Run() {
    if (const int status = Start(); status != kExitOk || done_) return status;
    while (Frame()) {
    }
    return Finish();
}

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int RunProgram(int argc, char** argv) {
    Options options;
    std::string error;
    switch (ParseOptions(argc, argv, options, error)) {
        case ParseResult::Help:
            std::fputs(Usage().c_str(), stdout);
            return kExitOk;
        case ParseResult::Error:
            std::fprintf(stderr, "carriages: %s\n%s", error.c_str(), Usage().c_str());
            return kExitBadFlag;
        case ParseResult::Run:
            break;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Program program(std::move(options));
    program.beforeFrame = [&program] {
        if (gStop) program.RequestStop();
    };
    return program.Run();
}

}  // namespace Carriages

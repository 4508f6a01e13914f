// The game program: parses its flags, starts the runtime and runs the frame loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "Options.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Time.h"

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
            return 2;
        case Carriages::ParseResult::Run:
            break;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Platform::Random::InitState(options.seed);
    Platform::Runtime runtime;
    if (!options.headless) {
        Platform::Log::Info("[carriages] no renderer is built yet; running headless");
    }

    constexpr double kStep = 1.0 / 60.0;
    long frames = 0;
    while (runtime.IsRunning() && (options.frames < 0 || frames < options.frames)) {
        if (gStop) runtime.Quit();
        runtime.Step(kStep);
        ++frames;
    }
    std::printf("carriages: frames=%ld simulated=%.3fs objects=%zu\n", frames,
                Platform::Time::UnscaledTime(), runtime.LiveObjectCount());
    return 0;
}

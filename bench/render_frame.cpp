// The game scene drawn off-screen at 540 x 960 (Mesa's llvmpipe without a display): the whole
// frame's time, the simulation's share of it, draw calls and C++ heap allocations per rendered
// frame, the drawing's alone and the share of frames with none (the GL driver's own allocations
// are C ones and not counted). One run: the game's singletons live for the process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Startup.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/window/Window.h"
#include "support/CountingAllocator.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

void BM_RenderedGameFrame(benchmark::State& state) {
    if (!Platform::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string data = "/tmp/carriages-bench-render";
    Platform::Files::DeleteDirectory(data, true);
    Platform::Files::CreateDirectory(data);
    Platform::Paths::SetPersistentDataPath(data);
    Platform::Random::InitState(1);
    Platform::Runtime rt;
    Platform::WindowSettings settings;
    settings.pace = false;
    settings.sound = false;
    std::string why;
    std::unique_ptr<Platform::Window> window = Platform::Window::Open(settings, why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    window->AttachGui();
    Platform::Startup::RunBeforeFirstScene();
    if (!Platform::SceneManager::LoadScene(0)) {
        state.SkipWithError("the first scene does not load");
        return;
    }
    // Into the game scene and past its fade-in.
    for (int i = 0; i < 600; ++i) {
        window->BeginFrame();
        rt.Step(kStep);
        window->EndFrame(rt);
    }
    double simulated = 0, total = 0;
    long frames = 0, drawCalls = 0;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    long simulationAllocations = 0, renderAllocations = 0, framesWithout = 0;
    for (auto _ : state) {
        const long a0 = Bench::Allocations();
        const auto t0 = std::chrono::steady_clock::now();
        window->BeginFrame();
        rt.Step(kStep);
        const auto t1 = std::chrono::steady_clock::now();
        const long a1 = Bench::Allocations();
        window->EndFrame(rt);
        const auto t2 = std::chrono::steady_clock::now();
        simulationAllocations += a1 - a0;
        renderAllocations += Bench::Allocations() - a1;
        if (Bench::Allocations() == a0) ++framesWithout;
        simulated += std::chrono::duration<double>(t1 - t0).count();
        total += std::chrono::duration<double>(t2 - t0).count();
        times.push_back(std::chrono::duration<double>(t2 - t0).count());
        drawCalls += window->Stats().drawCalls;
        ++frames;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : 1000.0 * times[times.size() / 2];
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / static_cast<double>(frames);
    state.counters["sim_share"] = total > 0 ? simulated / total : 0;
    // The whole frame's, and the drawing's alone.
    state.counters["allocs_per_frame"] =
        static_cast<double>(simulationAllocations + renderAllocations) / static_cast<double>(frames);
    state.counters["render_allocs_per_frame"] = static_cast<double>(renderAllocations) / static_cast<double>(frames);
    // What allocation is left comes with events (a station reached, its log lines), not every frame.
    state.counters["frames_without_allocs"] = static_cast<double>(framesWithout) / static_cast<double>(frames);
    state.counters["triangles"] = window->Stats().triangles;
}
BENCHMARK(BM_RenderedGameFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();

// One frame-update pass over registered per-frame callbacks: its cost per callback and the heap
// allocations in a steady frame (there must be none).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/seams/UpdateManager.h"
#include "platform/Runtime.h"
#include "support/CountingAllocator.h"

namespace {

struct Behaviour {
    float travelled = 0;
    void Tick(float dt) { travelled += dt; }
};

// Arg: the number of callbacks. 0 gives the frame's own cost, to subtract from the others.
void BM_UpdatePass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Platform::Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;  // no physics steps: the frame is the host's pass plus empty passes
    std::vector<Behaviour> behaviours(static_cast<std::size_t>(count));
    UpdateManager::RemoveAllUpdates();  // makes the host even with no callbacks
    for (auto& b : behaviours) UpdateManager::AddUpdate({&b, &Behaviour::Tick});
    rt.Step(1.0 / 60.0);  // the host's first frame

    const long before = Bench::Allocations();
    for (auto _ : state) {
        rt.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    const long allocations = Bench::Allocations() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (count > 0) {
        state.counters["per_callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    if (allocations != 0) state.SkipWithError("a steady frame allocated on the heap");
    benchmark::DoNotOptimize(behaviours.front().travelled);
}
BENCHMARK(BM_UpdatePass)->Arg(0)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();

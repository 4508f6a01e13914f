// Frame dispatch cost against a plain loop of virtual calls, heap allocations in a steady
// frame, and the cost of making and destroying objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "support/CountingAllocator.h"

// Outside an anonymous namespace so the compiler cannot prove there are no other overrides
// and turn the baseline's virtual calls into inlined increments.
struct Ticker : Platform::Component {
    int ticks = 0;
    void OnFrame() override { ++ticks; }
    virtual void Tick() { ++ticks; }
};

namespace {
constexpr int kCount = 10000;

// The baseline: a plain loop of virtual calls over the same component objects.
void BM_PlainVirtualLoop(benchmark::State& state) {
    Platform::Runtime rt;
    std::vector<Ticker*> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(Platform::SceneObject::Create("t")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (Ticker* o : objects) o->Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

// A whole frame; with physics off and no late-frame or GUI hooks it is the frame-hook pass.
void BM_RuntimeFrame(benchmark::State& state) {
    Platform::Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;  // no physics steps, so a frame is one frame-hook pass plus two empty passes
    for (int i = 0; i < kCount; ++i) Platform::SceneObject::Create("t")->AddComponent<Ticker>();
    rt.Step(1.0 / 60.0);
    long before = Bench::Allocations();
    for (auto _ : state) {
        rt.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RuntimeFrame);

void BM_CreateAndDestroy(benchmark::State& state) {
    Platform::Runtime rt;
    for (auto _ : state) {
        std::vector<Platform::SceneObject*> made;
        made.reserve(kCount);
        for (int i = 0; i < kCount; ++i) {
            auto* o = Platform::SceneObject::Create("o");
            o->AddComponent<Ticker>();
            o->AddComponent<Ticker>();
            made.push_back(o);
        }
        for (auto* o : made) rt.Destroy(o);
        rt.Step(1.0 / 60.0);  // deferred destruction and reclamation at the frame's end
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CreateAndDestroy)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

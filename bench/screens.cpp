// A steady frame of showing, idle screens: the per-frame hook walks the tweeners and compares
// the safe area, and should allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"
#include "support/CountingAllocator.h"
#include "ui/screens/IScreenTweener.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenFlow.h"

struct IdleTweener : Platform::Component, IScreenTweener {
    bool _pIsAutoTweenIn() const override { return true; }
    bool _pIsAutoTweenOut() const override { return true; }
    bool _pIsAutoTweenOutBlocking() const override { return true; }
    bool _pIsTweeningIn() const override { return false; }
    bool _pIsTweeningOut() const override { return false; }
    void BeginAutoTweenIn() override {}
    void BeginAutoTweenOut() override {}
    void ForceEndTween() override {}
};

struct BenchScreen : ScreenBase {
    void UseSafeRect(Platform::RectTransform* rect) { _screenSafeRect.Reset(rect); }
};

namespace {

void BM_IdleScreensFrame(benchmark::State& state) {
    Platform::Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;
    ScreenFlow flow;
    const int screens = static_cast<int>(state.range(0));
    for (int i = 0; i < screens; ++i) {
        Platform::SceneObject* o = Platform::SceneObject::Create("Screen");
        auto* screen = o->AddComponent<BenchScreen>();
        for (int t = 0; t < 3; ++t) {
            Platform::SceneObject* child = Platform::SceneObject::Create("Tweener");
            child->GetTransform()->SetParent(o->GetTransform(), false);
            child->AddComponent<IdleTweener>();
        }
        screen->UseSafeRect(o->AddComponent<Platform::RectTransform>());
        screen->ShowScreen(&flow, false);
    }
    rt.Step(1.0 / 60.0);
    rt.Step(1.0 / 60.0);
    const long before = Bench::Allocations();
    for (auto _ : state) {
        rt.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * screens);
}
BENCHMARK(BM_IdleScreensFrame)->Arg(20);

}  // namespace

BENCHMARK_MAIN();

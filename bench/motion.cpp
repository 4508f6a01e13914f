// Motion per frame: a thousand live tweens, making and completing tweens within the set
// capacity, and animators toggling between two states; heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "support/CountingAllocator.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
}

// 1,000 tweens that never end (moves, scales and fades in turn) advanced by whole frames; with no
// hooks and no physics a frame is the motion pass.
void BM_LiveTweens(benchmark::State& state) {
    Platform::Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;
    auto& tweens = rt.Service<Platform::Tweens>();
    tweens.SetCapacity(1000, 10);
    for (int i = 0; i < 1000; ++i) {
        auto* o = Platform::SceneObject::Create("t");
        Platform::Tween t;
        switch (i % 3) {
            case 0: t = tweens.Move(o->GetTransform(), Platform::Vector3(1, 2, 3), 1.0f); break;
            case 1: t = tweens.Scale(o->GetTransform(), 2.0f, 1.0f); break;
            default: t = tweens.Fade(o->AddComponent<Platform::CanvasGroup>(), 0.0f, 1.0f); break;
        }
        t.SetLoops(-1, Platform::LoopType::Yoyo);
    }
    rt.Step(kFrame);
    const long before = Bench::Allocations();
    for (auto _ : state) {
        rt.Step(kFrame);
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.counters["live_tweens"] = tweens.ActiveTweenCount();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LiveTweens)->Unit(benchmark::kMicrosecond);

// 100 tweens made each frame that complete in the next, after the game's SetCapacity(500, 10).
void BM_MakeAndCompleteTweens(benchmark::State& state) {
    Platform::Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;
    auto& tweens = rt.Service<Platform::Tweens>();
    tweens.SetCapacity(500, 10);
    std::vector<Platform::Transform*> targets;
    for (int i = 0; i < 100; ++i) targets.push_back(Platform::SceneObject::Create("t")->GetTransform());
    int completed = 0;
    auto frame = [&] {
        for (Platform::Transform* t : targets)
            tweens.Scale(t, 2.0f, 0.01f).OnComplete([&completed] { ++completed; });
        rt.Step(kFrame);
    };
    for (int i = 0; i < 3; ++i) frame();
    const long before = Bench::Allocations();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.counters["completed_per_frame"] = static_cast<double>(completed) / static_cast<double>(state.iterations() + 3);
}
BENCHMARK(BM_MakeAndCompleteTweens)->Unit(benchmark::kMicrosecond);

// 200 animators on a two-state machine (a clip each, 0.1 s transitions on one bool), the bool
// flipped every 30 frames; one iteration is one frame.
void BM_Animators(benchmark::State& state) {
    Platform::Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;
    auto clip = [](float scale) {
        auto* c = Platform::Resources::CreateDataAsset<Platform::AnimationClip>();
        c->length = 1;
        c->wrapMode = Platform::WrapMode::Loop;
        c->curves.push_back({"", "localScale.y", Platform::FloatCurve::Linear(0, 1, 1, scale)});
        return c;
    };
    auto* machine = Platform::Resources::CreateDataAsset<Platform::StateMachine>();
    machine->parameters.push_back({"On", Platform::AnimatorParameterType::Bool});
    Platform::AnimatorLayerDef layer;
    layer.states.resize(2);
    layer.states[0].name = "Off";
    layer.states[0].clip = clip(1.5f);
    layer.states[1].name = "On";
    layer.states[1].clip = clip(2.0f);
    Platform::AnimatorTransitionDef on;
    on.destination = "On";
    on.duration = 0.1f;
    on.conditions.push_back({Platform::AnimatorConditionMode::If, "On"});
    Platform::AnimatorTransitionDef off = on;
    off.destination = "Off";
    off.conditions[0].mode = Platform::AnimatorConditionMode::IfNot;
    layer.states[0].transitions.push_back(on);
    layer.states[1].transitions.push_back(off);
    machine->layers.push_back(layer);
    if (!machine->Check()) {
        state.SkipWithError("the machine was refused");
        return;
    }
    std::vector<Platform::Animator*> animators;
    for (int i = 0; i < 200; ++i) {
        auto* a = Platform::SceneObject::Create("a")->AddComponent<Platform::Animator>();
        a->SetController(machine);
        animators.push_back(a);
    }
    const int hash = Platform::Animator::StringToHash("On");
    int frame = 0;
    bool value = false;
    auto step = [&] {
        if (++frame % 30 == 0) {
            value = !value;
            for (Platform::Animator* a : animators) a->SetBool(hash, value);
        }
        rt.Step(kFrame);
    };
    for (int i = 0; i < 60; ++i) step();
    const long before = Bench::Allocations();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

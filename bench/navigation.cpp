// Navigation on a 50 x 50 m floor with pillars: the time to build its mesh, and one frame of
// 100 agents walking paths (re-planned as each one arrives), with the frame's heap allocations.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/navigation/NavigationAgent.h"
#include "platform/navigation/NavigationSurface.h"
#include "platform/physics/Collider.h"
#include "support/CountingAllocator.h"

namespace {

using namespace Platform;

NavigationSurface* Field() {
    auto* ground = SceneObject::Create("Ground");
    auto* surface = ground->AddComponent<NavigationSurface>();
    auto add = [&](const Vector3& at, const Vector3& size) {
        auto* o = SceneObject::Create("Part");
        o->GetTransform()->SetParent(ground->GetTransform());
        o->GetTransform()->SetLocalPosition(at);
        o->AddComponent<BoxCollider>()->SetSize(size);
    };
    add({0, -0.5f, 0}, {50, 1, 50});
    for (int i = 0; i < 16; ++i)
        add({-18.0f + static_cast<float>(i % 4) * 12.0f, 1, -18.0f + static_cast<float>(i / 4) * 12.0f}, {2, 2, 2});
    return surface;
}

void BM_BuildMesh(benchmark::State& state) {
    Runtime rt;
    NavigationSurface* surface = Field();
    for (auto _ : state) {
        surface->Build();
        benchmark::DoNotOptimize(surface->Mesh().PolygonCount());
    }
    state.counters["polygons"] = surface->Mesh().PolygonCount();
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMillisecond);

void BM_AgentsFrame(benchmark::State& state) {
    Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;  // no physics steps: the frame is the agents' step
    Field();
    std::vector<NavigationAgent*> agents;
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % 4400) / 100.0f - 22.0f;
    };
    for (int i = 0; i < 100; ++i) {
        auto* o = SceneObject::Create("Agent");
        o->GetTransform()->SetPosition({next(), 0, next()});
        auto* a = o->AddComponent<NavigationAgent>();
        a->SetDestination({next(), 0, next()});
        agents.push_back(a);
    }
    long plans = 0;
    auto frame = [&] {
        for (NavigationAgent* a : agents)
            if (a->RemainingDistance() < 0.2f) {
                a->SetDestination({next(), 0, next()});
                ++plans;
            }
        rt.Step(1.0 / 60.0);
    };
    for (int i = 0; i < 600; ++i) frame();  // every agent has planned a few times
    const long plansBefore = plans;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(Bench::Allocations() - before) / n;
    state.counters["plans_per_frame"] = static_cast<double>(plans - plansBefore) / n;
}
BENCHMARK(BM_AgentsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

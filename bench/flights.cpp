// 100 icons kept in the air, each landing starting the next: the cost of a frame, and what a
// flight costs in scene objects (none: the pools serve them) and heap allocations.
#include <benchmark/benchmark.h>

#include "core/pools/PrefabPool.h"
#include "game/screens/ScreenLayerEffects.h"
#include "game/screens/UIFromToMover.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/RectTransform.h"
#include "support/CountingAllocator.h"
#include "ui/screens/ScreenFlow.h"

namespace {
constexpr int kInTheAir = 100;
constexpr double kFrame = 1.0 / 60.0;

struct FlightScene {
    Platform::Runtime rt;
    ScreenLayerEffects* layer = nullptr;
    ScreenFlow flow;
    long flights = 0;

    FlightScene() {
        auto* holder = Platform::SceneObject::Create("Templates");
        // The mover template sits under an inactive parent, so it is not active in the scene
        // itself.
        holder->SetActive(false);
        auto* camera = Platform::SceneObject::Create("Main Camera");
        camera->AddComponent<Platform::Camera>();
        camera->SetTag("MainCamera");
        auto* mover = Platform::SceneObject::Create("MoverCoin");
        mover->GetTransform()->SetParent(holder->GetTransform(), false);
        mover->AddComponent<Platform::RectTransform>();
        mover->AddComponent<UIFromToMover>();
        auto* pool = Platform::SceneObject::Create("CoinPool")->AddComponent<PrefabPool>();
        // 100 flights need more than the 32 entered here, so the pool has to grow; by doubling it
        // reaches 64 and then 128.
        pool->_prefabs.push_back({mover, 32});
        pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::GROW_DOUBLE;
        auto* canvas = Platform::SceneObject::Create("Canvas");
        auto* o = Platform::SceneObject::Create("ScreenLayerEffects");
        o->GetTransform()->SetParent(canvas->GetTransform(), false);
        layer = o->AddComponent<ScreenLayerEffects>();
        layer->_coinPool.Reset(pool);
        o->SetActive(false);
        layer->RegisterScreen();
        layer->ShowScreen(&flow, false);
        for (int i = 0; i < kInTheAir; ++i) Launch(i);
    }

    // Each landing calls Launch again with i + 1, so a chain keeps going and the 100 started by
    // the constructor stay 100. The lambda holds this, so the scene must outlive its flights.
    void Launch(int i) {
        ++flights;
        // Values run from 0.35 to 0.449 with i % 100, so the 100 chains start out different and
        // their landings spread over frames.
        const float speed = 0.35f + 0.001f * static_cast<float>(i % 100);
        layer->StartFlight(Platform::Vector3(0, 0, 10), Platform::Vector3(500, 400, 0), 0.2f, 0.2f, speed, 0,
                           ScreenLayerEffects::EMoverType::COIN, ScreenLayerEffects::EMoverAction::WORLD_TO_UI,
                           [this, i] { Launch(i + 1); });
    }
};

void BM_HundredIconsInTheAir(benchmark::State& state) {
    FlightScene s;
    // 120 frames are two simulated seconds; growth of the pool in that time stays out of the
    // counts taken below.
    for (int i = 0; i < 120; ++i) s.rt.Step(kFrame);  // every copy has flown once
    const int poolSize = s.layer->_coinPool->_pPoolSize();
    const long flightsBefore = s.flights;
    const long allocationsBefore = Bench::Allocations();
    // Counted over a fixed 1000 frames outside the timed loop, so the figures do not depend on how
    // many iterations the library picks.
    for (int i = 0; i < 1000; ++i) s.rt.Step(kFrame);
    const long flights = s.flights - flightsBefore;
    state.counters["flights_in_1000_frames"] = static_cast<double>(flights);
    state.counters["allocs_per_flight"] =
        static_cast<double>(Bench::Allocations() - allocationsBefore) / static_cast<double>(flights);
    state.counters["copies_made_in_1000_frames"] = static_cast<double>(s.layer->_coinPool->_pPoolSize() - poolSize);
    for (auto _ : state) s.rt.Step(kFrame);
    // One item is one frame, so items per second reads as frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HundredIconsInTheAir)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Allocation and return on a pool of 64 template copies: cost per pair, and heap allocations
// once the pool is warm (there should be none).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/pools/PrefabPool.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "support/CountingAllocator.h"

// A copy's component that takes part in the pool's callbacks, as coins and effects do.
struct PooledCoin : Platform::Component, PrefabPool::IPoolCallbacks {
    int uses = 0;
    void OnInstantiated(PrefabPool*) override {}
    void OnAllocatedFromPool() override { ++uses; }
    void OnReturnToPool() override {}
};
PLATFORM_REGISTER(PooledCoin, Platform::Component, );

namespace {
constexpr int kCopies = 64;
constexpr int kPairsPerFrame = 64;
constexpr double kFrame = 1.0 / 60.0;

struct PoolScene {
    Platform::Runtime rt;
    PrefabPool* pool = nullptr;
    Platform::Transform* parent = nullptr;

    PoolScene() {
        auto* holder = Platform::SceneObject::Create("Templates");
        holder->SetActive(false);
        auto* coin = Platform::SceneObject::Create("Coin");
        coin->GetTransform()->SetParent(holder->GetTransform(), false);
        coin->AddComponent<PooledCoin>();
        pool = Platform::SceneObject::Create("Pool")->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({coin, kCopies});
        pool->Initialize();
        parent = Platform::SceneObject::Create("Parent")->GetTransform();
        // Every copy out for one frame, so each has had its first frame as a coin in play has;
        // a copy that has never been on screen for a frame waits in the runtime's start queue.
        std::vector<Platform::SceneObject*> out;
        for (int i = 0; i < kCopies; ++i) out.push_back(pool->AllocateFromPool());
        rt.Step(kFrame);
        for (auto* o : out) pool->ReturnToPool(o);
        rt.Step(kFrame);
    }
};

// One copy out and back per iteration, placed and parented as a coin drop is.
void BM_AllocateAndReturn(benchmark::State& state) {
    PoolScene s;
    const Platform::Vector3 pos(1, 2, 3);
    // Warm up: every list has its capacity.
    for (int i = 0; i < 2 * kCopies; ++i) s.pool->ReturnToPool(s.pool->AllocateFromPool(pos, std::nullopt, s.parent));
    s.rt.Step(kFrame);
    // Counted outside the timing loop, whose own bookkeeping may allocate. Frames run between
    // batches as in the game: the runtime compacts its list of enabled components at frame end.
    long inPairs = 0, inFrames = 0;
    for (int i = 0; i < 10000; ++i) {
        const long before = Bench::Allocations();
        s.pool->ReturnToPool(s.pool->AllocateFromPool(pos, std::nullopt, s.parent));
        inPairs += Bench::Allocations() - before;
        if (i % kPairsPerFrame == kPairsPerFrame - 1) {
            const long beforeFrame = Bench::Allocations();
            s.rt.Step(kFrame);
            inFrames += Bench::Allocations() - beforeFrame;
        }
    }
    state.counters["allocs_in_10000_pairs"] = static_cast<double>(inPairs);
    state.counters["allocs_per_frame"] = static_cast<double>(inFrames) / (10000 / kPairsPerFrame);
    int n = 0;
    for (auto _ : state) {
        Platform::SceneObject* copy = s.pool->AllocateFromPool(pos, std::nullopt, s.parent);
        benchmark::DoNotOptimize(copy);
        s.pool->ReturnToPool(copy);
        if (++n % 1024 == 0) s.rt.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllocateAndReturn);

// All 64 out, then all back one by one: returning searches a fuller active list.
void BM_AllocateAllThenReturnAll(benchmark::State& state) {
    PoolScene s;
    std::vector<Platform::SceneObject*> out;
    out.reserve(kCopies);
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < kCopies; ++k) out.push_back(s.pool->AllocateFromPool());
        for (auto* o : out) s.pool->ReturnToPool(o);
        out.clear();
    }
    s.rt.Step(kFrame);
    long inPairs = 0;
    for (int i = 0; i < 100; ++i) {
        const long before = Bench::Allocations();
        for (int k = 0; k < kCopies; ++k) out.push_back(s.pool->AllocateFromPool());
        for (auto* o : out) s.pool->ReturnToPool(o);
        out.clear();
        inPairs += Bench::Allocations() - before;
        s.rt.Step(kFrame);
    }
    state.counters["allocs_in_6400_pairs"] = static_cast<double>(inPairs);
    int n = 0;
    for (auto _ : state) {
        for (int k = 0; k < kCopies; ++k) out.push_back(s.pool->AllocateFromPool());
        for (auto* o : out) s.pool->ReturnToPool(o);
        out.clear();
        if (++n % 16 == 0) s.rt.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kCopies);
}
BENCHMARK(BM_AllocateAllThenReturnAll);

}  // namespace

BENCHMARK_MAIN();

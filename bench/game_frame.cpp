// A steady moving frame of the game scene on a seeded record (standard carriages, every tile
// bought, the lesson done), measured once the train carries about 100 riders (or as many as its
// seats hold) and moves; then a frame with only the "Empty" scene left, and the ratio of the
// medians. Heap allocations are counted per measured frame. Eight carriages hold 32 seats; the
// 25-carriage run is the one that carries 100.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "game/train/Carriage.h"
#include "game/world/Tile.h"
#include "platform/assets/SceneManager.h"
#include "support/CountingAllocator.h"
#include "support/GameRuns.h"

namespace {
using Bench::GameRun;
using State = GameManager::EGameState;
constexpr int kCarriages = 8;
constexpr int kRiders = 100;

std::map<int, double> gameMedianMs;  // by carriages

const std::string& SeededFolder(int carriages) {
    static Bench::KeptFolders seeded;
    return seeded.Get(carriages, [carriages] { return Bench::SeedLongTrain(carriages); });
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

int Seats(const Train* train) {
    int n = 0;
    if (train)
        for (const auto& c : train->_pCarriages()) n += c ? c->TotalSeats() : 0;
    return n;
}

// Times frames one by one; frames the skip predicate names run untimed.
template <class Skip>
double TimeFrames(benchmark::State& state, GameRun& run, Skip skip) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    long allocations = 0;
    for (auto _ : state) {
        while (skip()) run.program->Frame();
        const long before = Bench::Allocations();
        const auto t0 = std::chrono::steady_clock::now();
        run.program->Frame();
        const auto t1 = std::chrono::steady_clock::now();
        allocations += Bench::Allocations() - before;
        const double s = std::chrono::duration<double>(t1 - t0).count();
        samples.push_back(s * 1000);
        state.SetIterationTime(s);
    }
    const double median = Median(samples);
    state.counters["median_ms"] = median;
    state.counters["allocs_per_frame"] = samples.empty() ? 0 : static_cast<double>(allocations) / samples.size();
    return median;
}

void BM_GameMovingFrame(benchmark::State& state) {
    const int carriages = static_cast<int>(state.range(0));
    if (SeededFolder(carriages).empty()) {
        state.SkipWithError("the seeding runs never reached the moving train");
        return;
    }
    const std::string dir = Bench::CopyFolder(SeededFolder(carriages), "carriages-bench-frame-");
    {
        GameRun run(dir);
        run.RunUntil([] { return Bench::InState(State::MOVE_TRAIN); }, 1200);
        const int riders = std::min(kRiders, Seats(GameManager::_pTrain()));
        run.RunUntil([riders] { return Bench::RidingPassengers() >= riders && Bench::InState(State::MOVE_TRAIN); },
                     36000);
        const Train* train = GameManager::_pTrain();
        state.counters["carriages"] = train ? train->_pCarriageCount() : 0;
        state.counters["seats"] = Seats(train);
        state.counters["riders"] = Bench::RidingPassengers();
        int locked = 0;
        for (const auto& ref : GameManager::_pTiles()) locked += ref && !ref->_pIsUnlocked() ? 1 : 0;
        state.counters["locked_tiles"] = locked;
        state.counters["lesson_done"] = GameManager::_pSaveData()->_data->_isFtueComplete ? 1 : 0;
        state.counters["objects"] = static_cast<double>(run.program->Runtime().LiveObjectCount());
        gameMedianMs[carriages] = TimeFrames(state, run, [] { return !Bench::InState(State::MOVE_TRAIN); });
    }
    Bench::RemoveFolder(dir);
}
BENCHMARK(BM_GameMovingFrame)
    ->ArgName("carriages")
    ->Arg(kCarriages)
    ->Arg(25)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3000);

void BM_EmptySceneFrame(benchmark::State& state) {
    const std::string dir = Bench::TempFolder("carriages-bench-empty-");
    {
        GameRun run(dir);
        run.RunUntil([] { return Bench::InState(State::MOVE_TRAIN); }, 1200);
        Platform::SceneManager::LoadScene("Empty");
        run.RunUntil([] { return false; }, 60);
        state.counters["objects"] = static_cast<double>(run.program->Runtime().LiveObjectCount());
        const double emptyMedianMs = TimeFrames(state, run, [] { return false; });
        if (emptyMedianMs > 0)
            for (const auto& [carriages, ms] : gameMedianMs)
                state.counters["game" + std::to_string(carriages) + "_over_empty"] = ms / emptyMedianMs;
    }
    Bench::RemoveFolder(dir);
}
BENCHMARK(BM_EmptySceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();

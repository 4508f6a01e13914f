// Program start to the first frame of the resumed level, as the program starts: on an empty
// data folder and on one a closed run saved. Counters give the frames and simulated seconds
// the start took.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/GameRuns.h"

namespace {
using Bench::GameRun;

bool Resumed() {
    return GameManager::_pGameState() != GameManager::EGameState::NULL_;  // RESUME_LEVEL or later
}

const std::string& SavedFolder() {
    static Bench::KeptFolders saved;
    return saved.Get(0, [] {
        std::string d = Bench::TempFolder("carriages-bench-saved-");
        GameRun run(d);
        run.RunUntil([] { return Bench::InState(GameManager::EGameState::MOVE_TRAIN); }, 1200);
        run.RunUntil([] { return false; }, 600);  // ten seconds of play, then the close saves
        return d;
    });
}

void BM_StartToResumedLevel(benchmark::State& state) {
    const bool saved = state.range(0) != 0;
    long frames = 0;
    bool reached = true;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = saved ? Bench::CopyFolder(SavedFolder(), "carriages-bench-start-")
                                      : Bench::TempFolder("carriages-bench-start-");
        state.ResumeTiming();
        auto run = std::make_unique<GameRun>(dir);
        reached = reached && run->started && run->RunUntil(Resumed, 1200);
        frames = run->program->Frames();
        state.PauseTiming();
        run.reset();  // the close is not part of the start
        Bench::RemoveFolder(dir);
        state.ResumeTiming();
    }
    if (!reached) state.SkipWithError("the level never resumed");
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["simulated_s"] = frames * Carriages::Program::kStep;
}
BENCHMARK(BM_StartToResumedLevel)->ArgName("saved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();

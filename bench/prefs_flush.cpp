// A flush of 1,000 changed keys into the preference store's file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PreferenceStore.h"

static void BM_FlushThousandChangedKeys(benchmark::State& state) {
    std::string dir = Platform::Paths::MakeTempDirectory("bench-prefs-");
    {
        Platform::PreferenceStore store(dir);
        std::vector<std::string> keys;
        for (int i = 0; i < 1000; ++i) keys.push_back("key_" + std::to_string(i));
        int round = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ++round;
            for (int i = 0; i < 1000; ++i) {
                // A mix of the three kinds, each a new value every round.
                switch (i % 3) {
                    case 0: store.SetInt(keys[i], round * 1000 + i); break;
                    case 1: store.SetFloat(keys[i], static_cast<float>(round) + 0.5f); break;
                    default: store.SetString(keys[i], "value " + std::to_string(round)); break;
                }
            }
            state.ResumeTiming();
            if (!store.Flush()) state.SkipWithError("flush failed");
        }
    }
    Platform::Files::DeleteDirectory(dir, true);
}
BENCHMARK(BM_FlushThousandChangedKeys)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

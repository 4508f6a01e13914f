/*
 * Rates three hardware readings by looking each one up in its own column of the same benchmark
 * table, then averages the results. Score does the lookup, and a pointer to member picks the
 * column, so one routine serves all three.
 */
#include "device/DeviceAnalyser.h"

#include "platform/device/Device.h"

namespace {

using Table = decltype(DeviceAnalyser::ANDROID_BENCHMARKS);

// Proportional outside the table; between two rows the lower row's score until the measurement
// reaches the upper row's value (the whole-number quotient), which the tuned thresholds rely on.
float Score(int measurement, const Table& rows, int DeviceAnalyser::Benchmark::*column) {
    const DeviceAnalyser::Benchmark& first = rows.front();
    // Below the first row the score shrinks in proportion: 1 processor against 2 gives 125 of 250.
    if (measurement < first.*column)
        return static_cast<float>(measurement) / static_cast<float>(first.*column) *
               static_cast<float>(first._benchmarkScore);
    if (measurement == first.*column) return static_cast<float>(first._benchmarkScore);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const DeviceAnalyser::Benchmark& lower = rows[i - 1];
        const DeviceAnalyser::Benchmark& upper = rows[i];
        if (measurement > upper.*column) continue;
        // Whole-number division gives 0 inside the interval and 1 at its upper end: 1500 MB of
        // memory scores 250, and 2000 MB scores 500.
        const int steps = (measurement - lower.*column) / (upper.*column - lower.*column);
        return static_cast<float>(lower._benchmarkScore + steps * (upper._benchmarkScore - lower._benchmarkScore));
    }
    // There is no upper limit: 16 processors against 8 give 2000.
    const DeviceAnalyser::Benchmark& last = rows.back();
    return static_cast<float>(measurement) / static_cast<float>(last.*column) * static_cast<float>(last._benchmarkScore);
}

}  // namespace

void DeviceAnalyser::CalculateScores() {
    const Platform::SystemInfoValues& device = Platform::SystemInfo::Values();
    _processorScore = Score(device.processorCount, ANDROID_BENCHMARKS, &Benchmark::_numProcessors);
    _ramScore = Score(device.systemMemorySize, ANDROID_BENCHMARKS, &Benchmark::_systemMemory);
    _graphicsRamScore = Score(device.graphicsMemorySize, ANDROID_BENCHMARKS, &Benchmark::_graphicsMemory);
    // Scores of 1000, 500 and 500 average to about 666.7.
    _overallScore = (_processorScore + _ramScore + _graphicsRamScore) / 3.0f;
}

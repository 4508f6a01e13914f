#pragma once
#include <array>

// Scores the device's processor count, system memory and graphics memory against a table of
// reference devices; the overall score is their mean.
class DeviceAnalyser {
public:
    class Benchmark {
    public:
        constexpr Benchmark(int benchmarkScore, int numProcessors, int systemMemory, int graphicsMemory)
            : _benchmarkScore(benchmarkScore),
              _numProcessors(numProcessors),
              _systemMemory(systemMemory),
              _graphicsMemory(graphicsMemory) {}

        int _benchmarkScore;
        int _numProcessors;
        int _systemMemory;    // MB
        int _graphicsMemory;  // MB
    };

    // Ascending in every column.
    static const std::array<Benchmark, 3> ANDROID_BENCHMARKS;
    // Kept for other platforms; not consulted.
    static const std::array<Benchmark, 2> IOS_BENCHMARKS;

    // Reads the device and fills the four scores.
    void CalculateScores();

    float _pOverallScore() const { return _overallScore; }
    float _pProcessorScore() const { return _processorScore; }
    float _pRAMScore() const { return _ramScore; }
    float _pGraphicsRAMScore() const { return _graphicsRamScore; }

private:
    float _overallScore = 0;
    float _processorScore = 0;
    float _ramScore = 0;
    float _graphicsRamScore = 0;
};

inline constexpr std::array<DeviceAnalyser::Benchmark, 3> DeviceAnalyser::ANDROID_BENCHMARKS{{
    {250, 2, 500, 128},
    {500, 4, 2000, 512},
    {1000, 8, 3000, 1024},
}};
inline constexpr std::array<DeviceAnalyser::Benchmark, 2> DeviceAnalyser::IOS_BENCHMARKS{{
    {250, 1, 500, 128},
    {1000, 2, 1000, 250},
}};

#pragma once

namespace VeltoEngine {

// Counts frames and turns the count into a rate once per measuring period (real time).
class FrameRateTracker {
public:
    static constexpr float MEASURE_PERIOD_DEFAULT = 0.5f;

    FrameRateTracker() : FrameRateTracker(MEASURE_PERIOD_DEFAULT) {}
    // A period of 0 or less measures every MEASURE_PERIOD_DEFAULT seconds.
    explicit FrameRateTracker(float measurePeriod)
        : _measurePeriod(measurePeriod > 0.0f ? measurePeriod : MEASURE_PERIOD_DEFAULT) {}

    void Reset();
    // One frame; measures when the period is over.
    void Update();
    float _pCurrentFps() const { return _currentFps; }
    float _pMeasurePeriod() const { return _measurePeriod; }

private:
    float _measurePeriod;
    int _frameCounter = 0;
    float _nextMeasureTime = 0.0f;
    float _currentFps = 0.0f;
};

}  // namespace VeltoEngine

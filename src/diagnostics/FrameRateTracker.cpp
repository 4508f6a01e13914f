#include "diagnostics/FrameRateTracker.h"

#include "platform/Time.h"

namespace VeltoEngine {

void FrameRateTracker::Reset() {
    _frameCounter = 0;
    _currentFps = 0.0f;
    _nextMeasureTime = Platform::Time::RealtimeSinceStartup() + _measurePeriod;
}

void FrameRateTracker::Update() {
    ++_frameCounter;
    const float now = Platform::Time::RealtimeSinceStartup();
    if (now > _nextMeasureTime) {
        // The nominal period, not the time that passed: it reads up to a frame high.
        _currentFps = static_cast<float>(_frameCounter) / _measurePeriod;
        _frameCounter = 0;
        _nextMeasureTime = now + _measurePeriod;
    }
}

}  // namespace VeltoEngine

#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// Per-axis amplitudes (world units and degrees) and frequencies (cycles per second).
struct NoiseProfile {
    Vector3 positionAmplitude = Vector3::Zero();
    Vector3 positionFrequency = Vector3::One();
    Vector3 rotationAmplitude = Vector3::Zero();
    Vector3 rotationFrequency = Vector3::One();
};

// Handheld shake of the virtual camera it sits beside: smooth noise the same for the same seed
// and time, scaled by the amplitude gain (0 gives no offset).
class CameraNoise : public Component {
    PLATFORM_REFLECT(CameraNoise, Component,
                     f.Field("amplitudeGain", &CameraNoise::amplitudeGain);
                     f.Field("frequencyGain", &CameraNoise::frequencyGain);
                     f.Field("profile", &CameraNoise::profile);
                     f.Field("seed", &CameraNoise::seed));

public:
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    NoiseProfile profile;
    int seed = 0;

    // Offsets at the brain's time `time` (scaled by the frequency gain here).
    void Sample(float time, Vector3& positionOffset, Vector3& rotationOffsetDegrees) const;

    // Smooth noise in [-1, 1]: 0 at whole numbers, a fixed slope there drawn from the seed.
    static float Noise1D(std::uint32_t seed, float x);
};

}  // namespace Platform

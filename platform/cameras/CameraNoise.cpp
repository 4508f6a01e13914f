/*
 * Turns a seed and a time into six smooth offsets, three for position and three for rotation.
 * Sample gives each axis its own noise stream, and Noise1D builds a stream by blending hashed
 * slopes at the whole numbers on either side of a point. Nothing is stored between calls, so the
 * result doesn't depend on the order or number of calls.
 */
#include "platform/cameras/CameraNoise.h"

#include <cmath>

PLATFORM_REGISTER(Platform::NoiseProfile, void,
                  f.Field("positionAmplitude", &Self::positionAmplitude);
                  f.Field("positionFrequency", &Self::positionFrequency);
                  f.Field("rotationAmplitude", &Self::rotationAmplitude);
                  f.Field("rotationFrequency", &Self::rotationFrequency));

namespace Platform {

namespace {
std::uint32_t Hash(std::uint32_t seed, std::int32_t cell) {
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(cell) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A slope in [-1, 1] for a whole number.
float Slope(std::uint32_t seed, std::int32_t cell) {
    // The low 16 bits run from 0 to 65535, which this maps onto -1 to 1.
    return static_cast<float>(Hash(seed, cell) & 0xFFFFu) / 32767.5f - 1.0f;
}
}  // namespace

float CameraNoise::Noise1D(std::uint32_t seed, float x) {
    // floor rather than a plain cast keeps f at 0 or more for negative x: -0.25 gives cell -1 and
    // f 0.75, where a cast would give cell 0.
    const float cell = std::floor(x);
    const auto i = static_cast<std::int32_t>(cell);
    const float f = x - cell;
    const float a = Slope(seed, i) * f;
    const float b = Slope(seed, i + 1) * (f - 1.0f);
    // This curve has zero first and second derivatives at 0 and 1, so neighbouring cells join
    // without a kink.
    const float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    // Gradient noise of slope at most 1 stays within [-0.5, 0.5].
    return 2.0f * (a + (b - a) * fade);
}

void CameraNoise::Sample(float time, Vector3& positionOffset, Vector3& rotationOffsetDegrees) const {
    positionOffset = Vector3::Zero();
    rotationOffsetDegrees = Vector3::Zero();
    if (amplitudeGain == 0.0f) return;
    const float t = time * frequencyGain;
    // Each seed owns six stream numbers, so seed 0 uses 0 to 5 and seed 1 uses 6 to 11; a negative
    // seed wraps around.
    const auto base = static_cast<std::uint32_t>(seed) * 6u;
    auto axis = [&](int k, float amplitude, float frequency) {
        return amplitude == 0.0f ? 0.0f : amplitude * amplitudeGain * Noise1D(base + static_cast<std::uint32_t>(k), t * frequency);
    };
    const NoiseProfile& p = profile;
    positionOffset = {axis(0, p.positionAmplitude.x, p.positionFrequency.x), axis(1, p.positionAmplitude.y, p.positionFrequency.y),
                      axis(2, p.positionAmplitude.z, p.positionFrequency.z)};
    rotationOffsetDegrees = {axis(3, p.rotationAmplitude.x, p.rotationFrequency.x), axis(4, p.rotationAmplitude.y, p.rotationFrequency.y),
                             axis(5, p.rotationAmplitude.z, p.rotationFrequency.z)};
}

}  // namespace Platform

/*
 * Draws integers, floats and points from one shared 64-bit Mersenne Twister. A reset seeds it with
 * the default again, so the same seed and the same order of calls repeat the same draws.
 */
#include "platform/Random.h"

#include <random>

#include "platform/Reset.h"

namespace Platform {
namespace {
constexpr std::uint64_t kDefaultSeed = 0x5eed5eedULL;
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(kDefaultSeed);
    static bool reset = ResetRegistry::Add([] { Engine().seed(kDefaultSeed); });
    (void)reset;
    return engine;
}
}  // namespace

void Random::InitState(std::uint64_t seed) { Engine().seed(seed); }

std::uint64_t Random::Next() { return Engine()(); }

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range uses up no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // 24 bits of mantissa over a closed interval, so both ends are reachable.
    constexpr std::uint64_t kSteps = (1ULL << 24);
    // The remainder runs from 0 to 2^24, so t can be exactly 0 or 1; 2^23 gives 0.5.
    const double t = static_cast<double>(Engine()() % (kSteps + 1)) / static_cast<double>(kSteps);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f), z = Range(-1.0f, 1.0f);
        // Points outside the ball are drawn again, such as (1, 1, 1) with a sum of 3, so the
        // number of draws per call varies.
        if (x * x + y * y + z * z <= 1.0f) return Vector3(x, y, z);
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return Vector2(x, y);
    }
}

}  // namespace Platform

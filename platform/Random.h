#pragma once
#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

// The one shared generator; seedable so runs can be replayed.
class Random {
public:
    static void InitState(std::uint64_t seed);
    // Integer draw in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float draw in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float Value();
    static std::uint64_t Next();
    // Uniform over the ball and the disc of radius 1, drawn by rejection from Value().
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
};

}  // namespace Platform

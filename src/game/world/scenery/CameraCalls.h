#pragma once
#include <vector>

#include "platform/math/Vector3.h"

// STAND-IN until the game manager's camera operations land on main: the world's calls into the
// cameras go through here, and are recorded so tests can see them. Replaced by
// GameManager::WarpCameras and GameManager::ShakeCamera.
namespace CameraCalls {
struct Shake {
    float intensity, duration, frequency;
};
struct Record {
    std::vector<Platform::Vector3> warps;
    std::vector<Shake> shakes;
};
void WarpCameras(const Platform::Vector3& delta);
void ShakeCamera(float intensity, float duration, float frequency);
Record& Recorded();
}  // namespace CameraCalls

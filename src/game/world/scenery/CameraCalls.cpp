/*
 * Appends camera warps and shakes to one shared record, in call order. The registered reset swaps
 * in an empty record, so old entries do not carry over.
 */
#include "game/world/scenery/CameraCalls.h"

#include "platform/Reset.h"

namespace CameraCalls {
namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { Recorded() = Record(); });
}
Record& Recorded() {
    static Record r;
    return r;
}
void WarpCameras(const Platform::Vector3& delta) { Recorded().warps.push_back(delta); }
void ShakeCamera(float intensity, float duration, float frequency) {
    Recorded().shakes.push_back({intensity, duration, frequency});
}
}  // namespace CameraCalls

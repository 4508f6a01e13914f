/*
 * Guards access by index to the points of a line: the getter and setter accept 0 up to the point
 * count less one. A bad index is logged and does not grow the list, so the list must be sized
 * first, here or through SetPositions.
 */
#include "platform/graphics/LineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"

namespace Platform {

void LineRenderer::SetPositionCount(int count) {
    // Shrinking cuts from the end: from 5 to 3, points 0 to 2 stay. Without the max, -1 would turn
    // into a huge size.
    positions_.resize(static_cast<std::size_t>(std::max(0, count)), Vector3::Zero());
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("[LineRenderer] GetPosition: index " + std::to_string(index) + " is outside the " +
                       std::to_string(PositionCount()) + " points",
                   this);
        return Vector3::Zero();
    }
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("[LineRenderer] SetPosition: index " + std::to_string(index) + " is outside the " +
                       std::to_string(PositionCount()) + " points",
                   this);
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

}  // namespace Platform

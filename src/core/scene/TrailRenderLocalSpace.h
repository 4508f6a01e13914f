#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/math/Vector3.h"

// Traces the local positions of another object with the line on its own object, in local
// space, so the trail keeps its shape when the common parent moves.
class TrailRenderLocalSpace : public Platform::Component {
public:
    Platform::Ref<Platform::Transform> objToFollow;
    Platform::Ref<Platform::LineRenderer> myLine;  // found on the first frame
    float distIncrement = 0.1f;
    Platform::Vector3 lastPosition;
    bool limitTrailLength = false;
    int maxPositions = 10;

    // Empties the line and starts it again at the followed object's local position.
    void Reset();
    void AddPoint(const Platform::Vector3& newPoint);
    // Keeps the newest newLength points, in order.
    void TruncatePositions(int newLength);

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

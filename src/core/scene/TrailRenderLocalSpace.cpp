/*
 * Grows a line from the local positions of a followed transform, adding a point once it has moved
 * more than distIncrement from the last one recorded. The first frame finds the line, switches it
 * to local space and seeds it through Reset. Reset and OnFrame both add through AddPoint, which
 * also trims the line and updates lastPosition for the next distance test.
 */
#include "core/scene/TrailRenderLocalSpace.h"

#include <algorithm>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(TrailRenderLocalSpace, Platform::Component,
    f.Field("objToFollow", &Self::objToFollow);
    f.Field("myLine", &Self::myLine);
    f.Field("distIncrement", &Self::distIncrement);
    f.Field("limitTrailLength", &Self::limitTrailLength);
    f.Field("maxPositions", &Self::maxPositions));

void TrailRenderLocalSpace::OnFirstFrame() {
    Component::OnFirstFrame();
    myLine = GetComponent<Platform::LineRenderer>();
    if (!myLine) return;
    myLine->SetUseWorldSpace(false);
    Reset();
}

void TrailRenderLocalSpace::OnFrame() {
    Component::OnFrame();
    if (!objToFollow || !myLine) return;
    const Platform::Vector3 p = objToFollow->LocalPosition();
    if (Platform::Vector3::Distance(p, lastPosition) > distIncrement) AddPoint(p);
}

void TrailRenderLocalSpace::Reset() {
    if (!objToFollow || !myLine) return;
    myLine->SetPositionCount(0);
    AddPoint(objToFollow->LocalPosition());
}

void TrailRenderLocalSpace::AddPoint(const Platform::Vector3& newPoint) {
    if (!myLine) return;
    const int count = myLine->PositionCount() + 1;
    myLine->SetPositionCount(count);
    myLine->SetPosition(count - 1, newPoint);
    // Trimming follows the append, so with maxPositions 10 the eleventh point pushes out the
    // oldest.
    if (limitTrailLength && count > maxPositions) TruncatePositions(maxPositions);
    lastPosition = newPoint;
}

void TrailRenderLocalSpace::TruncatePositions(int newLength) {
    if (!myLine) return;
    const std::vector<Platform::Vector3>& points = myLine->GetPositions();
    // The clamp keeps the iterator arithmetic below inside the list: a negative length empties the
    // line, and one above the point count keeps everything.
    const std::size_t keep = static_cast<std::size_t>(std::clamp(newLength, 0, static_cast<int>(points.size())));
    myLine->SetPositions(std::vector<Platform::Vector3>(points.end() - static_cast<std::ptrdiff_t>(keep), points.end()));
}

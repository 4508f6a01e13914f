/*
 * Draws a curved line from this object to an end point and rebuilds it on each frame, so it
 * follows both ends. OnFirstFrame must succeed first: it fetches the line renderer and sets the
 * direction of the bow.
 */
#include "game/world/components/ArcRender.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/physics/Physics.h"

void ArcRender::OnFirstFrame() {
    Platform::Component::OnFirstFrame();
    line.Reset(GetComponent<Platform::LineRenderer>());
    if (!endPointTransform) {
        Platform::Log::Error("No Endpoint Transform assigned to Cable_Procedural component attached to " + Name(), this);
        return;
    }
    // Gravity is read once, so a later change of its direction does not turn the bow.
    arcDirection = -Platform::Physics::Gravity().Normalized();
    _ready = true;
}

void ArcRender::OnFrame() {
    Platform::Transform* end = endPointTransform.Get();
    if (!_ready || !end) return;
    Platform::Transform* t = GetTransform();
    const Platform::Vector3 start = t->Position();
    vectorFromStartToEnd = end->Position() - start;
    if (vectorFromStartToEnd.SqrMagnitude() > 0) t->SetForward(vectorFromStartToEnd);
    // Density is points per unit of length: at 3, a distance of 4 gives 12 points, 0.5 gives 1 and
    // 0.2 gives none, which empties the line.
    pointsInLineRenderer = static_cast<int>(std::floor(pointDensity * vectorFromStartToEnd.Magnitude()));
    // One point would divide by zero in the spacing: it draws the two ends instead.
    const int count = pointsInLineRenderer == 1 ? 2 : std::max(pointsInLineRenderer, 0);
    std::vector<Platform::Vector3> points(static_cast<std::size_t>(count));
    const float bulge = arcAmplitude * arcAmplitude;
    for (int k = 0; k < count; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(count - 1);
        // Squaring crowds the points near the start: halfway through the count, s is 0.25, a
        // quarter of the way. The sine is 0 at both ends and highest at s 0.5.
        const float s = u * u;
        points[static_cast<std::size_t>(k)] =
            start + vectorFromStartToEnd * s + arcDirection * (bulge * std::sin(std::numbers::pi_v<float> * s));
    }
    if (Platform::LineRenderer* l = line.Get()) l->SetPositions(std::move(points));
}

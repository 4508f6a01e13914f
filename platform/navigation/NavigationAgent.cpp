/*
 * Keeps an object on a navigation surface and walks it along a path, holding its position in the
 * surface's space and turning it into a world position only on writing the transform. PlaceAt
 * comes first: it fixes the surface, polygon and local point, and without them no path is planned
 * or walked. SetDestination then plans through Navigation::PathOn, or SetPath takes a ready path,
 * and StepAgent spends a distance budget along the corners from nextCorner_. polygon_ and local_
 * change together, since the next slide or plan starts from both.
 */
#include "platform/navigation/NavigationAgent.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/navigation/NavigationSurface.h"

namespace Platform {
namespace {
// A destination this close (in the surface's space) to the current target keeps the path.
constexpr float kSameTarget = 1e-3f;
}  // namespace

bool NavigationAgent::IsOnNavMesh() const {
    NavigationSurface* s = surface_.Get();
    return placed_ && s && s->IsActiveAndEnabled() && polygon_ != 0;
}

// A failed search changes nothing, so a failed Warp keeps the old place and path. On success
// lastStepLocal_ jumps along with local_, so the jump does not count as velocity in the next step.
bool NavigationAgent::PlaceAt(const Vector3& point) {
    Navigation::Placement p;
    if (!Navigation::Place(point, PlaceDistance(), areaMask_, p)) return false;
    surface_.Reset(p.surface);
    polygon_ = p.polygon;
    local_ = p.local;
    lastStepLocal_ = local_;
    placed_ = true;
    velocity_ = Vector3::Zero();
    WriteTransform();
    return true;
}

void NavigationAgent::OnEnable() {
    Component::OnEnable();
    // Registered before placing, and kept registered when that fails, so a later SurfaceRebuilt
    // can still place the agent.
    Runtime::Get().Service<NavigationWorld>().Add(this);
    hasPath_ = false;
    path_.ClearCorners();
    placed_ = false;
    if (!PlaceAt(GetTransform()->Position())) {
        surface_.Reset();
        Log::Warning("[NavigationAgent] " + Name() + " is not close enough to a navigation surface to be placed on it",
                     this);
    }
}

void NavigationAgent::OnDisable() {
    if (Runtime* rt = Runtime::Current())
        if (auto* world = rt->FindService<NavigationWorld>()) world->Remove(this);
    placed_ = false;
    hasPath_ = false;
    velocity_ = Vector3::Zero();
    Component::OnDisable();
}

bool NavigationAgent::Warp(const Vector3& point) {
    if (!IsActiveAndEnabled()) return false;
    if (!PlaceAt(point)) return false;
    ResetPath();
    return true;
}

// Callers make sure of surface_, polygon_ and target_ first. Corner 0 is the agent's own position,
// so walking begins at corner 1.
bool NavigationAgent::Plan() {
    ++plans_;
    nextCorner_ = 1;
    hasPath_ = Navigation::PathOn(*surface_.Get(), polygon_, local_, target_, path_);
    return hasPath_;
}

bool NavigationAgent::SetDestination(const Vector3& point) {
    destination_ = point;
    if (!IsOnNavMesh()) return false;
    const Vector3 local = surface_->GetTransform()->InverseTransformPoint(point);
    // Compared in the surface's space, so a destination that moves along with its surface keeps
    // the path. A shift of 0.0005 keeps it, one of 0.01 plans again; after a failed plan hasPath_
    // is false and the same point is tried again.
    if (hasTarget_ && hasPath_ && Vector3::Distance(local, target_) <= kSameTarget) return true;
    target_ = local;
    hasTarget_ = true;
    return Plan();
}

bool NavigationAgent::SetPath(const NavigationPath& path) {
    // Corners are local to their surface, so a path from another surface would lead to wrong
    // places.
    if (!IsOnNavMesh() || path.Surface() != surface_.Get() || path.Status() == NavigationPathStatus::Invalid ||
        path.LocalCorners().empty())
        return false;
    path_ = path;
    hasPath_ = true;
    nextCorner_ = 1;
    target_ = path.LocalCorners().back();
    hasTarget_ = true;
    destination_ = surface_->GetTransform()->TransformPoint(target_);
    return true;
}

void NavigationAgent::ResetPath() {
    hasPath_ = false;
    hasTarget_ = false;
    path_.ClearCorners();
    nextCorner_ = 1;
}

float NavigationAgent::RemainingDistance() const {
    float d = CornersRemaining();
    const auto& c = path_.LocalCorners();
    if (hasPath_ && path_.Status() == NavigationPathStatus::Partial && !c.empty())
        d += Vector3::Distance(c.back(), path_.LocalRequestedEnd());
    return d;
}

// From (0,0,0) with corners (3,0,0) and (3,0,4) left this is 3 + 4 = 7. It leaves out a partial
// path's gap to its goal, which cannot be walked.
float NavigationAgent::CornersRemaining() const {
    if (!hasPath_) return 0.0f;
    const auto& c = path_.LocalCorners();
    if (nextCorner_ >= c.size()) return 0.0f;
    float d = Vector3::Distance(local_, c[nextCorner_]);
    for (std::size_t i = nextCorner_ + 1; i < c.size(); ++i) d += Vector3::Distance(c[i - 1], c[i]);
    return d;
}

Vector3 NavigationAgent::NextPosition() const {
    NavigationSurface* s = surface_.Get();
    return (s && placed_) ? s->GetTransform()->TransformPoint(local_) : GetTransform()->Position();
}

void NavigationAgent::SetNextPosition(const Vector3& point) {
    if (!IsOnNavMesh()) return;
    const Vector3 goal = surface_->GetTransform()->InverseTransformPoint(point);
    Vector3 reached;
    // The path and lastStepLocal_ stay as they are, so this move shows in the velocity of the next
    // step.
    polygon_ = surface_->Mesh().MoveAlong(polygon_, local_, goal, reached);
    local_ = reached;
    WriteTransform();
}

void NavigationAgent::WriteTransform() {
    if (!updatePosition_ || !surface_) return;
    GetTransform()->SetPosition(surface_->GetTransform()->TransformPoint(local_));
}

void NavigationAgent::StepAgent(float seconds) {
    if (!IsOnNavMesh()) {
        velocity_ = Vector3::Zero();
        return;
    }
    NavigationSurface& surface = *surface_.Get();
    const auto& corners = path_.LocalCorners();
    if (hasPath_ && !stopped_ && seconds > 0.0f) {
        const float remaining = CornersRemaining();
        // At speed 3.5 a step of 0.1 s allows 0.35; with 0.5 left and a stopping distance of 0.3
        // only 0.2 is walked.
        float budget = std::min(speed_ * seconds, remaining - stoppingDistance_);
        if (budget > 0.0f) {
            Vector3 pos = local_;
            // One step may pass several corners: with a budget of 0.35 and corners 0.1 and then
            // 1.0 further on, it reaches the first and goes a quarter of the way to the second.
            while (budget > 0.0f && nextCorner_ < corners.size()) {
                const Vector3& c = corners[nextCorner_];
                const float seg = Vector3::Distance(pos, c);
                if (seg <= budget) {
                    pos = c;
                    budget -= seg;
                    ++nextCorner_;
                } else {
                    pos = pos + (c - pos) * (budget / seg);
                    budget = 0.0f;
                }
            }
            // The path lies on the surface; the slide keeps the polygon in step and the height on
            // the floor between corners.
            Vector3 reached;
            polygon_ = surface.Mesh().MoveAlong(polygon_, local_, pos, reached);
            const float dx = reached.x - pos.x, dz = reached.z - pos.z;
            if (nextCorner_ < corners.size() && dx * dx + dz * dz < 1e-6f) pos.y = reached.y;
            local_ = pos;
        }
    }
    const Transform* st = surface.GetTransform();
    // Taken from local movement, so the surface's own motion is not part of it.
    velocity_ = seconds > 0.0f ? st->TransformDirection((local_ - lastStepLocal_) * (1.0f / seconds)) : Vector3::Zero();
    lastStepLocal_ = local_;
    WriteTransform();
    if (updateRotation_ && seconds > 0.0f) {
        const Vector3 flat(velocity_.x, 0.0f, velocity_.z);
        // Almost no horizontal motion gives no direction to face, so the rotation is left alone.
        if (flat.SqrMagnitude() > 1e-8f) {
            Transform* t = GetTransform();
            t->SetRotation(Quaternion::RotateTowards(t->Rotation(), Quaternion::LookRotation(flat),
                                                     angularSpeed_ * seconds));
        }
    }
}

void NavigationAgent::SurfaceRebuilt() {
    NavigationSurface* s = surface_.Get();
    if (!IsActiveAndEnabled()) return;
    if (!s || !placed_) {
        // Not placed yet (its surface came later): try again, quietly.
        PlaceAt(GetTransform()->Position());
        return;
    }
    Vector3 local;
    const Vector3 reach(PlaceDistance(), PlaceDistance(), PlaceDistance());
    // The old reference belonged to the mesh before the rebuild, so the polygon is searched again
    // from the local position before planning.
    polygon_ = s->Mesh().FindNearest(local_, reach, local);
    if (polygon_ == 0) {
        placed_ = false;
        hasPath_ = false;
        return;
    }
    local_ = local;
    lastStepLocal_ = local_;
    if (hasPath_ && hasTarget_) Plan();
}

void NavigationAgent::SurfaceLost() {
    placed_ = false;
    hasPath_ = false;
    polygon_ = 0;
    velocity_ = Vector3::Zero();
}

}  // namespace Platform

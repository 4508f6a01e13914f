#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/Navigation.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class NavigationSurface;

// Walks its object over a navigation surface: placed on the nearest surface point when enabled,
// moved once per frame along its path at its speed (no acceleration, no avoidance of others),
// stopping at its stopping distance. Its position is kept in the surface's space, so it rides
// a moving surface.
class NavigationAgent : public Component {
    PLATFORM_REFLECT(NavigationAgent, Component,
        f.Field("speed", &NavigationAgent::speed_);
        f.Field("angularSpeed", &NavigationAgent::angularSpeed_);
        f.Field("stoppingDistance", &NavigationAgent::stoppingDistance_);
        f.Field("updatePosition", &NavigationAgent::updatePosition_);
        f.Field("updateRotation", &NavigationAgent::updateRotation_);
        f.Field("areaMask", &NavigationAgent::areaMask_);
        f.Field("radius", &NavigationAgent::radius_);
        f.Field("height", &NavigationAgent::height_));

    // How far from the surface enabling and warping look for a place at least; an agent
    // standing up to its own height above a surface is put down on it.
    static constexpr float kPlaceDistance = 1.0f;
    float PlaceDistance() const { return height_ > kPlaceDistance ? height_ : kPlaceDistance; }

    float Speed() const { return speed_; }
    void SetSpeed(float v) { speed_ = v; }
    // Degrees per second.
    float AngularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float v) { angularSpeed_ = v; }
    float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float v) { stoppingDistance_ = v; }
    bool UpdatePosition() const { return updatePosition_; }
    void SetUpdatePosition(bool v) { updatePosition_ = v; }
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool v) { updateRotation_ = v; }
    int AreaMask() const { return areaMask_; }
    void SetAreaMask(int mask) { areaMask_ = mask; }
    float Radius() const { return radius_; }
    void SetRadius(float v) { radius_ = v; }
    float Height() const { return height_; }
    void SetHeight(float v) { height_ = v; }
    bool IsStopped() const { return stopped_; }
    void SetIsStopped(bool v) { stopped_ = v; }

    bool IsOnNavMesh() const;
    NavigationSurface* Surface() const { return surface_.Get(); }

    // Plans at once (a path is never pending). The destination reads back as given.
    bool SetDestination(const Vector3& point);
    Vector3 Destination() const { return destination_; }
    bool SetPath(const NavigationPath& path);
    const NavigationPath& Path() const { return path_; }
    void ResetPath();
    bool HasPath() const { return hasPath_; }
    bool PathPending() const { return false; }
    NavigationPathStatus PathStatus() const { return path_.Status(); }
    // Along the rest of the path's corners, and for a partial path on to where it was asked to
    // go, so an unreachable destination never reads as reached; 0 without a path.
    float RemainingDistance() const;
    // How many times a path was planned (for watching that a kept destination does not re-plan).
    int PlanCount() const { return plans_; }

    // Its own motion over the surface this frame.
    Vector3 Velocity() const { return velocity_; }
    Vector3 NextPosition() const;
    // Moves at once toward the point over the surface, never leaving it.
    void SetNextPosition(const Vector3& point);
    bool Warp(const Vector3& point);

    // For the navigation service.
    void StepAgent(float seconds);
    void SurfaceRebuilt();
    void SurfaceLost();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool PlaceAt(const Vector3& point);
    float CornersRemaining() const;
    bool Plan();
    void WriteTransform();

    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float stoppingDistance_ = 0.0f;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    int areaMask_ = -1;
    float radius_ = 0.5f;
    float height_ = 2.0f;

    bool stopped_ = false;
    bool placed_ = false;
    bool hasPath_ = false;
    Ref<NavigationSurface> surface_;
    std::uint64_t polygon_ = 0;
    Vector3 local_;        // position in the surface's space
    Vector3 lastStepLocal_;  // where the last step left it, for its velocity
    Vector3 destination_;  // as last given, in the world
    Vector3 target_;       // the destination in the surface's space
    bool hasTarget_ = false;
    NavigationPath path_;
    std::size_t nextCorner_ = 1;
    Vector3 velocity_;
    int plans_ = 0;
};

}  // namespace Platform

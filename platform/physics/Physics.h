#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Event.h"
#include "platform/math/Vector3.h"

namespace Platform {

class Collider;
class RigidBody;
class Runtime;
class Transform;

struct RayHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Transform* transform = nullptr;  // the collider's
};

// One side's view of a touch between two solid colliders.
struct Contact {
    Collider* collider = nullptr;  // the other collider
    RigidBody* body = nullptr;     // the other collider's body, if any
    Vector3 point;                 // the first contact point (zero at the end)
    Vector3 normal;                // points from the other collider toward this one
    Vector3 relativeVelocity;      // the other side's velocity minus this side's
};

// The physics world of the current runtime.
class Physics {
public:
    static constexpr int kAllLayers = -1;
    // The nearest collider the ray meets within the distance on the mask's layers; triggers
    // count unless left out. A collider the ray starts inside is not met.
    static bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                        int layerMask = kAllLayers, bool triggers = true, RayHit* hit = nullptr);
    static bool CastRay(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance = 1e30f,
                        int layerMask = kAllLayers, bool triggers = true) {
        return CastRay(origin, direction, maxDistance, layerMask, triggers, &hit);
    }
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);
};

// The runtime's physics service (Runtime::Service<PhysicsWorld>()): owns the simulation and
// runs it once per fixed step, after the components' physics-step hooks.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Null when the runtime has no physics yet (nothing ever registered).
    static PhysicsWorld* Find();

    Vector3 Gravity() const;
    void SetGravity(const Vector3& gravity);

    // Syncs the moved colliders, advances the simulation by `seconds` and raises the events.
    void Step(float seconds);
    bool CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool triggers,
                 RayHit* hit);

    // Raised when a solid collider joins or leaves, so what is built from the colliders
    // (navigation) can be remade.
    Event<Collider*>& SolidCollidersChanged() { return solidCollidersChanged_; }

    std::size_t ColliderCount() const;
    // Pairs currently overlapping or touching.
    std::size_t PairCount() const;

    // For colliders and bodies.
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void MarkShapeChanged(Collider* collider);
    void Register(RigidBody* body);
    void Unregister(RigidBody* body);
    // Switched between kinematic and dynamic.
    void BodyChanged(RigidBody* body);
    // Mass or gravity.
    void BodyPropertiesChanged(RigidBody* body);
    Vector3 VelocityOf(const RigidBody* body) const;
    void SetVelocityOf(RigidBody* body, const Vector3& v);
    void AddForceTo(RigidBody* body, const Vector3& force, int mode);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Event<Collider*> solidCollidersChanged_;
};

}  // namespace Platform

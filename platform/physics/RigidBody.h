#pragma once
#include "platform/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class PhysicsWorld;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Makes the colliders on its object and below it one body. A dynamic body is moved by the
// physics world, which writes its pose back to the transform after each step; a kinematic
// body follows its transform and is moved by nothing else.
class RigidBody final : public Component {
    PLATFORM_REFLECT(RigidBody, Component,
        f.Field("mass", &RigidBody::mass_);
        f.Field("isKinematic", &RigidBody::isKinematic_);
        f.Field("useGravity", &RigidBody::useGravity_));

    float Mass() const { return mass_; }
    void SetMass(float value);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    bool IsDynamic() const { return !isKinematic_; }

    // World-space linear velocity; always zero for a kinematic body.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& value);

    // A force or acceleration lasts the next step; an impulse or velocity change acts at once.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    Vector3 velocity_;  // kept while the body is not in the world
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace Platform

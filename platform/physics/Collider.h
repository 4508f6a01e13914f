#pragma once
#include "platform/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class RigidBody;
class PhysicsWorld;

// A shape in the physics world, placed by its object's transform (position, rotation and
// scale). It takes part only while enabled and active in the hierarchy. A trigger reports
// overlaps and pushes nothing; a solid collider stops dynamic bodies.
class Collider : public Component {
    PLATFORM_REFLECT(Collider, Component,
        f.Field("isTrigger", &Collider::isTrigger_);
        f.Field("center", &Collider::center_));

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& value);

    // The body it belongs to: the nearest enabled one on its object or its parents.
    RigidBody* AttachedBody() const;

    enum class Shape { Box, Sphere, Capsule };
    virtual Shape ShapeKind() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Size or kind changed: the world remakes the shape at the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vector3 center_;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

class BoxCollider final : public Collider {
    PLATFORM_REFLECT(BoxCollider, Collider, f.Field("size", &BoxCollider::size_));

    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& value) {
        size_ = value;
        ShapeChanged();
    }
    Shape ShapeKind() const override { return Shape::Box; }

private:
    Vector3 size_ = Vector3::One();
};

class SphereCollider final : public Collider {
    PLATFORM_REFLECT(SphereCollider, Collider, f.Field("radius", &SphereCollider::radius_));

    float Radius() const { return radius_; }
    void SetRadius(float value) {
        radius_ = value;
        ShapeChanged();
    }
    Shape ShapeKind() const override { return Shape::Sphere; }

private:
    float radius_ = 0.5f;
};

// Height is end to end, caps included; the axis is 0 (x), 1 (y) or 2 (z).
class CapsuleCollider final : public Collider {
    PLATFORM_REFLECT(CapsuleCollider, Collider,
        f.Field("radius", &CapsuleCollider::radius_);
        f.Field("height", &CapsuleCollider::height_);
        f.Field("direction", &CapsuleCollider::direction_));

    float Radius() const { return radius_; }
    void SetRadius(float value) {
        radius_ = value;
        ShapeChanged();
    }
    float Height() const { return height_; }
    void SetHeight(float value) {
        height_ = value;
        ShapeChanged();
    }
    int Direction() const { return direction_; }
    void SetDirection(int axis) {
        direction_ = axis;
        ShapeChanged();
    }
    Shape ShapeKind() const override { return Shape::Capsule; }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace Platform

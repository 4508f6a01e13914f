/*
 * Computes the position afresh each frame from a fixed centre and a growing angle, so rounding
 * errors don't pile up in the position.
 */
#include "core/scene/RotateAroundCenterOrigin.h"

#include <cmath>

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(RotateAroundCenterOrigin, Platform::Component,
    f.Field("RotateSpeed", &Self::RotateSpeed);
    f.Field("Radius", &Self::Radius));

void RotateAroundCenterOrigin::OnFirstFrame() {
    Component::OnFirstFrame();
    _centre = GetTransform()->Position();
}

void RotateAroundCenterOrigin::OnFrame() {
    Component::OnFrame();
    _angle += RotateSpeed * Platform::Time::DeltaTime();
    // A quarter turn puts the object at centre + (Radius, 0, 0).
    GetTransform()->SetPosition(_centre + Platform::Vector3(std::sin(_angle) * Radius, std::cos(_angle) * Radius, 0.0f));
}

/*
 * Adds the frame's delta time to the y Euler angle, so speed does not depend on frame rate.
 */
#include "core/RotateY.h"

#include "platform/Time.h"
#include "platform/Transform.h"

void RotateY::OnFrame() {
    Component::OnFrame();
    Platform::Vector3 euler = GetTransform()->EulerAngles();
    euler.y += Platform::Time::DeltaTime();
    GetTransform()->SetEulerAngles(euler);
}

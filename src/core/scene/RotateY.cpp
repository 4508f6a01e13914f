/*
 * Adds each frame's elapsed seconds to the world y angle, so a frame of 0.5 seconds adds 0.5.
 */
#include "core/scene/RotateY.h"

#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(RotateY, Platform::Component, );

void RotateY::OnFrame() {
    Component::OnFrame();
    Platform::Vector3 euler = GetTransform()->EulerAngles();
    euler.y += Platform::Time::DeltaTime();
    GetTransform()->SetEulerAngles(euler);
}

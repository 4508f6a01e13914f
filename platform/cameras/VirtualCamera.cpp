/*
 * Moves a virtual camera's transform after its follow and look-at targets and keeps the camera
 * registered with the camera system from creation to destruction. Enabling takes a new stamp and
 * marks the camera fresh; the next UpdateState jumps to the targets and clears the mark, and later
 * ones close only a share of the gap. The transform itself holds the damped pose, so anything else
 * that moves it changes where the next step starts.
 */
#include "platform/cameras/VirtualCamera.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/cameras/CameraBrain.h"

PLATFORM_REGISTER(Platform::CameraLens, void,
                  f.Field("fieldOfView", &Self::fieldOfView);
                  f.Field("nearClipPlane", &Self::nearClipPlane);
                  f.Field("farClipPlane", &Self::farClipPlane));

namespace Platform {

namespace {
// Share of the gap closed in `dt` by a time constant of `seconds`; 0 closes it at once.
float Closed(float seconds, float dt) {
    if (seconds <= 0.0f) return 1.0f;
    // What is left of the gap shrinks by a constant factor per unit of time, so two half steps
    // cover as much as one whole step. With 0.5 seconds and a dt of 0.1 about 18 percent is
    // closed.
    return 1.0f - std::exp(-dt / seconds);
}
}  // namespace

void VirtualCamera::SetPriority(int priority) {
    priority_ = priority;
    stamp_ = CameraSystem::Current().NextStamp();
}

void VirtualCamera::OnCreate() {
    Component::OnCreate();
    CameraSystem::Current().Add(this);
}

void VirtualCamera::OnEnable() {
    Component::OnEnable();
    stamp_ = CameraSystem::Current().NextStamp();
    fresh_ = true;
}

void VirtualCamera::OnDisable() {
    fresh_ = true;
    Component::OnDisable();
}

void VirtualCamera::OnDestroy() {
    // Unlike OnCreate, this accepts that the runtime or the camera system is absent and then skips
    // the removal.
    if (auto* system = Runtime::Current() ? Runtime::Current()->FindService<CameraSystem>() : nullptr)
        system->Remove(this);
    Component::OnDestroy();
}

CameraPose VirtualCamera::State() const {
    CameraPose pose;
    pose.position = GetTransform()->Position();
    pose.rotation = GetTransform()->Rotation();
    pose.lens = lens_;
    return pose;
}

void VirtualCamera::UpdateState(float deltaTime) {
    updatedFrame_ = Time::FrameCount();
    Transform* self = GetTransform();
    const bool snap = fresh_;
    fresh_ = false;

    Vector3 position = self->Position();
    if (Transform* follow = follow_.Get()) {
        const Vector3 desired = follow->Position() + followOffset_;
        if (snap) {
            position = desired;
        } else {
            position.x += (desired.x - position.x) * Closed(damping_.x, deltaTime);
            position.y += (desired.y - position.y) * Closed(damping_.y, deltaTime);
            position.z += (desired.z - position.z) * Closed(damping_.z, deltaTime);
        }
    }
    Quaternion rotation = self->Rotation();
    if (Transform* lookAt = lookAt_.Get()) {
        // Aims from the position just computed, not the one the transform still holds, so position
        // and aim belong to the same frame.
        const Vector3 towards = lookAt->Position() - position;
        // Within a millionth of a unit there is no usable direction, so the old rotation stays.
        if (towards.SqrMagnitude() > 1e-12f) {
            const Quaternion desired = Quaternion::LookRotation(towards, Vector3::Up());
            rotation = snap ? desired : Quaternion::Slerp(rotation, desired, Closed(aimDamping_, deltaTime));
        }
    }
    self->SetPositionAndRotation(position, rotation);
}

void VirtualCamera::OnTargetObjectWarped(Transform* target, const Vector3& delta) {
    if (target == nullptr || target != follow_.Get()) return;
    Transform* self = GetTransform();
    // Camera and target move by the same amount, so the gap that damping works on is unchanged.
    self->SetPosition(self->Position() + delta);
    if (auto* system = Runtime::Current() ? Runtime::Current()->FindService<CameraSystem>() : nullptr)
        for (const Ref<CameraBrain>& brain : system->Brains())
            if (brain) brain->ShiftBlend(this, delta);
}

}  // namespace Platform

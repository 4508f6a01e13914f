#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class CameraSystem;

// What a virtual camera hands its brain's camera.
struct CameraLens {
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
};

struct CameraPose {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    CameraLens lens;
};

// A camera position the brains of the scene choose between by priority. With a follow target it
// keeps `followOffset` (world space) from it, each axis closing its gap exponentially over
// `damping` seconds (0 follows at once); with a look-at target it turns towards it over
// `aimDamping` seconds. Its pose is its own transform, which it moves.
class VirtualCamera : public Component {
    PLATFORM_REFLECT(VirtualCamera, Component,
                     f.Field("priority", &VirtualCamera::priority_);
                     f.Field("follow", &VirtualCamera::follow_);
                     f.Field("lookAt", &VirtualCamera::lookAt_);
                     f.Field("lens", &VirtualCamera::lens_);
                     f.Field("followOffset", &VirtualCamera::followOffset_);
                     f.Field("damping", &VirtualCamera::damping_);
                     f.Field("aimDamping", &VirtualCamera::aimDamping_));

public:
    VirtualCamera() = default;

    int Priority() const { return priority_; }
    // Also makes this camera the latest among those of equal priority.
    void SetPriority(int priority);

    Transform* Follow() const { return follow_.Get(); }
    void SetFollow(Transform* target) { follow_.Reset(target); }
    Transform* LookAt() const { return lookAt_.Get(); }
    void SetLookAt(Transform* target) { lookAt_.Reset(target); }

    const CameraLens& Lens() const { return lens_; }
    void SetLens(const CameraLens& lens) { lens_ = lens; }
    const Vector3& FollowOffset() const { return followOffset_; }
    void SetFollowOffset(const Vector3& offset) { followOffset_ = offset; }
    const Vector3& Damping() const { return damping_; }
    void SetDamping(const Vector3& seconds) { damping_ = seconds; }
    float AimDamping() const { return aimDamping_; }
    void SetAimDamping(float seconds) { aimDamping_ = seconds; }

    // Live cameras take part in the choice of the active one.
    bool IsLive() const { return IsActiveAndEnabled(); }

    // The target jumped by `delta`: the damped pose, and a blend towards this camera, jump with
    // it instead of catching up.
    void OnTargetObjectWarped(Transform* target, const Vector3& delta);

    // The pose as of the last update (position and rotation of the transform, and the lens).
    CameraPose State() const;
    // Moves towards the targets by `deltaTime`; the first update after the camera went live
    // snaps onto them. Brains call it once per frame.
    void UpdateState(float deltaTime);

    // Order among cameras of equal priority: the later enabled or given its priority wins.
    unsigned long long ActivationStamp() const { return stamp_; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class CameraSystem;
    friend class CameraBrain;
    int priority_ = 10;
    Ref<Transform> follow_;
    Ref<Transform> lookAt_;
    CameraLens lens_;
    Vector3 followOffset_ = Vector3::Zero();
    Vector3 damping_ = Vector3::Zero();
    float aimDamping_ = 0.0f;

    unsigned long long stamp_ = 0;
    int updatedFrame_ = -1;  // frame of the last update; -1 snaps the next one
    bool fresh_ = true;
};

}  // namespace Platform

#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class Camera;

enum class CameraBlendStyle { Cut = 0, Linear = 1, EaseInOut = 2 };

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2.0f;  // seconds; 0 or less cuts
};

// Sits on a camera and drives it from the live virtual camera of highest priority: after the
// late-frame hooks it blends from its last pose to a newly active camera, adds that camera's
// noise and writes position, rotation and lens to the camera.
class CameraBrain : public Component {
    PLATFORM_REFLECT(CameraBrain, Component,
                     f.Field("defaultBlend", &CameraBrain::defaultBlend);
                     f.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale));

public:
    CameraBlendDefinition defaultBlend;
    bool ignoreTimeScale = false;

    // Answered from the cameras as they are now, so a switch is seen at once.
    VirtualCamera* ActiveVirtualCamera() const;
    bool IsBlending() const { return blending_; }
    Camera* OutputCamera() const;
    // The pose last written, without noise.
    const CameraPose& CurrentPose() const { return pose_; }
    // Seconds this brain has run, the time its noise is sampled at.
    float BrainTime() const { return time_; }

    // (new, previous), when the brain takes a new active camera.
    Event<VirtualCamera*, VirtualCamera*> CameraActivated;

    // One frame of this brain; the camera service runs it.
    void ManualUpdate();
    // A warped target's camera shifts a blend towards it.
    void ShiftBlend(const VirtualCamera* towards, const Vector3& delta);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Ref<VirtualCamera> current_;
    bool hasPose_ = false;
    CameraPose pose_;
    bool blending_ = false;
    CameraPose blendFrom_;
    float blendElapsed_ = 0.0f;
    CameraBlendDefinition blend_;
    float time_ = 0.0f;
};

// The runtime's virtual cameras and brains; runs the brains in the camera stage.
class CameraSystem {
public:
    explicit CameraSystem(Runtime& rt);
    static CameraSystem& Current();

    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    void Add(CameraBrain* brain);
    void Remove(CameraBrain* brain);
    unsigned long long NextStamp() { return ++stamp_; }

    VirtualCamera* HighestLive() const;
    const std::vector<Ref<VirtualCamera>>& Cameras() const { return cameras_; }
    const std::vector<Ref<CameraBrain>>& Brains() const { return brains_; }

private:
    void Update();
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    std::vector<Ref<CameraBrain>> brainWalk_;
    unsigned long long stamp_ = 0;
};

}  // namespace Platform

#pragma once
// Camera snapshots and eased blends between them, and objects that face the way the main
// camera looks.
#include <string>

#include "core/math/Easing.h"
#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace VeltoEngine {

class CameraState {
public:
    inline static const std::string LOG_TAG = "[CameraState] ";

    CameraState() = default;
    CameraState(const CameraState&) = default;
    CameraState& operator=(const CameraState&) = default;
    // Taken from the camera's current values; none leaves the defaults.
    CameraState(const Platform::Camera* camera) { CopyFrom(camera); }  // NOLINT: converts implicitly

    const Platform::Vector3& _pPosition() const { return _position; }
    void _pPosition(const Platform::Vector3& v) { _position = v; }
    const Platform::Quaternion& _pRotation() const { return _rotation; }
    void _pRotation(const Platform::Quaternion& q) { _rotation = q; }
    float _pNearClip() const { return _nearClip; }
    void _pNearClip(float v) { _nearClip = v; }
    float _pFarClip() const { return _farClip; }
    void _pFarClip(float v) { _farClip = v; }
    float _pFieldOfView() const { return _fieldOfView; }
    void _pFieldOfView(float v) { _fieldOfView = v; }

    void CopyFrom(const CameraState& state) { *this = state; }
    void CopyFrom(const Platform::Camera* camera);
    void CopyTo(Platform::Camera* camera) const;
    // This state becomes the blend of the two at t (clamped to 0..1).
    void Lerp(const CameraState& startState, const CameraState& endState, float t);

private:
    Platform::Vector3 _position;
    Platform::Quaternion _rotation = Platform::Quaternion::Identity();
    float _nearClip = 0;
    float _farClip = 0;
    float _fieldOfView = 0;
};

// Drives a camera from one state to another over a duration along an easing curve. Its owner
// updates it and stops once it has completed: the completion runs on every update at the end.
class CameraBlend {
public:
    inline static const std::string LOG_TAG = "[CameraBlend] ";
    using OnComplete = Platform::Callback<void()>;

    CameraBlend() = default;
    CameraBlend(Platform::Camera* blendCamera, const CameraState& start, const CameraState& target, float duration,
                Easing::EaseType easeType, OnComplete onComplete = nullptr);

    void Update(float dt);
    // Follows a moving target: its current values become the target first.
    void Update(const Platform::Camera* target, float dt);

    Platform::Camera* _pBlendCamera() const { return _blendCamera.Get(); }
    float _pClock() const { return _clock; }
    float _pDuration() const { return _duration; }
    const CameraState& _pStartState() const { return _startState; }
    const CameraState& _pTargetState() const { return _targetState; }
    const CameraState& _pBlendState() const { return _blendState; }

private:
    Platform::Ref<Platform::Camera> _blendCamera;
    float _duration = 0;
    Easing::EaseType _easeType = Easing::EaseType::Linear;
    OnComplete _onComplete;
    CameraState _startState;
    CameraState _targetState;
    CameraState _blendState;
    float _clock = 0;
};

}  // namespace VeltoEngine

// Turns its object every frame to look the way the followed camera looks, with its up.
class LookAtCamera : public Platform::Component {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[LookAtCamera] ";

    // Taken from the main camera while empty.
    Platform::Ref<Platform::Transform> _cameraTrans;

protected:
    void OnFrame() override;
};

// Sets its object's rotation every frame to the main camera's facing.
class FaceCamera : public Platform::Component {
protected:
    void OnFrame() override;
};

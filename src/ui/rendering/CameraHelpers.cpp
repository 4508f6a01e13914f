/*
 * Blends a camera between two snapshots of its position, rotation, clip planes and field of view,
 * and turns objects to the way a camera faces. A CameraBlend holds start, target and current
 * states; each Update advances its clock, eases it to a fraction, mixes the states and writes the
 * result to the camera. The two components below work apart from this and run on every frame.
 */
#include "ui/rendering/CameraHelpers.h"

#include <utility>

#include "platform/math/MathUtils.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(LookAtCamera, Platform::Component, f.Field("_cameraTrans", &Self::_cameraTrans));
PLATFORM_REGISTER(FaceCamera, Platform::Component, );

namespace VeltoEngine {

void CameraState::CopyFrom(const Platform::Camera* camera) {
    if (camera == nullptr) return;
    _position = camera->GetTransform()->Position();
    _rotation = camera->GetTransform()->Rotation();
    _nearClip = camera->NearClipPlane();
    _farClip = camera->FarClipPlane();
    _fieldOfView = camera->FieldOfView();
}

void CameraState::CopyTo(Platform::Camera* camera) const {
    if (camera == nullptr) return;
    camera->GetTransform()->SetPositionAndRotation(_position, _rotation);
    camera->SetNearClipPlane(_nearClip);
    camera->SetFarClipPlane(_farClip);
    camera->SetFieldOfView(_fieldOfView);
}

void CameraState::Lerp(const CameraState& startState, const CameraState& endState, float t) {
    // Because of this clamp, an easing curve that swings past its end, say to 1.1, still stops at
    // the end state.
    t = Platform::Clamp01(t);
    _position = Platform::Vector3::Lerp(startState._position, endState._position, t);
    _rotation = Platform::Quaternion::Slerp(startState._rotation, endState._rotation, t);
    _nearClip = Platform::Lerp(startState._nearClip, endState._nearClip, t);
    _farClip = Platform::Lerp(startState._farClip, endState._farClip, t);
    _fieldOfView = Platform::Lerp(startState._fieldOfView, endState._fieldOfView, t);
}

CameraBlend::CameraBlend(Platform::Camera* blendCamera, const CameraState& start, const CameraState& target,
                         float duration, Easing::EaseType easeType, OnComplete onComplete)
    : _blendCamera(blendCamera),
      _duration(duration),
      _easeType(easeType),
      _onComplete(std::move(onComplete)),
      _startState(start),
      _targetState(target),
      _blendState(start) {
    // The camera takes the start state at once, before the first Update.
    _blendState.CopyTo(_blendCamera.Get());
}

void CameraBlend::Update(float dt) {
    float t = 1.0f;
    if (_duration > 0.0f) {
        _clock += dt;
        // The clock stops exactly at the duration: with a duration of 2 and a clock of 1.9, a dt
        // of 0.3 gives 2, not 2.2. The last step thus eases at the full time and the completion
        // test below holds.
        if (_clock > _duration) _clock = _duration;
        t = Easing::Ease(_easeType, _clock, _duration, 0.0f, 1.0f);
    } else {
        // Nothing to ease over: the target applies at once.
        _clock = _duration;
    }
    _blendState.Lerp(_startState, _targetState, t);
    _blendState.CopyTo(_blendCamera.Get());
    if (_clock >= _duration && _onComplete) _onComplete();
}

void CameraBlend::Update(const Platform::Camera* target, float dt) {
    // Without a target camera the last known target stays. The start state stays fixed, so only
    // the end of the blend moves.
    _targetState.CopyFrom(target);
    Update(dt);
}

}  // namespace VeltoEngine

void LookAtCamera::OnFrame() {
    if (!_cameraTrans) {
        Platform::Camera* main = Platform::Camera::Main();
        if (main == nullptr) return;
        _cameraTrans.Reset(main->GetTransform());
    }
    Platform::Transform* cam = _cameraTrans.Get();
    // The point looked at lies one forward vector ahead of this object, not at the camera, so the
    // object ends up parallel to the camera's view wherever it stands.
    GetTransform()->LookAt(GetTransform()->Position() + cam->Forward(), cam->Up());
}

void FaceCamera::OnFrame() {
    // The main camera is asked for on every frame, so a change of main camera takes effect at
    // once; LookAtCamera keeps the one it has cached.
    Platform::Camera* main = Platform::Camera::Main();
    if (main == nullptr) return;
    Platform::Transform* cam = main->GetTransform();
    GetTransform()->SetRotation(Platform::Quaternion::LookRotation(cam->Forward(), cam->Up()));
}

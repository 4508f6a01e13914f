/*
 * Moves and turns the component's object towards a target transform in world space, with a
 * separate smoothing rule for each axis. The three engine hooks compare the update type with their
 * own, so the chosen one drives Smooth, and MANUAL leaves the calls to the owner. Smooth reads
 * both poses before it writes either. Positions go through SmoothLinear, while angles go through
 * SmoothAngular, which reduces its work to SmoothLinear on a signed difference.
 */
#include "core/scene/SmoothedTransform.h"

#include <cmath>

#include "core/math/MathHelper.h"
#include "platform/Time.h"
#include "platform/reflection/Registry.h"

using VeltoEngine::EUpdateType;

PLATFORM_REGISTER_ENUM(VeltoEngine::EUpdateType, UPDATE, FIXED_UPDATE, LATE_UPDATE, MANUAL);
PLATFORM_REGISTER_ENUM(SmoothedTransform::ESmoothingType, IGNORE, NO_SMOOTH, EXP, LAMBDA);
PLATFORM_REGISTER(SmoothedTransform::SmoothingSpec, void,
    f.Field("_type", &Self::_type);
    f.Field("_param", &Self::_param));
PLATFORM_REGISTER(SmoothedTransform, Platform::Component,
    f.Field("_targetTransform", &Self::_targetTransform);
    f.Field("_updateType", &Self::_updateType);
    f.Field("_smoothingSpecPosX", &Self::_smoothingSpecPosX);
    f.Field("_smoothingSpecPosY", &Self::_smoothingSpecPosY);
    f.Field("_smoothingSpecPosZ", &Self::_smoothingSpecPosZ);
    f.Field("_smoothingSpecRotX", &Self::_smoothingSpecRotX);
    f.Field("_smoothingSpecRotY", &Self::_smoothingSpecRotY);
    f.Field("_smoothingSpecRotZ", &Self::_smoothingSpecRotZ));

float SmoothedTransform::SmoothLinear(float current, float target, ESmoothingType type, float param, float dt) {
    switch (type) {
        case ESmoothingType::IGNORE: return current;
        case ESmoothingType::NO_SMOOTH: return target;
        // Takes a fixed share of the gap per call and ignores dt: from 10 towards 20 with param
        // 0.25 gives 12.5. The speed therefore depends on how often Smooth runs.
        case ESmoothingType::EXP: return current - (current - target) * param;
        case ESmoothingType::LAMBDA: return MathHelper::LambdaApproach(current, target, param, dt);
    }
    return current;
}

float SmoothedTransform::SmoothAngular(float current, float target, ESmoothingType type, float param, float dt) {
    // A remainder rather than repeated steps of 360: an infinite angle must not hang the loop.
    float diff = std::fmod(current - target, 360.0f);
    // An infinite or NaN difference leaves NaN after fmod; the axis then keeps its current angle.
    if (!std::isfinite(diff)) return current;
    // fmod leaves less than one full turn either way, so a single correction is enough: current
    // 350 and target 10 give 340, which becomes -20.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    // Smooths the offset from the target down to zero, then adds the target back. With EXP and
    // param 0.5, an offset of -20 from target 10 becomes -10 and the result is 0.
    return target + SmoothLinear(diff, 0.0f, type, param, dt);
}

void SmoothedTransform::Smooth(float dt) {
    Platform::Transform* target = _targetTransform.Get();
    if (!target) return;
    Platform::Transform* self = GetTransform();
    const Platform::Vector3 tp = target->Position(), te = target->EulerAngles();
    const Platform::Vector3 op = self->Position(), oe = self->EulerAngles();
    const Platform::Vector3 p(SmoothLinear(op.x, tp.x, _smoothingSpecPosX._type, _smoothingSpecPosX._param, dt),
                              SmoothLinear(op.y, tp.y, _smoothingSpecPosY._type, _smoothingSpecPosY._param, dt),
                              SmoothLinear(op.z, tp.z, _smoothingSpecPosZ._type, _smoothingSpecPosZ._param, dt));
    const Platform::Vector3 e(SmoothAngular(oe.x, te.x, _smoothingSpecRotX._type, _smoothingSpecRotX._param, dt),
                              SmoothAngular(oe.y, te.y, _smoothingSpecRotY._type, _smoothingSpecRotY._param, dt),
                              SmoothAngular(oe.z, te.z, _smoothingSpecRotZ._type, _smoothingSpecRotZ._param, dt));
    self->SetPosition(p);
    self->SetEulerAngles(e);
}

void SmoothedTransform::OnFrame() {
    Component::OnFrame();
    if (_updateType == EUpdateType::UPDATE) Smooth(Platform::Time::DeltaTime());
}

void SmoothedTransform::OnLateFrame() {
    Component::OnLateFrame();
    if (_updateType == EUpdateType::LATE_UPDATE) Smooth(Platform::Time::DeltaTime());
}

void SmoothedTransform::OnPhysicsStep() {
    Component::OnPhysicsStep();
    // Physics steps pass the fixed step length, so LAMBDA sees the time that belongs to this hook.
    if (_updateType == EUpdateType::FIXED_UPDATE) Smooth(Platform::Time::FixedDeltaTime());
}

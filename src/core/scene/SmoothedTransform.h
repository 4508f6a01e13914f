#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"

namespace VeltoEngine {
// When a component moves; the numbers are scene data.
enum class EUpdateType { UPDATE = 0, FIXED_UPDATE = 1, LATE_UPDATE = 2, MANUAL = 3 };
}  // namespace VeltoEngine

// Follows another object's world position and rotation, each axis smoothed on its own.
class SmoothedTransform : public Platform::Component {
public:
    static constexpr const char* LOG_TAG = "[SmoothedTransform] ";

    // The numbers are scene data.
    enum class ESmoothingType { IGNORE = 0, NO_SMOOTH = 1, EXP = 2, LAMBDA = 3 };

    struct SmoothingSpec {
        ESmoothingType _type = ESmoothingType::IGNORE;
        float _param = 0.0f;
        friend bool operator==(const SmoothingSpec&, const SmoothingSpec&) = default;
    };

    Platform::Ref<Platform::Transform> _targetTransform;
    VeltoEngine::EUpdateType _updateType = VeltoEngine::EUpdateType::UPDATE;
    SmoothingSpec _smoothingSpecPosX, _smoothingSpecPosY, _smoothingSpecPosZ;
    SmoothingSpec _smoothingSpecRotX, _smoothingSpecRotY, _smoothingSpecRotZ;

    void SetTarget(Platform::Transform* newTarget) { _targetTransform = newTarget; }

    // One step of length dt towards the target; MANUAL owners call it themselves.
    void Smooth(float dt);

    // A type outside the table keeps the current value.
    static float SmoothLinear(float current, float target, ESmoothingType type, float param, float dt);
    // The same on angles in degrees, the short way round.
    static float SmoothAngular(float current, float target, ESmoothingType type, float param, float dt);

protected:
    void OnFrame() override;
    void OnLateFrame() override;
    void OnPhysicsStep() override;
};

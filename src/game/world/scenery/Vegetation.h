#pragma once
#include "platform/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

// A roadside plant that the train's tile floors knock away, once until its section is recycled.
class Vegetation : public Platform::Component {
    PLATFORM_REFLECT(Vegetation, Platform::Component, );

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Vegetation] ";
    static constexpr float TILE_SHAKE_DURATION = 0.5f;
    static constexpr float TILE_SHAKE_STRENGTH = 8.0f;
    static constexpr float FLIGHT_DISTANCE = 10.0f;
    static constexpr float JUMP_POWER = 5.0f;
    static constexpr int JUMP_COUNT = 2;
    static constexpr float JUMP_DURATION = 1.0f;
    static constexpr float TURN_X = 90.0f;
    static constexpr float TURN_Y_RANGE = 10.0f;
    static constexpr float TURN_DURATION = 0.5f;
    // The shake, effects and vibration wait until the level has run this long.
    static constexpr float EFFECTS_AFTER_LEVEL_TIME = 2.0f;
    static constexpr float IMPACT_RETURN_DELAY = 3.0f;
    static constexpr float SURFACE_IMPACT_RETURN_DELAY = 2.0f;

    Platform::Vector3 _originalPosition;
    Platform::Quaternion _originalRotation = Platform::Quaternion::Identity();
    bool _hasImpact = false;

    void Initialise();
    void Reset();

protected:
    void OnTriggerBegin(Platform::Collider* other) override;
};

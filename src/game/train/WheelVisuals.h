#pragma once
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

// Turns two wheel sets by the distance the object moved since the last frame.
class WheelController : public Platform::Component {
    PLATFORM_REFLECT(WheelController, Platform::Component,
        f.Field("_wheelsFront", &Self::_wheelsFront);
        f.Field("_wheelsBack", &Self::_wheelsBack);
        f.Field("_power", &Self::_power));

    Platform::Ref<Platform::Transform> _wheelsFront;
    Platform::Ref<Platform::Transform> _wheelsBack;
    float _power = 1.0f;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Platform::Vector3 lastPosition_;
};

// Spins its object about the world right axis while the train moves.
class WheelSpinner : public Platform::Component {
    PLATFORM_REFLECT(WheelSpinner, Platform::Component, f.Field("_speed", &Self::_speed));

    static constexpr const char* DEBUG_LOG_PREFIX = "[WheelSpinner] ";
    // Degrees per second.
    float _speed = 100.0f;

protected:
    void OnFrame() override;
};

// The trail behind a wheel: grows once while the train moves, then stays at full length.
class WheelTrail : public Platform::Component {
    PLATFORM_REFLECT(WheelTrail, Platform::Component,
        f.Field("_trail", &Self::_trail);
        f.Field("_particles", &Self::_particles);
        f.Field("_axel", &Self::_axel));

    static constexpr const char* DEBUG_LOG_PREFIX = "[WheelTrail] ";
    static constexpr float MAX_SCALE_Z = 1.5f;

    Platform::Ref<Platform::Transform> _trail;
    Platform::Ref<Platform::SceneObject> _particles;
    Platform::Ref<Platform::SceneObject> _axel;
    float _currentZ = 0.0f;
    bool _isStation = false;

protected:
    void OnCreate() override;
    void OnFrame() override;
};

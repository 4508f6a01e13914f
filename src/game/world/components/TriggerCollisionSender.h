#pragma once
#include "platform/BoundEvent.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// Raises its scene-bound events on trigger enter, stay and exit, with the other collider's
// object as the calls' run-time argument.
class TriggerCollisionSender : public Platform::Component {
    PLATFORM_REFLECT(TriggerCollisionSender, Platform::Component,
                     f.Field("_onTriggerEnter", &Self::_onTriggerEnter);
                     f.Field("_onTriggerStay", &Self::_onTriggerStay);
                     f.Field("_onTriggerExit", &Self::_onTriggerExit));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[TriggerCollisionSender] ";

    Platform::BoundEvent _onTriggerEnter;
    Platform::BoundEvent _onTriggerStay;
    Platform::BoundEvent _onTriggerExit;

protected:
    void OnTriggerBegin(Platform::Collider* other) override;
    void OnTriggerContinue(Platform::Collider* other) override;
    void OnTriggerEnd(Platform::Collider* other) override;
};

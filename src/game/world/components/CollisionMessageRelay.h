#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace Platform {
class SceneObject;
}

// Passes its object's contacts and trigger overlaps up the hierarchy as named methods that take
// the other object; nothing needs to receive them.
class CollisionMessageRelay : public Platform::Component {
    PLATFORM_REFLECT(CollisionMessageRelay, Platform::Component,
                     f.Field("onEnter", &Self::onEnter);
                     f.Field("onStay", &Self::onStay);
                     f.Field("onExit", &Self::onExit));

public:
    std::string onEnter;
    std::string onStay;
    std::string onExit;

protected:
    void OnContactBegin(const Platform::Contact& contact) override;
    void OnContactContinue(const Platform::Contact& contact) override;
    void OnContactEnd(const Platform::Contact& contact) override;
    void OnTriggerBegin(Platform::Collider* other) override;
    void OnTriggerContinue(Platform::Collider* other) override;
    void OnTriggerEnd(Platform::Collider* other) override;

private:
    void Relay(const std::string& method, Platform::Collider* other);
};

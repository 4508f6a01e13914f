#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace Platform {
class Collider;
}

// The trigger area on the train where carriages are bought: while the player stands in it and
// the follow camera is on the player, the carriage shop shows; otherwise it closes.
class Furnace : public Platform::Component {
    PLATFORM_REFLECT(Furnace, Platform::Component, );

    void ShowCarriagePurchasePopup();
    void HideCarriagePurchasePopup();

protected:
    void OnTriggerContinue(Platform::Collider* other) override;
    void OnTriggerEnd(Platform::Collider* other) override;
};

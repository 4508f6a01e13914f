#pragma once
#include "platform/Component.h"
#include "platform/BoundEvent.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

// Raises onClick when a pointer is pressed and lifted over it without a drag, while it and its
// canvas groups are interactable: first the calls bound in scene data, then the listeners.
class Button : public Component, public IPointerClickHandler {
    PLATFORM_REFLECT(Button, Component, f.Field("interactable", &Button::interactable_);
                     f.Field("onClick", &Button::onClick));

    BoundEvent onClick;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // Its own flag, its groups' and being active and enabled.
    bool IsInteractable() const;

    void OnPointerClick(PointerEventData& data) override;

private:
    bool interactable_ = true;
};

}  // namespace Platform

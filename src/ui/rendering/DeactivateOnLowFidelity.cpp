/*
 * Turns off chosen components, or the whole object, when the device counts as low fidelity at
 * creation.
 */
#include "ui/rendering/DeactivateOnLowFidelity.h"

#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"
#include "ui/rendering/LowFidelity.h"

PLATFORM_REGISTER(DeactivateOnLowFidelity, Platform::Component, f.Field("_components", &Self::_components));

void DeactivateOnLowFidelity::OnCreate() {
    Component::OnCreate();
    CheckDeactivate();
}

void DeactivateOnLowFidelity::CheckDeactivate() {
    if (LowFidelity::IsLowFidelity()) DoDeactivate();
}

void DeactivateOnLowFidelity::DoDeactivate() {
    // An empty list selects the whole object; a list holding only empty entries does not, and then
    // nothing is switched off.
    if (_components.empty()) {
        GetSceneObject()->SetActive(false);
        return;
    }
    for (const auto& ref : _components)
        if (Platform::Component* c = ref.Get()) c->SetEnabled(false);
}

/*
 * Answers touch count and touch reads from replacement functions where they are set and from the
 * base source otherwise, while the module adds such a source to its own scene object and installs
 * it as its input override.
 */
#include "ui/input/OverridableInput.h"

#include "platform/Reset.h"
#include "platform/SceneObject.h"

namespace VeltoEngine {

namespace {
Platform::Ref<OverridableInput>& InstanceSlot() {
    static Platform::Ref<OverridableInput> slot;
    static const bool registered = Platform::ResetRegistry::Add([] { slot.Reset(); });
    (void)registered;
    return slot;
}
}  // namespace

OverridableInput* OverridableInput::_pInstance() { return InstanceSlot().Get(); }

void OverridableInput::OnCreate() {
    UiInputSource::OnCreate();
    // A later instance still serves its own module but is not reachable through _pInstance.
    if (!InstanceSlot()) InstanceSlot().Reset(this);
}

void OverridableInput::OnDestroy() {
    // An instance that never held the slot must not clear it.
    if (InstanceSlot().Get() == this) InstanceSlot().Reset();
    UiInputSource::OnDestroy();
}

int OverridableInput::TouchCount() {
    if (_getTouchCountOverride) return _getTouchCountOverride();
    return UiInputSource::TouchCount();
}

Platform::Touch OverridableInput::GetTouch(int index) {
    // Copied first: the override may remove itself while it runs.
    if (_getTouchOverride) {
        GetTouchFn fn = _getTouchOverride;
        return fn(index);
    }
    return UiInputSource::GetTouch(index);
}

void OverridableInputModule::OnCreate() {
    StandardInputModule::OnCreate();
    SetInputOverride(GetSceneObject()->AddComponent<OverridableInput>());
}

}  // namespace VeltoEngine

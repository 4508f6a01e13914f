/*
 * Presses a button either by raising its click event or by giving the shared OverridableInput two
 * functions that play one touch over two reads and then remove themselves.
 */
#include "ui/input/SimulateButtonPress.h"

#include <memory>
#include <string>

#include "core/scene/SceneObjectExtensions.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/input/OverridableInput.h"

void SimulateButtonPress::SimulateButtonPressSuccess(Platform::Button* button) {
    if (Platform::IsAlive(button)) button->onClick.Raise();
}

void SimulateButtonPress::SimulateButtonPressAttempt(Platform::Button* button) {
    VeltoEngine::OverridableInput* input = VeltoEngine::OverridableInput::_pInstance();
    if (!input) {
        Platform::Log::Error(std::string(LOG_TAG) + "Cannot simulate button press without OverridableInput");
        return;
    }
    if (!Platform::IsAlive(button)) return;
    const auto* rect = button->GetComponent<Platform::RectTransform>();
    const Platform::Rect screenRect = rect ? Extensions::GetScreenSpaceRect(*rect, true) : Platform::Rect();
    Platform::Touch touch;
    touch.position = screenRect.Center();
    touch.fingerId = 1;
    touch.phase = Platform::TouchPhase::Began;
    touch.tapCount = 0;

    input->_pGetTouchCountOverride([] { return 1; });
    // GetTouch runs a copy of the function, so a count held by value would be lost with that copy.
    // The shared count makes read 1 return Began and read 2 return Ended.
    auto calls = std::make_shared<int>(0);
    Platform::Ref<VeltoEngine::OverridableInput> inputRef(input);
    input->_pGetTouchOverride([touch, calls, inputRef](int) mutable {
        if (++*calls == 1) return touch;
        if (auto* in = inputRef.Get()) {
            // Later reads go back to the base source; this read still returns the Ended touch
            // below.
            in->_pGetTouchCountOverride(nullptr);
            in->_pGetTouchOverride(nullptr);
        }
        touch.phase = Platform::TouchPhase::Ended;
        return touch;
    });
}

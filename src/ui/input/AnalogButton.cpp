/*
 * Moves a travel time between 0 and 1 as a button is held or let go, and reads it through a curve.
 * OnPressed and OnReleased set the direction and OnFrame advances the core by the frame time. The
 * core uses its own copy of the parameters, taken in OnFirstFrame, so later edits to _params do
 * not reach it.
 */
#include "ui/input/AnalogButton.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(VeltoEngine::AnalogButtonParams, void,
    f.Field("_downTime", &Self::_downTime);
    f.Field("_downCurve", &Self::_downCurve);
    f.Field("_upTime", &Self::_upTime);
    f.Field("_upCurve", &Self::_upCurve));

PLATFORM_REGISTER(VeltoEngine::AnalogButton, Platform::Component,
    f.Field("_params", &Self::_params);
    f.Field("_oppositeButton", &Self::_oppositeButton);
    f.Field("_isToggle", &Self::_isToggle);
    f.Method("OnPressed", &Self::OnPressed);
    f.Method("OnReleased", &Self::OnReleased));

namespace VeltoEngine {

void AnalogButtonParams::CopyFrom(const AnalogButtonParams& src) {
    _downTime = src._downTime;
    _upTime = src._upTime;
    _downCurve.keys = src._downCurve.keys;
    _upCurve.keys = src._upCurve.keys;
}

void AnalogButtonCore::Update(bool buttonDown, float dt) {
    _buttonDown = buttonDown;
    // With _downTime 0.5 and dt 0.1 each step adds 0.2, so full travel takes five steps. A time of
    // zero or less jumps straight to the end, which also avoids dividing by zero.
    if (buttonDown)
        _currTime = _params._downTime > 0.0f ? std::min(1.0f, _currTime + dt / _params._downTime) : 1.0f;
    else
        _currTime = _params._upTime > 0.0f ? std::max(0.0f, _currTime - dt / _params._upTime) : 0.0f;
}

void AnalogButtonCore::SetFullyUp() {
    _buttonDown = false;
    _currTime = 0.0f;
}

float AnalogButtonCore::_pValue() const {
    // Both curves share one travel time, so the up curve is read from 1 back towards 0.
    return (_buttonDown ? _params._downCurve : _params._upCurve).Evaluate(_currTime);
}

void AnalogButton::OnFirstFrame() {
    Component::OnFirstFrame();
    _core.SetParams(_params);
}

void AnalogButton::OnFrame() {
    Component::OnFrame();
    // Applies only while this button is not held; when both are held, neither is dropped.
    if (_oppositeButton && _oppositeButton->_buttonDown && !_buttonDown) _core.SetFullyUp();
    _core.Update(_buttonDown, Platform::Time::DeltaTime());
}

void AnalogButton::OnPressed() {
    _buttonDown = _isToggle ? !_buttonDown : true;
    // A zero step switches direction and curve now, without waiting for the next frame.
    _core.Update(_buttonDown, 0.0f);
}

void AnalogButton::OnReleased() {
    if (_isToggle) return;
    _buttonDown = false;
    _core.Update(_buttonDown, 0.0f);
}

}  // namespace VeltoEngine

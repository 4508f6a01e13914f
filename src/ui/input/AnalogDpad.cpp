/*
 * Samples both axes on each OnUpdate, compares them with the threshold and raises an event for
 * each direction whose state changed.
 */
#include "ui/input/AnalogDpad.h"

#include "platform/input/Input.h"

AnalogDpad::AnalogDpad(std::string horzAxis, std::string vertAxis, float pressValueThreshold)
    : _horzAxis(std::move(horzAxis)), _vertAxis(std::move(vertAxis)), _pressValueThreshold(pressValueThreshold) {}

namespace {
void RaiseEdge(bool now, bool before, Platform::Event<>& pressed, Platform::Event<>& released) {
    if (now && !before) pressed.Raise();
    else if (!now && before) released.Raise();
}
}  // namespace

void AnalogDpad::OnUpdate() {
    // The last states have to be saved before the new ones overwrite them, or no edge could be
    // seen.
    _wasPressedUp = _isPressedUp;
    _wasPressedDown = _isPressedDown;
    _wasPressedLeft = _isPressedLeft;
    _wasPressedRight = _isPressedRight;
    const float h = Platform::Input::GetAxis(_horzAxis);
    const float v = Platform::Input::GetAxis(_vertAxis);
    // The threshold itself counts as pressed: at 0.9, a reading of -0.9 is down and -0.8 is not.
    _isPressedDown = v <= -_pressValueThreshold;
    _isPressedLeft = h <= -_pressValueThreshold;
    _isPressedUp = v >= _pressValueThreshold;
    _isPressedRight = h >= _pressValueThreshold;
    // Raised after all the flags are set, so handlers see the finished state of every direction.
    RaiseEdge(_isPressedUp, _wasPressedUp, _onJustPressedUp, _onJustReleasedUp);
    RaiseEdge(_isPressedDown, _wasPressedDown, _onJustPressedDown, _onJustReleasedDown);
    RaiseEdge(_isPressedLeft, _wasPressedLeft, _onJustPressedLeft, _onJustReleasedLeft);
    RaiseEdge(_isPressedRight, _wasPressedRight, _onJustPressedRight, _onJustReleasedRight);
}

/*
 * Keeps the current and previous pressed state of each direction and serves both polling and
 * events from them. Before the first OnUpdate nothing counts as pressed, so an axis already past
 * the threshold at that call shows up as a fresh press. Callers can either query the edges after
 * OnUpdate or subscribe to the events raised inside it.
 */
#pragma once
#include <string>

#include "platform/Event.h"

// Turns two named analog axes into four pressed directions with edge events. Its owner calls
// OnUpdate once per frame.
class AnalogDpad {
public:
    static constexpr const char* LOG_TAG = "[AnalogDpad] ";
    static constexpr const char* HORZ_AXIS_DEFAULT = "Horizontal";
    static constexpr const char* VERT_AXIS_DEFAULT = "Vertical";
    // A threshold has to be above zero: at zero, a resting axis would count as pressed both ways.
    static constexpr float PRESS_VALUE_THRESHOLD_DEFAULT = 0.9f;

    AnalogDpad(std::string horzAxis = HORZ_AXIS_DEFAULT, std::string vertAxis = VERT_AXIS_DEFAULT,
               float pressValueThreshold = PRESS_VALUE_THRESHOLD_DEFAULT);

    void OnUpdate();

    bool _pIsPressedUp() const { return _isPressedUp; }
    bool _pIsPressedDown() const { return _isPressedDown; }
    bool _pIsPressedLeft() const { return _isPressedLeft; }
    bool _pIsPressedRight() const { return _isPressedRight; }
    // Holds from the OnUpdate that sees the press until the next one, so a second OnUpdate in the
    // same frame would hide the edge from later readers.
    bool _pIsJustPressedUp() const { return _isPressedUp && !_wasPressedUp; }
    bool _pIsJustPressedDown() const { return _isPressedDown && !_wasPressedDown; }
    bool _pIsJustPressedLeft() const { return _isPressedLeft && !_wasPressedLeft; }
    bool _pIsJustPressedRight() const { return _isPressedRight && !_wasPressedRight; }
    bool _pIsJustReleasedUp() const { return !_isPressedUp && _wasPressedUp; }
    bool _pIsJustReleasedDown() const { return !_isPressedDown && _wasPressedDown; }
    bool _pIsJustReleasedLeft() const { return !_isPressedLeft && _wasPressedLeft; }
    bool _pIsJustReleasedRight() const { return !_isPressedRight && _wasPressedRight; }

    // Handed out by reference so that callers can subscribe; the events are raised in the order
    // up, down, left, right.
    Platform::Event<>& _pOnJustPressedUp() { return _onJustPressedUp; }
    Platform::Event<>& _pOnJustReleasedUp() { return _onJustReleasedUp; }
    Platform::Event<>& _pOnJustPressedDown() { return _onJustPressedDown; }
    Platform::Event<>& _pOnJustReleasedDown() { return _onJustReleasedDown; }
    Platform::Event<>& _pOnJustPressedLeft() { return _onJustPressedLeft; }
    Platform::Event<>& _pOnJustReleasedLeft() { return _onJustReleasedLeft; }
    Platform::Event<>& _pOnJustPressedRight() { return _onJustPressedRight; }
    Platform::Event<>& _pOnJustReleasedRight() { return _onJustReleasedRight; }

private:
    std::string _horzAxis;
    std::string _vertAxis;
    float _pressValueThreshold;
    bool _isPressedUp = false, _isPressedDown = false, _isPressedLeft = false, _isPressedRight = false;
    // The states before the latest OnUpdate; they equal the current ones while a direction is held
    // or at rest.
    bool _wasPressedUp = false, _wasPressedDown = false, _wasPressedLeft = false, _wasPressedRight = false;
    Platform::Event<> _onJustPressedUp, _onJustReleasedUp, _onJustPressedDown, _onJustReleasedDown;
    Platform::Event<> _onJustPressedLeft, _onJustReleasedLeft, _onJustPressedRight, _onJustReleasedRight;
};

#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/FloatCurve.h"

namespace VeltoEngine {

// How an analog button rises while held and falls when let go: seconds for the full travel and
// the curve of the value over it.
class AnalogButtonParams {
public:
    static constexpr const char* LOG_TAG = "[AnalogButtonParams] ";

    float _pDownTime() const { return _downTime; }
    void _pDownTime(float value) { _downTime = value; }
    float _pUpTime() const { return _upTime; }
    void _pUpTime(float value) { _upTime = value; }
    Platform::FloatCurve& _pDownCurve() { return _downCurve; }
    const Platform::FloatCurve& _pDownCurve() const { return _downCurve; }
    Platform::FloatCurve& _pUpCurve() { return _upCurve; }
    const Platform::FloatCurve& _pUpCurve() const { return _upCurve; }

    void CopyFrom(const AnalogButtonParams& src);

    float _downTime = 0.0f;
    Platform::FloatCurve _downCurve;
    float _upTime = 0.0f;
    Platform::FloatCurve _upCurve;
};

// The analog value of one button: a travel time from 0 to 1 read through the down or up curve.
class AnalogButtonCore {
public:
    static constexpr const char* LOG_TAG = "[AnalogButtonCore] ";

    void Update(bool buttonDown, float dt);
    void SetParams(const AnalogButtonParams& newParams) { _params.CopyFrom(newParams); }
    void SetFullyUp();
    float _pValue() const;
    float _pCurrTime() const { return _currTime; }

private:
    AnalogButtonParams _params;
    bool _buttonDown = false;
    float _currTime = 0.0f;
};

// A button whose pressed state rises and falls along curves; scene data binds OnPressed and
// OnReleased to pointer events. A held opposite button drops this one at once.
class AnalogButton : public Platform::Component {
public:
    static constexpr const char* LOG_TAG = "[AnalogButton] ";

    AnalogButtonParams _params;
    Platform::Ref<AnalogButton> _oppositeButton;
    bool _isToggle = false;

    void OnPressed();
    void OnReleased();
    float _pValue() const { return _core._pValue(); }
    bool _pIsButtonDown() const { return _buttonDown; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    AnalogButtonCore _core;
    bool _buttonDown = false;
};

}  // namespace VeltoEngine

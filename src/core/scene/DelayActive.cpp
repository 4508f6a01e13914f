/*
 * Hides a child object at the start and shows it later, counting down in the frame update.
 * StartDelay loads the countdown, and OnFrame runs it down and shows the child once.
 */
#include "core/scene/DelayActive.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(DelayActive, Platform::Component,
    f.Field("_delaySec", &Self::_delaySec);
    f.Field("_childToActivate", &Self::_childToActivate);
    f.Method("StartDelay", &Self::StartDelay));

void DelayActive::StartDelay() {
    Platform::Log::Info("Delay Active: StartDelay()", this);
    // A call while the countdown is still running starts the full delay again.
    _delayTime = _delaySec;
}

void DelayActive::OnFirstFrame() {
    Component::OnFirstFrame();
    if (_childToActivate) _childToActivate->SetActive(false);
}

void DelayActive::OnFrame() {
    Component::OnFrame();
    if (!_childToActivate || !(_delayTime > 0.0f)) return;
    _delayTime -= Platform::Time::DeltaTime();
    // At or below: a countdown that lands on 0 exactly must still show the child.
    if (_delayTime <= 0.0f) {
        // Zero marks the countdown as idle.
        _delayTime = 0.0f;
        _childToActivate->SetActive(true);
        Platform::Log::Info("Delay Active: setActive TRUE", this);
    }
}

/*
 * Runs a pop as a clock that is turned into a scale factor on the object's local scale every
 * frame. TriggerPop rewinds the clock and queues a callback, UpdatePop eases the factor from 1 up
 * to `_popScale` and back, and EndPop runs the queue. The static Pop sets up a popper on the
 * object and queues its removal together with the caller's callback.
 */
#include "ui/widgets/ScalePopper.h"

#include <algorithm>
#include <utility>

#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(ScalePopper, Platform::Component, f.Field("_popScale", &Self::_popScale);
                  f.Field("_popTime", &Self::_popTime); f.Field("_unpopTime", &Self::_unpopTime);
                  f.Field("_popEasing", &Self::_popEasing); f.Field("_unpopEasing", &Self::_unpopEasing);
                  f.Field("_baseScale", &Self::_baseScale));

void ScalePopper::OnCreate() {
    Component::OnCreate();
    _baseScale = GetTransform()->LocalScale();
}

void ScalePopper::OnFrame() { UpdatePop(Platform::Time::DeltaTime()); }

void ScalePopper::TriggerPop(OnEnd onEnd) {
    _isPopping = true;
    _popClock = 0;
    if (onEnd) _onNextPopEnd.push_back(std::move(onEnd));
}

void ScalePopper::UpdatePop(float dt) {
    float factor = 1.0f;
    if (_isPopping) {
        _popClock += dt;
        if (_popClock < _popTime) {
            factor = Easing::Ease(_popEasing, _popClock, _popTime, 1.0f, _popScale);
        } else if (_unpopTime <= 0.0f) {
            // No shrink to ease along: the pop is over at once.
            factor = 1.0f;
            EndPop();
        } else {
            factor = Easing::Ease(_unpopEasing, _popClock - _popTime, _unpopTime, _popScale, 1.0f);
            if (factor <= 1.0f) EndPop();
        }
    }
    factor = std::min(std::max(factor, 1.0f), _popScale);
    _currentScale = factor;
    // Idle frames write this too, so a scale that other code sets on the object is replaced.
    GetTransform()->SetLocalScale(_baseScale * factor);
}

void ScalePopper::EndPop() {
    _isPopping = false;
    if (_onNextPopEnd.empty()) return;
    // The queue is emptied before the callbacks run, so one that calls TriggerPop queues its own
    // callback for the next pop.
    std::vector<OnEnd> pending = std::move(_onNextPopEnd);
    _onNextPopEnd.clear();
    for (OnEnd& cb : pending) cb();
}

void ScalePopper::Pop(Platform::SceneObject* obj, float popScale, float popTime, float unpopTime,
                      Easing::EaseType popEasing, Easing::EaseType unpopEasing, OnEnd onEndPop) {
    if (obj == nullptr) return;
    ScalePopper* popper = nullptr;
    for (ScalePopper* p : obj->GetComponents<ScalePopper>())
        if (p->_addedByPop) popper = p;
    if (popper == nullptr) {
        popper = obj->AddComponent<ScalePopper>();
        popper->_addedByPop = true;
    }
    popper->_popScale = popScale;
    popper->_popTime = popTime;
    popper->_unpopTime = unpopTime;
    popper->_popEasing = popEasing;
    popper->_unpopEasing = unpopEasing;
    Platform::Ref<ScalePopper> self(popper);
    // A restart leaves the callbacks of the earlier Pop queued, so they run together with this one
    // when the new pop ends.
    popper->TriggerPop([self, onEndPop] {
        if (ScalePopper* p = self.Get()) Platform::Runtime::Get().Destroy(p);
        if (onEndPop) onEndPop();
    });
}

#pragma once

#include "platform/animation/StateMachine.h"
#include "platform/reflection/Registry.h"

// Placed on a state of a screen's animator: leaving that state ends the screen animator's show
// (TWEEN_IN) or exit (TWEEN_OUT).
class ScreenAnimatorStateBehaviour : public Platform::StateBehaviour {
    PLATFORM_REFLECT(ScreenAnimatorStateBehaviour, Platform::StateBehaviour,
        f.Field("_animationType", &ScreenAnimatorStateBehaviour::_animationType));

    static constexpr const char* LOG_TAG = "[ScreenAnimatorStateBehaviour] ";
    enum class EAnimationType { NULL_ = 0, TWEEN_IN = 1, TWEEN_OUT = 2 };

    void OnStateExit(Platform::Animator& animator, const Platform::AnimatorStateInfo& state, int layer) override;

    EAnimationType _animationType = EAnimationType::NULL_;
};

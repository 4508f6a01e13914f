/*
 * Passes an animator state's exit on to the ScreenAnimator on the same object, in the direction
 * set on the behaviour. The screen animator ignores an end that does not match its current
 * direction, so leaving a show state during an exit changes nothing.
 */
#include "ui/screens/ScreenAnimatorStateBehaviour.h"

#include <string>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/animation/Animator.h"
#include "ui/screens/ScreenAnimator.h"

PLATFORM_REGISTER_ENUM(ScreenAnimatorStateBehaviour::EAnimationType, NULL_, TWEEN_IN, TWEEN_OUT);

void ScreenAnimatorStateBehaviour::OnStateExit(Platform::Animator& animator, const Platform::AnimatorStateInfo& state,
                                               int layer) {
    StateBehaviour::OnStateExit(animator, state, layer);
    ScreenAnimator* screenAnimator = animator.GetComponent<ScreenAnimator>();
    // Checked before the type, so even a behaviour left at NULL_ logs the error without the
    // component.
    if (!screenAnimator) {
        Platform::Log::Error(std::string(LOG_TAG) + "Expected ScreenAnimator component", &animator);
        return;
    }
    if (_animationType == EAnimationType::TWEEN_IN) {
        screenAnimator->ANIM_EVENT_EndTweenIn();
    } else if (_animationType == EAnimationType::TWEEN_OUT) {
        screenAnimator->ANIM_EVENT_EndTweenOut();
    }
}

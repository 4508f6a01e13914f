#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/animation/Animator.h"
#include "platform/reflection/Registry.h"
#include "ui/screens/IScreenTweener.h"

// A screen tweener that drives the animator on its object through its bool "SHOW": true to show,
// false to exit. A show or exit counts as running while the animator is in a transition on its
// first layer and the tween has not been ended by an animation event or a state behaviour.
class ScreenAnimator : public Platform::Component, public IScreenTweener {
    PLATFORM_REFLECT(ScreenAnimator, Platform::Component,
        f.Field("_isAutoTweenIn", &ScreenAnimator::_isAutoTweenIn);
        f.Field("_isAutoTweenOut", &ScreenAnimator::_isAutoTweenOut);
        f.Field("_isAutoTweenOutBlocking", &ScreenAnimator::_isAutoTweenOutBlocking);
        f.Method("ANIM_EVENT_EndTweenIn", &ScreenAnimator::ANIM_EVENT_EndTweenIn);
        f.Method("ANIM_EVENT_EndTweenOut", &ScreenAnimator::ANIM_EVENT_EndTweenOut));

    static constexpr const char* LOG_TAG = "[ScreenAnimator] ";
    static constexpr const char* SHOW_PARAMETER = "SHOW";
    enum class EAnimState { NULL_ = 0, SHOW = 1, EXIT = 2 };

    bool _pIsAutoTweenIn() const override { return _isAutoTweenIn; }
    bool _pIsAutoTweenOut() const override { return _isAutoTweenOut; }
    bool _pIsAutoTweenOutBlocking() const override { return _isAutoTweenOutBlocking; }
    bool _pIsTweeningIn() const override;
    bool _pIsTweeningOut() const override;
    void BeginAutoTweenIn() override;
    void BeginAutoTweenOut() override;
    void ForceEndTween() override { _animState = EAnimState::NULL_; }

    // Called by animation events on the clips.
    void ANIM_EVENT_EndTweenIn();
    void ANIM_EVENT_EndTweenOut();

    EAnimState _pAnimState() const { return _animState; }

    bool _isAutoTweenIn = false;
    bool _isAutoTweenOut = false;
    bool _isAutoTweenOutBlocking = false;

protected:
    void OnCreate() override;

private:
    // The animator; one not yet taken (an object never activated) is taken now. Without one the
    // error is logged once.
    Platform::Animator* TheAnimator() const;

    mutable Platform::Ref<Platform::Animator> _animator;
    EAnimState _animState = EAnimState::NULL_;
    mutable bool _reportedMissing = false;
};

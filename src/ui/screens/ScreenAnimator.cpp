/*
 * Sets one animator bool for show and exit and reads progress back from the animator's transition
 * on layer 0. The state records which direction was begun last; once it is cleared, neither query
 * reports a tween, even if the animator is still in a transition.
 */
#include "ui/screens/ScreenAnimator.h"

#include <string>

#include "platform/Log.h"
#include "platform/SceneObject.h"

namespace {
// The parameter name is hashed once and the number reused.
int ShowHash() {
    static const int hash = Platform::Animator::StringToHash(ScreenAnimator::SHOW_PARAMETER);
    return hash;
}
}  // namespace

void ScreenAnimator::OnCreate() {
    Component::OnCreate();
    _animator.Reset(GetComponent<Platform::Animator>());
}

Platform::Animator* ScreenAnimator::TheAnimator() const {
    if (Platform::Animator* animator = _animator.Get()) return animator;
    if (!IsCreated()) _animator.Reset(GetComponent<Platform::Animator>());
    if (Platform::Animator* animator = _animator.Get()) return animator;
    if (!_reportedMissing) {
        _reportedMissing = true;
        Platform::Log::Error(std::string(LOG_TAG) + "No animator on " + Name(), this);
    }
    return nullptr;
}

bool ScreenAnimator::_pIsTweeningIn() const {
    if (_animState != EAnimState::SHOW) return false;
    const Platform::Animator* animator = TheAnimator();
    // Once the transition is over the tween counts as done, though the state still says SHOW.
    return animator && animator->IsInTransition(0);
}

bool ScreenAnimator::_pIsTweeningOut() const {
    if (_animState != EAnimState::EXIT) return false;
    const Platform::Animator* animator = TheAnimator();
    return animator && animator->IsInTransition(0);
}

void ScreenAnimator::BeginAutoTweenIn() {
    _animState = EAnimState::SHOW;
    if (Platform::Animator* animator = TheAnimator()) animator->SetBool(ShowHash(), true);
}

void ScreenAnimator::BeginAutoTweenOut() {
    _animState = EAnimState::EXIT;
    if (Platform::Animator* animator = TheAnimator()) animator->SetBool(ShowHash(), false);
}

void ScreenAnimator::ANIM_EVENT_EndTweenIn() {
    // An end event of the show that arrives after an exit has begun finds EXIT and leaves it
    // alone.
    if (_animState == EAnimState::SHOW) _animState = EAnimState::NULL_;
}

void ScreenAnimator::ANIM_EVENT_EndTweenOut() {
    if (_animState == EAnimState::EXIT) _animState = EAnimState::NULL_;
}

/*
 * Clip players and animators in the lists are evaluated once per motion stage, players before
 * animators, and inactive ones are passed over. Both lists hold bare pointers, so an object that
 * was added must call Remove before it dies. Remove only blanks the slot; Update squeezes the
 * blanks out once both walks are done.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/tween/Tweens.h"

namespace Platform {

AnimationSystem::AnimationSystem(Runtime& rt) : rt_(rt) {
    // Tweens advance first in the stage: their handler must be in place before this one.
    rt.Service<Tweens>();
    rt.AddStageHandler(FrameStage::Motion, [this] { Update(); });
}

AnimationSystem& AnimationSystem::Current() { return Runtime::Get().Service<AnimationSystem>(); }

void AnimationSystem::Remove(ClipPlayer* player) {
    auto it = std::find(players_.begin(), players_.end(), player);
    // Blanking instead of erasing keeps the indexes of a running Update right: if entry 2 goes
    // while entry 1 is evaluated, entry 3 is still visited.
    if (it != players_.end()) *it = nullptr;
    removed_ = true;
}

void AnimationSystem::Remove(Animator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator);
    if (it != animators_.end()) *it = nullptr;
    removed_ = true;
}

template <class T>
void AnimationSystem::Compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void AnimationSystem::Update() {
    const auto& time = rt_.TimeData();
    // Those made during the pass are evaluated from the next one.
    const std::size_t players = players_.size();
    // Walking by index, unlike by iterator, survives an Add made during Evaluate that reallocates
    // the list.
    for (std::size_t i = 0; i < players; ++i) {
        ClipPlayer* p = players_[i];
        if (p && p->IsActiveAndEnabled()) rt_.SafeCall(p, "clip player", [&] { p->Evaluate(time.deltaTime); });
    }
    const std::size_t animators = animators_.size();
    for (std::size_t i = 0; i < animators; ++i) {
        Animator* a = animators_[i];
        if (a && a->IsActiveAndEnabled()) rt_.SafeCall(a, "animator", [&] { a->Evaluate(time.deltaTime, time.unscaledDeltaTime); });
    }
    if (removed_) {
        Compact(players_);
        Compact(animators_);
        removed_ = false;
    }
}

}  // namespace Platform

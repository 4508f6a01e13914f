#pragma once
// The runtime's clip players and animators, evaluated in the motion stage after the tweens, each
// in creation order. Internal to the animation code.
#include <vector>

namespace Platform {

class Animator;
class ClipPlayer;
class Runtime;

class AnimationSystem {
public:
    explicit AnimationSystem(Runtime& rt);
    static AnimationSystem& Current();

    void Add(ClipPlayer* player) { players_.push_back(player); }
    void Add(Animator* animator) { animators_.push_back(animator); }
    void Remove(ClipPlayer* player);
    void Remove(Animator* animator);

private:
    void Update();
    template <class T>
    static void Compact(std::vector<T*>& list);

    Runtime& rt_;
    std::vector<ClipPlayer*> players_;
    std::vector<Animator*> animators_;
    bool removed_ = false;
};

}  // namespace Platform

#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Component.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/ClipPose.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// Plays one of its clips at a time on its object and the objects below it. A clip plays from
// the Play call: each motion pass adds the frame's delta, applies the curves and delivers the
// events passed. A once clip stops in the pass that reaches its length; the others play until
// stopped. Clips are named by their resource name's last part.
class ClipPlayer : public Component {
    PLATFORM_REFLECT(ClipPlayer, Component,
        f.Field("clip", &ClipPlayer::clip_);
        f.Field("clips", &ClipPlayer::clips_);
        f.Field("playAutomatically", &ClipPlayer::playAutomatically_));

    AnimationClip* DefaultClip() const { return clip_.Get(); }
    void SetDefaultClip(AnimationClip* clip) { clip_.Reset(clip); }
    const std::vector<Ref<AnimationClip>>& Clips() const { return clips_; }
    // Adds a clip that Play(name) can find; the default clip is always among them.
    void AddClip(AnimationClip* clip);
    bool PlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool value) { playAutomatically_ = value; }

    // The default clip; false without one.
    bool Play();
    // Stops the others and plays that clip from its start; an unknown name gives false (with one
    // warning per name).
    bool Play(const std::string& name);
    bool IsPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(const std::string& name) const;
    void Stop();
    void Stop(const std::string& name);
    // Seconds into the playing clip.
    double Time() const { return time_; }

    // One motion pass; the runtime calls it.
    void Evaluate(float deltaTime);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    AnimationClip* Find(const std::string& name) const;
    bool Start(AnimationClip* clip);

    Ref<AnimationClip> clip_;
    std::vector<Ref<AnimationClip>> clips_;
    bool playAutomatically_ = true;

    AnimationClip* playing_ = nullptr;
    Ref<AnimationClip> playingRef_;
    double time_ = 0;
    bool fresh_ = false;  // not yet evaluated: events at the start count
    std::vector<ClipPose::Binding> bindings_;
    std::unordered_set<std::string> warned_, reported_;
    bool registered_ = false;
};

}  // namespace Platform

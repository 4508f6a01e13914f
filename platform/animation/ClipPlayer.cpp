/*
 * Plays one clip at a time on its object. Play binds the clip to the transform and rewinds, and
 * each Evaluate then moves time on, applies the pose and delivers the events passed. The clip is
 * kept both as a plain pointer, for comparing, and as a Ref, which tells whether it still exists.
 */
#include "platform/animation/ClipPlayer.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/animation/AnimationSystem.h"

namespace Platform {

void ClipPlayer::OnCreate() {
    Component::OnCreate();
    AnimationSystem::Current().Add(this);
    registered_ = true;
}

void ClipPlayer::OnEnable() {
    Component::OnEnable();
    // Each enabling starts the clip over from time 0.
    if (playAutomatically_ && clip_) Play();
}

void ClipPlayer::OnDestroy() {
    if (registered_) AnimationSystem::Current().Remove(this);
    registered_ = false;
    Component::OnDestroy();
}

void ClipPlayer::AddClip(AnimationClip* clip) {
    if (!clip) return;
    for (const auto& c : clips_)
        if (c.Get() == clip) return;
    clips_.emplace_back(clip);
}

AnimationClip* ClipPlayer::Find(const std::string& name) const {
    auto matches = [&](const AnimationClip* c) { return c && (c->ClipName() == name || c->Name() == name); };
    // The main clip is tried first, so it wins over one of the same name in clips_.
    if (matches(clip_.Get())) return clip_.Get();
    for (const auto& c : clips_)
        if (matches(c.Get())) return c.Get();
    return nullptr;
}

bool ClipPlayer::Start(AnimationClip* clip) {
    playing_ = clip;
    playingRef_.Reset(clip);
    time_ = 0;
    // Lets the first Evaluate count events placed at time 0.
    fresh_ = true;
    bindings_ = ClipPose::Bind(GetTransform(), clip, nullptr);
    return true;
}

bool ClipPlayer::Play() {
    if (!clip_) return false;
    return Start(clip_.Get());
}

bool ClipPlayer::Play(const std::string& name) {
    AnimationClip* clip = Find(name);
    if (!clip) {
        if (warned_.insert(name).second)
            Log::Warning("[ClipPlayer] " + GetSceneObject()->Name() + " has no clip \"" + name + "\"", this);
        return false;
    }
    return Start(clip);
}

bool ClipPlayer::IsPlaying(const std::string& name) const {
    return playing_ && playingRef_ && (playing_->ClipName() == name || playing_->Name() == name);
}

void ClipPlayer::Stop() {
    playing_ = nullptr;
    playingRef_.Reset();
    bindings_.clear();
}

void ClipPlayer::Stop(const std::string& name) {
    if (IsPlaying(name)) Stop();
}

void ClipPlayer::Evaluate(float deltaTime) {
    if (!playing_) return;
    // Checked before playing_ is used, since that pointer does not notice the clip's end.
    if (!playingRef_) return Stop();
    AnimationClip* clip = playing_;
    const double from = time_;
    time_ += deltaTime;
    const bool once = clip->wrapMode == WrapMode::Once;
    // The pose goes first, so event handlers find the object as it is at the new time.
    ClipPose::Apply(bindings_, clip, clip->LocalTime(time_), nullptr, 0, 0);
    const bool wasFresh = fresh_;
    fresh_ = false;
    // Events may play, stop or destroy: check that this clip still plays after each.
    Ref<ClipPlayer> self(this);
    std::vector<std::string> due;
    clip->ForEachEventPassed(from, time_, wasFresh, [&](const AnimationEvent& e) { due.push_back(e.functionName); });
    for (const std::string& method : due) {
        if (!self || playing_ != clip) break;
        ClipPose::Deliver(GetSceneObject(), method, reported_);
    }
    // A clip that plays once stops only after its final pose and events. time_ is read again here,
    // so a handler that restarted the same clip has set it back to 0 and the new run goes on.
    if (self && playing_ == clip && once && time_ >= clip->length - 1e-6) Stop();
}

}  // namespace Platform

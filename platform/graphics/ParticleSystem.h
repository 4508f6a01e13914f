#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// A particle effect on its object. Headless nothing is drawn: the effect keeps its playing state
// for `duration` seconds of game time (until stopped when looping) and counts its plays and stops.
class ParticleSystem : public Component {
    PLATFORM_REFLECT(ParticleSystem, Component,
        f.Field("duration", &ParticleSystem::duration_);
        f.Field("loop", &ParticleSystem::loop_);
        f.Field("playOnCreate", &ParticleSystem::playOnCreate_));

    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Starts again from the beginning when already playing.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }

    int PlayCount() const { return plays_; }
    int StopCount() const { return stops_; }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    float duration_ = 1.0f;
    bool loop_ = false;
    bool playOnCreate_ = false;
    bool playing_ = false;
    float elapsed_ = 0;
    int plays_ = 0;
    int stops_ = 0;
};

}  // namespace Platform

#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace Platform {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// Plays a clip into a mixer group. The mix advances it on unscaled time × pitch at the end of
// every frame; a sound that is not looping plays until its position passes the clip's end.
// Doppler level and reverb-zone mix are kept but not applied.
class AudioSource : public Component {
public:
    AudioClip* Clip() const { return clip_.Get(); }
    // A different clip stops the source.
    void SetClip(AudioClip* clip);
    AudioMixerGroup* OutputAudioMixerGroup() const { return output_.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { output_.Reset(group); }

    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float Volume() const { return volume_; }
    void SetVolume(float v);  // 0..1
    float Pitch() const { return pitch_; }
    void SetPitch(float p);  // below 0 taken as 0
    float PanStereo() const { return pan_; }
    void SetPanStereo(float p);  // -1..1
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b);  // 0 flat .. 1 positional
    float DopplerLevel() const { return doppler_; }
    void SetDopplerLevel(float d);  // 0..5
    float Spread() const { return spread_; }
    void SetSpread(float s);  // 0..360 degrees
    float ReverbZoneMix() const { return reverbZoneMix_; }
    void SetReverbZoneMix(float m);  // 0..1.1
    AudioRolloffMode RolloffMode() const { return rolloff_; }
    void SetRolloffMode(AudioRolloffMode m) { rolloff_ = m; }
    float MinDistance() const { return minDistance_; }
    void SetMinDistance(float d);  // 0 or more
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d);  // 0 or more

    // Playback position in seconds; 0 when stopped or at the clip's end.
    float Time() const;
    void SetTime(float seconds);  // clamped to the clip

    // Starts at Time(); with no clip nothing plays.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }

    // The mix's view: position in clip frames.
    double Position() const { return position_; }
    void SetPosition(double frames) { position_ = frames; }
    void EndOfClip() {
        playing_ = false;
        position_ = 0;
    }

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Ref<AudioClip> clip_;
    Ref<AudioMixerGroup> output_;
    bool loop_ = false;
    bool playing_ = false;
    bool registered_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float pan_ = 0.0f;
    float spatialBlend_ = 0.0f;
    float doppler_ = 1.0f;
    float spread_ = 0.0f;
    float reverbZoneMix_ = 1.0f;
    AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    double position_ = 0.0;
};

// Where sounds are heard from: the first enabled listener hears; with none the output is silent.
class AudioListener : public Component {
protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    bool registered_ = false;
};

}  // namespace Platform

/*
 * Holds the playback state of a sound and keeps sources and listeners known to the AudioSystem
 * while they exist. A source makes no sound itself: Play, Stop and SetTime only change playing_
 * and position_, and the mixer reads these, advances the position and calls EndOfClip when the
 * sound is over. Setters bring their input into range, so the mixer can use the values without
 * checking them again. OnCreate adds a component to the system and OnDestroy takes it out.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/reflection/Registry.h"

namespace Platform {
namespace {
// Finiteness is tested first because std::clamp would let NaN through. Positive infinity also goes
// to the lower bound, so an infinite volume becomes 0, not 1.
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }
}  // namespace

void AudioSource::SetClip(AudioClip* clip) {
    // Setting the clip that is already there leaves it playing from where it is.
    if (clip_.Get() == clip) return;
    Stop();
    clip_.Reset(clip);
}

void AudioSource::SetVolume(float v) { volume_ = Clamp(v, 0.0f, 1.0f); }
// Input that is not finite falls back to normal speed instead of 0, which would hold the sound in
// place. There is no upper limit.
void AudioSource::SetPitch(float p) { pitch_ = std::isfinite(p) ? std::max(p, 0.0f) : 1.0f; }
void AudioSource::SetPanStereo(float p) { pan_ = std::isfinite(p) ? std::clamp(p, -1.0f, 1.0f) : 0.0f; }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = Clamp(b, 0.0f, 1.0f); }
void AudioSource::SetDopplerLevel(float d) { doppler_ = Clamp(d, 0.0f, 5.0f); }
void AudioSource::SetSpread(float s) { spread_ = Clamp(s, 0.0f, 360.0f); }
void AudioSource::SetReverbZoneMix(float m) { reverbZoneMix_ = Clamp(m, 0.0f, 1.1f); }
void AudioSource::SetMinDistance(float d) { minDistance_ = Clamp(d, 0.0f, 1e30f); }
void AudioSource::SetMaxDistance(float d) { maxDistance_ = Clamp(d, 0.0f, 1e30f); }

float AudioSource::Time() const {
    const AudioClip* clip = clip_.Get();
    // position_ counts clip frames, not output frames: 22050 in a 44100 Hz clip is 0.5 seconds.
    return clip ? static_cast<float>(position_ / clip->Frequency()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* clip = clip_.Get();
    if (!clip || !std::isfinite(seconds)) {
        position_ = 0;
        return;
    }
    const double frames = static_cast<double>(seconds) * clip->Frequency();
    // The last frame is the upper bound, so the position stays a valid index. In a clip of 48000
    // frames at 48000 Hz, 2 seconds gives 96000 and is cut to 47999. The inner max keeps the bound
    // from being -1 for an empty clip.
    position_ = std::clamp(frames, 0.0, static_cast<double>(std::max(clip->Samples() - 1, 0)));
}

void AudioSource::Play() {
    const AudioClip* clip = clip_.Get();
    if (!clip || clip->Samples() == 0) {
        playing_ = false;
        return;
    }
    // The position is not touched, so a call during playback does not restart the sound; Stop
    // first for that.
    playing_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::OnCreate() {
    Component::OnCreate();
    AudioSystem::Current().Add(this);
    registered_ = true;
}

void AudioSource::OnDisable() {
    // Disabling also rewinds, so a source that is enabled again stays quiet until Play is called.
    Stop();
    Component::OnDisable();
}

void AudioSource::OnDestroy() {
    // The system keeps plain pointers, so the entry has to go before the object does. The flag
    // avoids asking for the system, and perhaps creating it, for a source that never registered.
    if (registered_) AudioSystem::Current().Remove(this);
    registered_ = false;
    Component::OnDestroy();
}

void AudioListener::OnCreate() {
    Component::OnCreate();
    // Listeners are searched in the order they were added, so creation order decides which of
    // several enabled ones hears.
    AudioSystem::Current().Add(this);
    registered_ = true;
}

void AudioListener::OnDestroy() {
    if (registered_) AudioSystem::Current().Remove(this);
    registered_ = false;
    Component::OnDestroy();
}

}  // namespace Platform

PLATFORM_REGISTER_ENUM(Platform::AudioRolloffMode, Logarithmic, Linear, Custom);
// Properties go through the setters instead of the fields, so stored values are clamped just like
// values set from code.
PLATFORM_REGISTER(Platform::AudioSource, Platform::Component,
                  f.StoredProperty("clip", [](const Self& s) { return Platform::Ref<Platform::AudioClip>(s.Clip()); },
                                   [](Self& s, const Platform::Ref<Platform::AudioClip>& c) { s.SetClip(c.Get()); });
                  f.StoredProperty(
                      "outputAudioMixerGroup",
                      [](const Self& s) { return Platform::Ref<Platform::AudioMixerGroup>(s.OutputAudioMixerGroup()); },
                      [](Self& s, const Platform::Ref<Platform::AudioMixerGroup>& g) {
                          s.SetOutputAudioMixerGroup(g.Get());
                      });
                  f.StoredProperty("loop", &Self::Loop, &Self::SetLoop);
                  f.StoredProperty("volume", &Self::Volume, &Self::SetVolume);
                  f.StoredProperty("pitch", &Self::Pitch, &Self::SetPitch);
                  f.StoredProperty("panStereo", &Self::PanStereo, &Self::SetPanStereo);
                  f.StoredProperty("spatialBlend", &Self::SpatialBlend, &Self::SetSpatialBlend);
                  f.StoredProperty("dopplerLevel", &Self::DopplerLevel, &Self::SetDopplerLevel);
                  f.StoredProperty("spread", &Self::Spread, &Self::SetSpread);
                  f.StoredProperty("reverbZoneMix", &Self::ReverbZoneMix, &Self::SetReverbZoneMix);
                  f.StoredProperty("rolloffMode", &Self::RolloffMode, &Self::SetRolloffMode);
                  f.StoredProperty("minDistance", &Self::MinDistance, &Self::SetMinDistance);
                  f.StoredProperty("maxDistance", &Self::MaxDistance, &Self::SetMaxDistance));
PLATFORM_REGISTER(Platform::AudioListener, Platform::Component, );

/*
 * Runs one pooled sound from request to end. LoadAudio stores the request and either plays at once
 * or sets a start time that UpdateElement waits for; once the source is no longer playing,
 * UpdateElement reports completion through two callbacks. Stop keeps both callbacks, so completion
 * still arrives on a later update, while OnHijack drops the requester's callback before the
 * element is loaded again.
 */
#include "ui/audio/SoundFacadePooledElement.h"

#include "ui/audio/SoundFacade.h"
#include "ui/audio/SoundSpawnBehaviour.h"

Platform::AudioSource* SoundFacadePooledElement::LoadAudio(
    std::shared_ptr<const SoundFacadeSoundEffectInfo> src, float delay, DElementCompleted onCompleted,
    DSoundCompleted onCompletedBespoke, std::optional<std::string> tagName, SoundSpawnBehaviourBase* soundSpawnBehaviour,
    const Platform::Vector3& position, Platform::Transform* tf, bool isModified, bool isLoop) {
    Platform::AudioSource* source = _audioSource.Get();
    // A modified sound with no behaviour, or with one that does not retrigger, continues: its clip
    // and start time stay, and ApplySettings is not run on it.
    const bool restart = !isModified || (soundSpawnBehaviour && soundSpawnBehaviour->_pRetrigger());
    if (source) {
        // A continued sound keeps its clip: a new one would stop it.
        if (restart) source->SetClip(src ? src->GetClip() : nullptr);
        source->SetOutputAudioMixerGroup(src ? src->mixer.Get() : nullptr);
        source->SetLoop(isLoop);
    }
    _spawnBehaviour = soundSpawnBehaviour;
    _tag = std::move(tagName);
    _onCompletedBespoke = std::move(onCompletedBespoke);
    _onCompleted = std::move(onCompleted);
    _soundEffectInfo = std::move(src);

    GetTransform()->SetPosition(position);
    _trackableTransform.Reset(tf);
    if (Platform::Transform* target = _trackableTransform.Get()) GetTransform()->SetPosition(target->Position());

    if (restart) {
        // With a delay of 2 at real time 10, UpdateElement starts the sound once the clock reaches
        // 12.
        _startTime = SoundFacade::_pRealTime() + delay;
        _startedPlaying = false;
    }
    if (delay == 0.0f) {
        if (restart) {
            _startedPlaying = true;
            // Settings go in before OnSoundPlay, so they cannot overwrite what a behaviour changes
            // there.
            ApplySettings();
            if (source) {
                source->SetTime(0);
                source->Play();
            }
            if (_spawnBehaviour) _spawnBehaviour->OnSoundPlay(source);
        } else if (_spawnBehaviour) {
            _spawnBehaviour->OnSoundContinue(source);
        }
    } else if (!restart && _spawnBehaviour) {
        _spawnBehaviour->OnSoundContinue(source);
    }
    return source;
}

void SoundFacadePooledElement::ApplySettings() {
    Platform::AudioSource* s = _audioSource.Get();
    const SoundFacadeSoundEffectInfo* info = _soundEffectInfo.get();
    if (!s || !info) return;
    s->SetVolume(info->volume);
    s->SetPanStereo(info->pan);
    s->SetSpatialBlend(info->space);
    s->SetDopplerLevel(info->dopplerLevel);
    s->SetSpread(info->spread);
    s->SetReverbZoneMix(info->reverbZoneMix);
    s->SetRolloffMode(info->rolloffMode);
    s->SetMinDistance(info->minDistance);
    s->SetMaxDistance(info->maxDistance);
    s->SetPitch(info->pitch);
}

void SoundFacadePooledElement::UpdateElement() {
    if (SoundFacade::_pRealTime() < _startTime) return;
    Platform::AudioSource* source = _audioSource.Get();
    // A start cancelled by Stop has the time -1, which skips this branch and falls through to
    // completion. Returning after a start leaves the end check to the next update.
    if (_startTime >= 0.0f && !_startedPlaying) {
        ApplySettings();
        _startedPlaying = true;
        if (source) source->Play();
        if (_spawnBehaviour) _spawnBehaviour->OnSoundPlay(source);
        return;
    }
    if (source && source->IsPlaying()) return;
    // Ended: the caller hears first, then the element goes back to its pool.
    DSoundCompleted bespoke = std::move(_onCompletedBespoke);
    _onCompletedBespoke = nullptr;
    if (bespoke && _soundEffectInfo) bespoke(*_soundEffectInfo);
    // Copied to a local because the callback may load this element again and replace the member
    // while it runs.
    DElementCompleted completed = _onCompleted;
    if (completed) completed(this);
}

void SoundFacadePooledElement::LateUpdateElement() {
    if (Platform::Transform* target = _trackableTransform.Get()) GetTransform()->SetPosition(target->Position());
}

void SoundFacadePooledElement::Stop() {
    if (Platform::AudioSource* source = _audioSource.Get()) source->Stop();
    // Without this, a sound stopped while waiting would still start at its time.
    if (!_startedPlaying) _startTime = -1.0f;
}

// LoadAudio has to follow before the next update: with _startedPlaying false, UpdateElement would
// start the old sound again once its start time has passed.
void SoundFacadePooledElement::OnHijack() {
    if (Platform::AudioSource* source = _audioSource.Get()) source->Stop();
    _onCompletedBespoke = nullptr;
    _startedPlaying = false;
}

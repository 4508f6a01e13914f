/*
 * Holds the state of one pooled sound: its source, the shared settings, the callbacks and the
 * timing. The source is assigned through its setter, LoadAudio fills in a request, and the two
 * update calls then drive it: UpdateElement starts and ends playback, LateUpdateElement follows
 * the tracked transform. _startTime and _startedPlaying together tell waiting, playing and
 * cancelled sounds apart.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"
#include "ui/audio/SoundFacadeSoundEffectInfo.h"

class SoundSpawnBehaviourBase;
class SoundFacadePooledElement;

using DSoundCompleted = std::function<void(const SoundFacadeSoundEffectInfo&)>;
using DElementCompleted = std::function<void(SoundFacadePooledElement*)>;

// One sound source of a pool on its own child object of the sound manager; its pool drives it.
class SoundFacadePooledElement : public Platform::Component {
    PLATFORM_REFLECT(SoundFacadePooledElement, Platform::Component, );

public:
    Platform::AudioSource* _pAudioSource() const { return _audioSource.Get(); }
    void _pAudioSource(Platform::AudioSource* source) { _audioSource.Reset(source); }
    const std::shared_ptr<const SoundFacadeSoundEffectInfo>& _pSoundEffectInfo() const { return _soundEffectInfo; }
    // Counts as 0 while no settings are loaded.
    int _pPriority() const { return _soundEffectInfo ? _soundEffectInfo->poolPriority : 0; }
    const std::optional<std::string>& _pTag() const { return _tag; }
    void _pTag(std::optional<std::string> tag) { _tag = std::move(tag); }
    Platform::Transform* _pTrackableTransform() const { return _trackableTransform.Get(); }
    bool _pStartedPlaying() const { return _startedPlaying; }

    Platform::AudioSource* LoadAudio(std::shared_ptr<const SoundFacadeSoundEffectInfo> src, float delay,
                                     DElementCompleted onCompleted, DSoundCompleted onCompletedBespoke,
                                     std::optional<std::string> tagName, SoundSpawnBehaviourBase* soundSpawnBehaviour,
                                     const Platform::Vector3& position, Platform::Transform* tf, bool isModified,
                                     bool isLoop);
    void UpdateElement();
    // Moves the element to its target's position; without a target it stays where it was placed.
    void LateUpdateElement();
    void Stop();
    void OnHijack();

private:
    void ApplySettings();

    Platform::Ref<Platform::AudioSource> _audioSource;
    // Shared ownership keeps the settings alive for the completion callback, which receives them
    // by reference.
    std::shared_ptr<const SoundFacadeSoundEffectInfo> _soundEffectInfo;
    DElementCompleted _onCompleted;
    DSoundCompleted _onCompletedBespoke;
    std::optional<std::string> _tag;
    // Real time at which playback is due; -1 after a Stop that came before the start.
    float _startTime = 0.0f;
    bool _startedPlaying = false;
    Platform::Ref<Platform::Transform> _trackableTransform;
    // Not owned: the behaviour has to outlive its use here.
    SoundSpawnBehaviourBase* _spawnBehaviour = nullptr;
};

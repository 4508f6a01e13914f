#pragma once
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

// One sound group, set in the editor: its clips and the settings its sound source takes.
struct SoundFacadeSoundEffectInfo {
    std::string soundGroupName;
    std::vector<Platform::Ref<Platform::AudioClip>> audioClips;
    Platform::Ref<Platform::AudioMixerGroup> mixer;
    int poolPriority = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    float space = 0.0f;
    float reverbZoneMix = 1.0f;
    float dopplerLevel = 0.0f;
    Platform::AudioRolloffMode rolloffMode = Platform::AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float spread = 0.0f;
    float maxDistance = 500.0f;

    // One of the clips, uniformly at random; none when there are none.
    Platform::AudioClip* GetClip() const;
};

// One music group, set in the editor.
struct SoundFacadeMusicInfo {
    std::string musicGroupName;
    std::vector<Platform::Ref<Platform::AudioClip>> audioClips;
    std::vector<std::string> resourceLoadedAudioClips;
    float volume = 1.0f;
    float pan = 0.0f;

    // A clip at random; else a resource name at random, loaded (none when it is missing or not
    // a clip); else none.
    Platform::AudioClip* GetClip() const;
};

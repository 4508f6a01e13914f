/*
 * Gives game code one place to set volumes, run music and start or stop sound effects. Channel and
 * listener calls are static, while music and effect calls go through the instance, so they need a
 * living manager. Effects come from two pools the manager owns, one for one-shot sounds and one
 * for loops, and a play hands back the audio source of a pooled element. Channel levels, the two
 * music tracks, the fades and the pools are state of that one manager, so a change made by one
 * caller is heard by the others.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/seams/BooleanStateRequests.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"
#include "ui/audio/SoundFacadePool.h"
#include "ui/audio/SoundFacadePooledElement.h"
#include "ui/audio/SoundFacadeSoundEffectInfo.h"

namespace Platform {
class Scene;
}

// The sound manager: five mixer volume channels with saved levels and mutes, two music tracks
// with cut or cross-fade, a fade of the game effects, the listener, and the effect pools.
// A start-up job in the first scene, kept across scene changes, reached through its statics.
class SoundFacade : public InitialisationObject {
    // Registers the nine fields that are set in the editor; run-time state further down is left
    // out. A new editor field needs an entry here as well as its member. The text name is separate
    // from the C++ identifier, so a rename has to change both.
    PLATFORM_REFLECT(SoundFacade, InitialisationObject, f.Field("_saveLevels", &Self::_saveLevels);
                     f.Field("_mixerProject", &Self::_mixerProject);
                     f.Field("_mixerGroupMusicTrack1", &Self::_mixerGroupMusicTrack1);
                     f.Field("_mixerGroupMusicTrack2", &Self::_mixerGroupMusicTrack2);
                     f.Field("_oneShotPoolSize", &Self::_oneShotPoolSize);
                     f.Field("_loopingPoolSize", &Self::_loopingPoolSize); f.Field("_music", &Self::_music);
                     f.Field("_soundEffectGroups", &Self::_soundEffectGroups);
                     f.Field("_debugReportPoolStatus", &Self::_debugReportPoolStatus));

public:
    // Values run from 0 without gaps and NUM_CHANNELS is the count, not a channel. A loop from 0
    // up to but excluding NUM_CHANNELS therefore visits the five channels. A new channel goes
    // before the count, which then rises by one.
    enum class eVolumeChannels : std::int32_t {
        MASTER = 0,
        MUSIC_MASTER = 1,
        SFX_MASTER = 2,
        SFX_GUI = 3,
        SFX_GAME = 4,
        NUM_CHANNELS = 5,
    };
    enum class eMusicState : std::int32_t { NONE = 0, TRACK1 = 1, TRACK2 = 2 };

    // One channel: a linear level, the player's mute and prioritised mute requests.
    class MixerGroupVolume {
    public:
        MixerGroupVolume();
        bool _userMute = false;
        // Linear, with 1 as full level. The mute flags are held beside it, not folded into it, so
        // a muted channel still knows the level to return to.
        float _volume = 1.0f;
        bool _requestedMute = false;
        // Held by unique_ptr, which makes this class movable but not copyable. Code that changes a
        // channel has to work on the stored object through a reference or pointer.
        std::unique_ptr<BooleanStateRequests> _muteRequests;

        // Two independent reasons to be silent, joined by "or". If a requester and the player have
        // both muted the channel, withdrawing the request clears _requestedMute, but _userMute
        // still gives true and the channel stays muted until the player lifts it too.
        bool _pMute() const { return _requestedMute || _userMute; }
        // Every request asks for the muted state; false withdraws the requester's request.
        void RequestMute(bool wantMute, const BooleanStateRequests::Source& requester, int priority);
    };

    // The decibel and linear limits describe the same range through 20 * log10(scalar): 0.0001
    // gives -80 dB and 1 gives 0 dB, while 0.5 lies at about -6 dB. The linear floor sits above
    // zero because zero has no finite logarithm. Change the limits as pairs, or the two scales
    // stop meeting at their ends.
    static constexpr float VOLUME_DB_MIN = -80.0f;
    static constexpr float VOLUME_DB_MAX = 0.0f;
    static constexpr float VOLUME_SCALAR_MIN = 0.0001f;
    static constexpr float VOLUME_SCALAR_MAX = 1.0f;
    // The mixer is addressed by text, so a name that differs from the one in the mixer asset is
    // not caught when compiling. There are seven parameters for five channels: the two music
    // tracks have their own, beside the music master, so a cross-fade can move them apart while
    // the channel's level stays put.
    static constexpr const char* MIXER_PARAM_VOL_MUSIC1 = "Music1Volume";
    static constexpr const char* MIXER_PARAM_VOL_MUSIC2 = "Music2Volume";
    static constexpr const char* MIXER_PARAM_VOL_MUSIC_MASTER = "MusicMasterVolume";
    static constexpr const char* MIXER_PARAM_VOL_SFX_MASTER = "SFXMaster";
    static constexpr const char* MIXER_PARAM_VOL_SFX_GAME = "SFXGameVolume";
    static constexpr const char* MIXER_PARAM_VOL_SFX_GUI = "SFXGUIVolume";
    static constexpr const char* MIXER_PARAM_VOL_MASTER = "MasterVolume";
    // Different prefixes keep a channel's mute and its volume from sharing one saved key. Changing
    // either one would leave values that players have already saved under the old key unread.
    static constexpr const char* PREFS_KEY_PREFIX_MUTE = "sfm_";
    static constexpr const char* PREFS_KEY_PREFIX_VOLUME = "sfv_";
    static constexpr const char* LOG_TAG = "[SoundFacade] ";

    // Set in the editor.
    bool _saveLevels = false;
    Platform::Ref<Platform::AudioMixer> _mixerProject;
    Platform::Ref<Platform::AudioMixerGroup> _mixerGroupMusicTrack1;
    Platform::Ref<Platform::AudioMixerGroup> _mixerGroupMusicTrack2;
    // Upper limits on how many sounds of a kind can play together. A pool creates its objects
    // once, in its constructor, so a later change does not resize it. A negative size counts as 0,
    // and an empty pool has no element to give.
    int _oneShotPoolSize = 32;
    int _loopingPoolSize = 16;
    std::vector<SoundFacadeMusicInfo> _music;
    std::vector<SoundFacadeSoundEffectInfo> _soundEffectGroups;
    bool _debugReportPoolStatus = false;

    SoundFacade() = default;
    ~SoundFacade() override;

    // SoundFacadePool's constructor asks this for the parent of the objects it creates. The
    // instance therefore has to be available before the pools are built; otherwise their objects
    // stay without a parent instead of sitting under the manager.
    static SoundFacade* _pInstance();
    // Its start-up job has run and its object lives.
    static bool _pExists();
    // Unscaled seconds since start-up.
    static float _pRealTime();
    static Platform::Transform* _pAudioListenerFollowTransform();
    // Shares its name with the getter above; the argument tells them apart. Passing null has the
    // same effect as calling MakeAudioListenerTrackTransform with no target.
    static void _pAudioListenerFollowTransform(Platform::Transform* transform) {
        MakeAudioListenerTrackTransform(transform);
    }

    // Channels: nothing (0, false) without a running manager with a mixer.
    static void SetVolumeLevel(eVolumeChannels channel, float volume);
    static float GetVolumeLevel(eVolumeChannels channel);
    // A request belongs to its requester, so the call that withdraws it has to pass the same
    // source as the call that made it.
    static void RequestMuteChannel(eVolumeChannels channel, bool mute, const BooleanStateRequests::Source& requester,
                                   int priority);
    static void UserMuteChannel(eVolumeChannels channel, bool mute);
    static bool IsChannelMutedByUser(eVolumeChannels channel);

    // None stops the following and leaves the listener where it is.
    static void MakeAudioListenerTrackTransform(Platform::Transform* followTarget);
    static std::string GetMizerGroupNameFromChannelType(eVolumeChannels type);
    static float ConvertLinearScalarToLogarithmicValue(float scalar);

    // Music.
    void PlayMusic(const std::string& soundGroupID, float crossFadeTime, bool allowRetrigger);
    void FadeMusicOut(float fadeTime);
    void FadeGameSFXOut(float fadeTime, bool resetFadeOnActiveSceneChange);
    void ResetGameSFXFade();

    // Effects: each play returns the element's sound source, or none.
    Platform::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, float delay = 0.0f,
                                          DSoundCompleted onCompletedAction = nullptr,
                                          std::optional<std::string> tagName = std::nullopt,
                                          const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    Platform::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, const Platform::Vector3& location,
                                          float delay = 0.0f, DSoundCompleted onCompletedAction = nullptr,
                                          std::optional<std::string> tagName = std::nullopt,
                                          const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    // Write a delay as a float, such as 0.0f. A bare 0 converts equally well to float and to a
    // null Transform pointer, which leaves the compiler unable to choose between this overload and
    // the first.
    Platform::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, Platform::Transform* followTarget,
                                          float delay = 0.0f, DSoundCompleted onCompletedAction = nullptr,
                                          std::optional<std::string> tagName = std::nullopt,
                                          const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    Platform::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, float delay = 0.0f,
                                          DSoundCompleted onCompletedAction = nullptr,
                                          std::optional<std::string> tagName = std::nullopt,
                                          const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    Platform::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, const Platform::Vector3& location,
                                          float delay = 0.0f, DSoundCompleted onCompletedAction = nullptr,
                                          std::optional<std::string> tagName = std::nullopt,
                                          const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    Platform::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, Platform::Transform* followTarget,
                                          float delay = 0.0f, DSoundCompleted onCompletedAction = nullptr,
                                          std::optional<std::string> tagName = std::nullopt,
                                          const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");

    // The pools compare tags as optional values: no tag equals no tag, and an empty string is a
    // tag of its own, different from none.
    Platform::AudioSource* GetPlayingAudioSourceByTag(const std::optional<std::string>& tagName) const;
    void GetAllPlayingAudioSourcesByTag(const std::optional<std::string>& clipname,
                                        std::vector<Platform::AudioSource*>& targetArray) const;
    Platform::AudioSource* GetPlayingAudioSourceByClipName(const std::string& clipName) const;
    void GetAllPlayingAudioSourcesByClipName(const std::string& clipname,
                                             std::vector<Platform::AudioSource*>& targetArray) const;

    void StopAllLoopingAudio();
    void StopAllLoopingAudioByGroupName(const std::string& soundGroupID);
    void StopAllLoopingAudioByClipName(const std::string& clipName);
    void StopAllLoopingAudioByTag(const std::optional<std::string>& tagName);
    void StopAllLoopingAudioByTrackedTransform(const Platform::Transform* followTarget);
    void StopLoopingAudioByAudioSource(Platform::AudioSource* source);

    // One-shot and looping sounds complete through separate calls because an element has to go
    // back to the pool it came from. SoundFacadePool::ReturnToPool ignores an element that is not
    // in its own used list.
    void OnOneShotSFXCompleted(SoundFacadePooledElement* elem);
    void OnLoopingSFXCompleted(SoundFacadePooledElement* elem);

    // State, for the debug view and tests.
    eMusicState _pCurrentMusicState() const { return _currentMusicState; }
    // A plain view of a group that the manager shares ownership of. Callers should read it at
    // once, since it may not outlive a change of music.
    const SoundFacadeMusicInfo* _pCurrentMusicGroup() const { return _currentMusicGroup.get(); }
    bool _pIsMusicFading() const { return _isMusicFading; }
    bool _pIsGameSfxFading() const { return _isGameSfxFading; }
    Platform::AudioSource* _pMusic1() const { return _asMusic1.Get(); }
    Platform::AudioSource* _pMusic2() const { return _asMusic2.Get(); }
    Platform::AudioListener* _pListener() const { return _listener.Get(); }
    // Null until the pool has been built. The manager keeps ownership, so callers must not delete
    // the result.
    SoundFacadePool* _pOneShotPool() const { return _oneShotPool.get(); }
    SoundFacadePool* _pLoopingPool() const { return _loopingPool.get(); }
    bool _pInitialised() const { return _initialised; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void startInitialising() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void Initialise();
    void ApplyChannel(eVolumeChannels channel);
    MixerGroupVolume* Channel(eVolumeChannels channel);
    void SetMixer(const char* name, float db);
    float GetMixer(const char* name) const;
    void UpdateMusicFade();
    void UpdateGameSfxFade();
    void CopyListener();
    void LoadLevels();
    void SaveLevels();
    void OnActiveSceneChanged(Platform::Scene* from, Platform::Scene* to);
    // Takes what tells the six public play overloads apart as plain arguments: looping for the
    // kind of sound, position for a fixed place and followTarget for a moving one.
    Platform::AudioSource* PlaySFX(bool looping, const std::string& soundGroupID, float delay,
                                   DSoundCompleted onCompletedAction, std::optional<std::string> tagName,
                                   const std::string& spawnBehaviour, const Platform::Vector3& position,
                                   Platform::Transform* followTarget);

    // Groups are shared and const, so several holders can keep one without being able to alter it.
    // A key holds a single group, so IDs need to be unique within each table.
    std::unordered_map<std::string, std::shared_ptr<const SoundFacadeMusicInfo>> _musicLookup;
    std::unordered_map<std::string, std::shared_ptr<const SoundFacadeSoundEffectInfo>> _sfxLookup;
    // A std::map keeps its entries in place when others are added, so a pointer to a channel stays
    // valid for as long as its entry exists.
    std::map<eVolumeChannels, MixerGroupVolume> _volumes;
    eMusicState _currentMusicState = eMusicState::NONE;
    Platform::Ref<Platform::AudioSource> _asMusic1;
    Platform::Ref<Platform::AudioSource> _asMusic2;
    // Shares ownership with _musicLookup, which keeps the group alive even if its entry leaves the
    // table while the music plays.
    std::shared_ptr<const SoundFacadeMusicInfo> _currentMusicGroup;
    Platform::Ref<Platform::AudioListener> _listener;
    bool _isMusicFading = false;
    // Start time and duration place a fade in time without counting frames: a 4 second fade begun
    // at 10 is a quarter done at 11. The starting levels are stored per track because a fade may
    // begin while the tracks stand at different levels.
    float _musicFadeStartTime = 0.0f;
    float _musicFadeDuration = 0.0f;
    float _music1FadeStartDB = 0.0f;
    float _music2FadeStartDB = 0.0f;
    // Separate from the music fade, so the two can overlap. One starting level is enough here, as
    // the game effects have a single mixer parameter.
    bool _isGameSfxFading = false;
    float _gameSfxFadeStartTime = 0.0f;
    float _gameSfxFadeDuration = 0.0f;
    float _gameSfxFadeStartDB = 0.0f;
    bool _initialised = false;
    std::unique_ptr<SoundFacadePool> _oneShotPool;
    std::unique_ptr<SoundFacadePool> _loopingPool;
    bool _sceneChangeSubscribed_ = false;
    bool _saveSubscribed_ = false;
};

// Makes its own object the listener's follow target when it is created.
class MakeAudioListenerFollowThisOnAwake : public Platform::Component {
    PLATFORM_REFLECT(MakeAudioListenerFollowThisOnAwake, Platform::Component, );

protected:
    // The manager has one follow target, so if several of these components are created, the last
    // one to run takes the listener.
    void OnCreate() override;
};

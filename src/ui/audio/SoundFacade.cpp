/*
 * Runs the game's sound: two music tracks that take turns, a pool each for one-shot and looping
 * effects, and a volume and mute for each mixer channel. Initialise makes the tracks, pools and
 * lookup tables, so it must run before anything can play; OnFrame then moves the fades and the
 * pool elements along. Channel changes are stored first and then sent to the mixer by
 * ApplyChannel, while fades write mixer parameters directly. The static channel calls reach the
 * manager through the instance in S() and have no effect without a living manager that has a
 * mixer.
 */
#include "ui/audio/SoundFacade.h"

#include <algorithm>
#include <cmath>

#include "core/math/Easing.h"
#include "core/scene/SceneObjectExtensions.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "ui/audio/SoundSpawnBehaviour.h"

namespace {

// Kept outside the manager, so a follow target can be set before a manager has initialised.
struct State {
    Platform::Ref<SoundFacade> instance;
    Platform::Ref<Platform::Transform> followTransform;
};

State& S() {
    static State state;
    static const bool registered = Platform::ResetRegistry::Add([] { state = State{}; });
    (void)registered;
    return state;
}

// The clamp on t keeps the result between a and b: Lerp(-80, 0, 0.25) gives -60, and a t above 1
// gives b.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// The channel's number becomes part of the stored preference key, so renumbering eVolumeChannels
// would give saved levels to the wrong channels.
std::string Key(const char* prefix, int n) { return prefix + std::to_string(n); }

// Loops over the channels run from 0 to just below this, so NUM_CHANNELS must stay last and the
// values before it must have no gaps.
constexpr int kChannelCount = static_cast<int>(SoundFacade::eVolumeChannels::NUM_CHANNELS);

}  // namespace

// ---------------------------------------------------------------- channels

SoundFacade::MixerGroupVolume::MixerGroupVolume()
    : _muteRequests(std::make_unique<BooleanStateRequests>([this](bool value) { _requestedMute = value; },
                                                           [this] { return _requestedMute; }, false,
                                                           BooleanStateRequests::ERequestField::SOURCE)) {}

// Files the wish under its requester and priority. The outcome comes back through the setter given
// to _muteRequests in the constructor, which writes _requestedMute.
void SoundFacade::MixerGroupVolume::RequestMute(bool wantMute, const BooleanStateRequests::Source& requester,
                                                int priority) {
    _muteRequests->RequestState(wantMute, requester, priority, true);
}

SoundFacade::~SoundFacade() = default;

SoundFacade* SoundFacade::_pInstance() { return S().instance.Get(); }

// A manager whose scene object is no longer alive counts as absent, even if the reference still
// gives a pointer.
bool SoundFacade::_pExists() {
    SoundFacade* s = S().instance.Get();
    return s != nullptr && Platform::IsAlive(s->GetSceneObject());
}

// Both fades measure with unscaled time, so they run on while the game is paused or slowed.
float SoundFacade::_pRealTime() { return Platform::Time::UnscaledTime(); }

Platform::Transform* SoundFacade::_pAudioListenerFollowTransform() { return S().followTransform.Get(); }

// The entries are made in OnCreate; before that, or for a value without an entry, this gives null,
// which callers must check.
SoundFacade::MixerGroupVolume* SoundFacade::Channel(eVolumeChannels channel) {
    auto it = _volumes.find(channel);
    return it == _volumes.end() ? nullptr : &it->second;
}

namespace {
// The running manager with a mixer, and the channel's entry; none otherwise.
SoundFacade* Usable() {
    // This check comes first because it also rules out the null that _pInstance can return.
    if (!SoundFacade::_pExists()) return nullptr;
    SoundFacade* s = SoundFacade::_pInstance();
    return s->_mixerProject ? s : nullptr;
}
}  // namespace

void SoundFacade::SetVolumeLevel(eVolumeChannels channel, float volume) {
    SoundFacade* s = Usable();
    MixerGroupVolume* v = s ? s->Channel(channel) : nullptr;
    if (!v) return;
    // NaN is handled apart because std::clamp would let it through, and the logarithm would then
    // pass it on to the mixer.
    v->_volume = std::isnan(volume) ? VOLUME_SCALAR_MIN : std::clamp(volume, VOLUME_SCALAR_MIN, VOLUME_SCALAR_MAX);
    s->ApplyChannel(channel);
}

// 0 is also the answer when there is no usable manager or channel, so it does not prove that the
// channel is silent.
float SoundFacade::GetVolumeLevel(eVolumeChannels channel) {
    SoundFacade* s = Usable();
    MixerGroupVolume* v = s ? s->Channel(channel) : nullptr;
    return v ? v->_volume : 0.0f;
}

// Mutes on behalf of a part of the game. Requests are tracked apart from the user's own mute, so
// lifting one leaves the other as it was, and only the user's is saved.
void SoundFacade::RequestMuteChannel(eVolumeChannels channel, bool mute, const BooleanStateRequests::Source& requester,
                                     int priority) {
    SoundFacade* s = Usable();
    MixerGroupVolume* v = s ? s->Channel(channel) : nullptr;
    if (!v) return;
    v->RequestMute(mute, requester, priority);
    // The request alone changes nothing audible; the mixer hears of it here.
    s->ApplyChannel(channel);
}

void SoundFacade::UserMuteChannel(eVolumeChannels channel, bool mute) {
    SoundFacade* s = Usable();
    MixerGroupVolume* v = s ? s->Channel(channel) : nullptr;
    if (!v) return;
    v->_userMute = mute;
    s->ApplyChannel(channel);
}

bool SoundFacade::IsChannelMutedByUser(eVolumeChannels channel) {
    SoundFacade* s = Usable();
    MixerGroupVolume* v = s ? s->Channel(channel) : nullptr;
    return v ? v->_userMute : false;
}

void SoundFacade::ApplyChannel(eVolumeChannels channel) {
    MixerGroupVolume* v = Channel(channel);
    const std::string name = GetMizerGroupNameFromChannelType(channel);
    // NUM_CHANNELS and unknown values have no mixer parameter; their empty name ends the call
    // here.
    if (!v || name.empty()) return;
    // Decibels are 20 times the base-10 logarithm of the scalar: 1 gives 0 dB, 0.5 about -6 dB and
    // 0.1 gives -20 dB. A mute sends the lowest level but leaves _volume alone, so the old volume
    // returns when the mute is lifted.
    SetMixer(name.c_str(), v->_pMute() ? VOLUME_DB_MIN : 20.0f * std::log10(v->_volume));
}

// Works without a running manager. Passing null ends the following, and the listener then stays
// where it was last put.
void SoundFacade::MakeAudioListenerTrackTransform(Platform::Transform* followTarget) {
    S().followTransform.Reset(followTarget);
}

std::string SoundFacade::GetMizerGroupNameFromChannelType(eVolumeChannels type) {
    switch (type) {
        case eVolumeChannels::MASTER: return MIXER_PARAM_VOL_MASTER;
        case eVolumeChannels::MUSIC_MASTER: return MIXER_PARAM_VOL_MUSIC_MASTER;
        case eVolumeChannels::SFX_MASTER: return MIXER_PARAM_VOL_SFX_MASTER;
        case eVolumeChannels::SFX_GUI: return MIXER_PARAM_VOL_SFX_GUI;
        case eVolumeChannels::SFX_GAME: return MIXER_PARAM_VOL_SFX_GAME;
        default: return {};
    }
}

float SoundFacade::ConvertLinearScalarToLogarithmicValue(float scalar) { return 20.0f * std::log10(scalar); }

// Without a mixer the call is dropped silently, so fades still run through their states and stop
// their tracks.
void SoundFacade::SetMixer(const char* name, float db) {
    if (Platform::AudioMixer* m = _mixerProject.Get()) m->SetFloat(name, db);
}

float SoundFacade::GetMixer(const char* name) const {
    // The value returned when there is no mixer, so a fade would then reckon from 0 dB.
    float value = 0.0f;
    if (const Platform::AudioMixer* m = _mixerProject.Get()) m->GetFloat(name, value);
    return value;
}

// ---------------------------------------------------------------- music

void SoundFacade::PlayMusic(const std::string& soundGroupID, float crossFadeTime, bool allowRetrigger) {
    // An unknown name is logged and leaves the current music, state and fade untouched.
    auto it = _musicLookup.find(soundGroupID);
    if (it == _musicLookup.end()) {
        Platform::Log::Error("No Music with Group ID Key: " + soundGroupID, this);
        return;
    }
    const std::shared_ptr<const SoundFacadeMusicInfo>& group = it->second;
    // Compares pointers, which works because Initialise makes one shared object per group name. A
    // timed FadeMusicOut keeps the group until the fade ends, so until then the same name also
    // returns here unless a retrigger is allowed.
    if (group == _currentMusicGroup && !allowRetrigger) return;
    _currentMusicGroup = group;
    Platform::AudioSource* track1 = _asMusic1.Get();
    Platform::AudioSource* track2 = _asMusic2.Get();

    if (crossFadeTime > 0.0f) {
        // The fade starts from what the mixer holds now, so one that interrupts another carries on
        // from the present levels without a jump.
        _music1FadeStartDB = GetMixer(MIXER_PARAM_VOL_MUSIC1);
        _music2FadeStartDB = GetMixer(MIXER_PARAM_VOL_MUSIC2);
        _musicFadeStartTime = _pRealTime();
        _musicFadeDuration = crossFadeTime;
        Platform::AudioSource* chosen = nullptr;
        // The new music goes to the track that is not in charge: TRACK1 hands over to track 2,
        // while TRACK2 and NONE both lead to track 1.
        if (_currentMusicState == eMusicState::TRACK1) {
            chosen = track2;
            _currentMusicState = eMusicState::TRACK2;
        } else {
            chosen = track1;
            _currentMusicState = eMusicState::TRACK1;
        }
        // Only the new track is touched. The old one plays on while its mixer level falls, and
        // UpdateMusicFade stops it at the end.
        if (chosen) {
            chosen->SetClip(group->GetClip());
            // The group's own volume sits on the source and the fade on the mixer parameter, so
            // neither overwrites the other.
            chosen->SetVolume(group->volume);
            chosen->SetPanStereo(group->pan);
            chosen->Play();
        }
        _isMusicFading = true;
        return;
    }
    // A cut; a fade that is running carries on toward the new state's targets.
    if (_currentMusicState == eMusicState::TRACK1) {
        if (track2) {
            track2->SetClip(group->GetClip());
            track2->SetVolume(group->volume);
        }
        if (track1) {
            track1->SetVolume(0);
            track1->Stop();
        }
        // The levels are swapped before the new track plays, so it does not start at the faded-out
        // level its parameter may still have.
        SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
        SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MAX);
        _currentMusicState = eMusicState::TRACK2;
        if (track2) {
            track2->SetPanStereo(group->pan);
            track2->Play();
        }
    } else {
        // A cut from NONE comes here as well, so the first music played without a fade uses track
        // 1.
        if (track1) {
            track1->SetClip(group->GetClip());
            track1->SetVolume(group->volume);
        }
        SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MAX);
        SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
        if (track2) {
            track2->SetVolume(0);
            track2->Stop();
        }
        _currentMusicState = eMusicState::TRACK1;
        if (track1) {
            track1->SetPanStereo(group->pan);
            track1->Play();
        }
    }
}

// With a fade time this only records the start; UpdateMusicFade does the rest and lets go of the
// group at the end. With zero or less, both tracks stop at once and the group is dropped here.
void SoundFacade::FadeMusicOut(float fadeTime) {
    if (fadeTime > 0.0f) {
        _isMusicFading = true;
        // NONE makes UpdateMusicFade lower both tracks, whichever was in charge.
        _currentMusicState = eMusicState::NONE;
        _musicFadeStartTime = _pRealTime();
        _musicFadeDuration = fadeTime;
        _music1FadeStartDB = GetMixer(MIXER_PARAM_VOL_MUSIC1);
        _music2FadeStartDB = GetMixer(MIXER_PARAM_VOL_MUSIC2);
        return;
    }
    for (Platform::AudioSource* track : {_asMusic1.Get(), _asMusic2.Get()}) {
        if (!track) continue;
        track->SetVolume(0);
        track->Stop();
    }
    SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
    SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
    _currentMusicGroup.reset();
    _currentMusicState = eMusicState::NONE;
}

void SoundFacade::UpdateMusicFade() {
    if (!_isMusicFading) return;
    const float t = _pRealTime() - _musicFadeStartTime;
    const float d = _musicFadeDuration;
    // The fade is under way while t / d is below 1: started at 10 s with a length of 2 s, it
    // stands at 0.5 at 11 s and ends at 12 s. Testing d first avoids a division by zero and sends
    // a length of zero straight to the end levels.
    if (d > 0.0f && t / d < 1.0f) {
        // The rising track follows the ease-out curve and the falling one the ease-in curve. With
        // the usual circle formulas, halfway through gives about 0.87 for the rise and 0.13 for
        // the fall, so the new music is up before the old one has sunk far.
        const float in = Easing::Ease(Easing::EaseType::EaseInCircle, t, d, 0, 1);
        const float out = Easing::Ease(Easing::EaseType::EaseOutCircle, t, d, 0, 1);
        switch (_currentMusicState) {
            case eMusicState::TRACK1:
                SetMixer(MIXER_PARAM_VOL_MUSIC1, Lerp(_music1FadeStartDB, VOLUME_DB_MAX, out));
                SetMixer(MIXER_PARAM_VOL_MUSIC2, Lerp(_music2FadeStartDB, VOLUME_DB_MIN, in));
                break;
            case eMusicState::TRACK2:
                SetMixer(MIXER_PARAM_VOL_MUSIC1, Lerp(_music1FadeStartDB, VOLUME_DB_MIN, in));
                SetMixer(MIXER_PARAM_VOL_MUSIC2, Lerp(_music2FadeStartDB, VOLUME_DB_MAX, out));
                break;
            case eMusicState::NONE:
                // Both tracks fall on the same curve, each from its own starting level.
                SetMixer(MIXER_PARAM_VOL_MUSIC1, Lerp(_music1FadeStartDB, VOLUME_DB_MIN, in));
                SetMixer(MIXER_PARAM_VOL_MUSIC2, Lerp(_music2FadeStartDB, VOLUME_DB_MIN, in));
                break;
        }
        return;
    }
    // The last step above stops short of 1, so the exact end levels are written here before the
    // silent track is stopped.
    switch (_currentMusicState) {
        case eMusicState::TRACK1:
            SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
            SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MAX);
            if (Platform::AudioSource* t2 = _asMusic2.Get()) t2->Stop();
            break;
        case eMusicState::TRACK2:
            SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
            SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MAX);
            if (Platform::AudioSource* t1 = _asMusic1.Get()) t1->Stop();
            break;
        case eMusicState::NONE:
            SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
            SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
            if (Platform::AudioSource* t1 = _asMusic1.Get()) t1->Stop();
            if (Platform::AudioSource* t2 = _asMusic2.Get()) t2->Stop();
            // Dropping the group lets the same music be started again without allowing a
            // retrigger.
            _currentMusicGroup.reset();
            break;
    }
    _isMusicFading = false;
}

// ---------------------------------------------------------------- game effects fade

void SoundFacade::FadeGameSFXOut(float fadeTime, bool resetFadeOnActiveSceneChange) {
    Platform::Runtime& rt = Platform::Runtime::Get();
    // Taken off first, so repeated calls never leave the callback subscribed twice, and a call
    // without the reset option cancels the one asked for earlier.
    rt.ActiveSceneChanged().Remove(Platform::Event<Platform::Scene*, Platform::Scene*>::CallbackType(
        this, &SoundFacade::OnActiveSceneChanged));
    if (fadeTime > 0.0f) {
        _isGameSfxFading = true;
        _gameSfxFadeStartTime = _pRealTime();
        _gameSfxFadeDuration = fadeTime;
        // Starts from the present level, so a second call during a fade goes on from where the
        // first had got to.
        _gameSfxFadeStartDB = GetMixer(MIXER_PARAM_VOL_SFX_GAME);
    } else {
        SetMixer(MIXER_PARAM_VOL_SFX_GAME, VOLUME_DB_MIN);
    }
    // The effects stay silent once faded out. With this option, the next change of active scene
    // brings them back through ResetGameSFXFade.
    if (resetFadeOnActiveSceneChange)
        rt.ActiveSceneChanged().Add(Platform::Event<Platform::Scene*, Platform::Scene*>::CallbackType(
            this, &SoundFacade::OnActiveSceneChanged));
}

// Fires once for each subscription, because ResetGameSFXFade takes the callback off again.
void SoundFacade::OnActiveSceneChanged(Platform::Scene*, Platform::Scene*) { ResetGameSFXFade(); }

void SoundFacade::ResetGameSFXFade() {
    // Current() can be null, so the reset also works when no runtime is there.
    if (Platform::Runtime* rt = Platform::Runtime::Current())
        rt->ActiveSceneChanged().Remove(Platform::Event<Platform::Scene*, Platform::Scene*>::CallbackType(
            this, &SoundFacade::OnActiveSceneChanged));
    // Cleared so that UpdateGameSfxFade does not pull the level down again on the next frame.
    _isGameSfxFading = false;
    SetMixer(MIXER_PARAM_VOL_SFX_GAME, VOLUME_DB_MAX);
}

void SoundFacade::UpdateGameSfxFade() {
    if (!_isGameSfxFading) return;
    const float t = _pRealTime() - _gameSfxFadeStartTime;
    const float d = _gameSfxFadeDuration;
    // Same rule as the music fade: a length of zero or a passed end time goes straight to the
    // lowest level.
    if (d > 0.0f && t / d < 1.0f) {
        SetMixer(MIXER_PARAM_VOL_SFX_GAME,
                 Lerp(_gameSfxFadeStartDB, VOLUME_DB_MIN, Easing::Ease(Easing::EaseType::EaseInCircle, t, d, 0, 1)));
        return;
    }
    SetMixer(MIXER_PARAM_VOL_SFX_GAME, VOLUME_DB_MIN);
    _isGameSfxFading = false;
}

// ---------------------------------------------------------------- effects

Platform::AudioSource* SoundFacade::PlaySFX(bool looping, const std::string& soundGroupID, float delay,
                                            DSoundCompleted onCompletedAction, std::optional<std::string> tagName,
                                            const std::string& spawnBehaviour, const Platform::Vector3& position,
                                            Platform::Transform* followTarget) {
    // All PlayOneShotSFX and PlayLoopingSFX overloads end here. An unknown group, a missing pool
    // or an unknown behaviour gives null before any pool element is taken.
    auto it = _sfxLookup.find(soundGroupID);
    if (it == _sfxLookup.end()) {
        Platform::Log::Error("No SFX with Group ID Key: " + soundGroupID, this);
        return nullptr;
    }
    SoundFacadePool* pool = looping ? _loopingPool.get() : _oneShotPool.get();
    // The pools are made in Initialise.
    if (!pool) return nullptr;
    SoundSpawnBehaviourBase* behaviour = SoundSpawnBehaviourBase::Find(spawnBehaviour);
    if (!behaviour) {
        Platform::Log::Error(std::string(LOG_TAG) + "Unknown spawn behaviour: " + spawnBehaviour, this);
        return nullptr;
    }
    SoundFacadePooledElement* elem = nullptr;
    bool modified = false;
    // The behaviour decides where the element comes from: ALWAYS_MODIFY takes only one already
    // tied to this group, CREATE_NEW takes only a free one, and the middle case tries the first
    // and then the second. The modified flag tells LoadAudio that an existing element was taken.
    switch (behaviour->_pCreationBehaviour()) {
        case SoundSpawnBehaviourBase::CREATION_BEHAVIOUR::ALWAYS_MODIFY:
            elem = pool->GetExistingElementByGroupName(soundGroupID);
            modified = elem != nullptr;
            break;
        case SoundSpawnBehaviourBase::CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST:
            elem = pool->GetExistingElementByGroupName(soundGroupID);
            modified = elem != nullptr;
            if (!elem) elem = pool->GetFreeElement(it->second->poolPriority);
            break;
        case SoundSpawnBehaviourBase::CREATION_BEHAVIOUR::CREATE_NEW:
            elem = pool->GetFreeElement(it->second->poolPriority);
            break;
        default:
            return nullptr;
    }
    if (!elem) {
        // Running out is an accepted result for one-shots and stays quiet, while a missing loop is
        // logged. ALWAYS_MODIFY also arrives here when the group has no element.
        if (looping) Platform::Log::Error("No free elements!", this);
        return nullptr;
    }
    // Sends the finished element back to the pool it came from. The lambda holds a bare this,
    // which fits because the manager owns the pools. It is separate from onCompletedAction, which
    // belongs to the caller.
    DElementCompleted completed = looping ? DElementCompleted([this](SoundFacadePooledElement* e) {
        OnLoopingSFXCompleted(e);
    })
                                          : DElementCompleted([this](SoundFacadePooledElement* e) {
                                                OnOneShotSFXCompleted(e);
                                            });
    return elem->LoadAudio(it->second, delay, std::move(completed), std::move(onCompletedAction), std::move(tagName),
                           behaviour, position, followTarget, modified, looping);
}

// Without a place or target, the sound is given the zero position and nothing to follow.
Platform::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, float delay,
                                                   DSoundCompleted onCompletedAction,
                                                   std::optional<std::string> tagName,
                                                   const std::string& spawnBehaviour) {
    return PlaySFX(false, soundGroupID, delay, std::move(onCompletedAction), std::move(tagName), spawnBehaviour,
                   Platform::Vector3::Zero(), nullptr);
}
Platform::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, const Platform::Vector3& location,
                                                   float delay, DSoundCompleted onCompletedAction,
                                                   std::optional<std::string> tagName,
                                                   const std::string& spawnBehaviour) {
    return PlaySFX(false, soundGroupID, delay, std::move(onCompletedAction), std::move(tagName), spawnBehaviour,
                   location, nullptr);
}
// The zero position is only a filler here, passed along with the target to follow.
Platform::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, Platform::Transform* followTarget,
                                                   float delay, DSoundCompleted onCompletedAction,
                                                   std::optional<std::string> tagName,
                                                   const std::string& spawnBehaviour) {
    return PlaySFX(false, soundGroupID, delay, std::move(onCompletedAction), std::move(tagName), spawnBehaviour,
                   Platform::Vector3::Zero(), followTarget);
}
Platform::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, float delay,
                                                   DSoundCompleted onCompletedAction,
                                                   std::optional<std::string> tagName,
                                                   const std::string& spawnBehaviour) {
    return PlaySFX(true, soundGroupID, delay, std::move(onCompletedAction), std::move(tagName), spawnBehaviour,
                   Platform::Vector3::Zero(), nullptr);
}
Platform::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, const Platform::Vector3& location,
                                                   float delay, DSoundCompleted onCompletedAction,
                                                   std::optional<std::string> tagName,
                                                   const std::string& spawnBehaviour) {
    return PlaySFX(true, soundGroupID, delay, std::move(onCompletedAction), std::move(tagName), spawnBehaviour,
                   location, nullptr);
}
Platform::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, Platform::Transform* followTarget,
                                                   float delay, DSoundCompleted onCompletedAction,
                                                   std::optional<std::string> tagName,
                                                   const std::string& spawnBehaviour) {
    return PlaySFX(true, soundGroupID, delay, std::move(onCompletedAction), std::move(tagName), spawnBehaviour,
                   Platform::Vector3::Zero(), followTarget);
}

// One-shots are searched first, and the looping pool is asked only if they have no match, so a
// one-shot wins when both carry the tag.
Platform::AudioSource* SoundFacade::GetPlayingAudioSourceByTag(const std::optional<std::string>& tagName) const {
    Platform::AudioSource* found = _oneShotPool ? _oneShotPool->GetPlayingAudioSourceByTag(tagName) : nullptr;
    if (!found && _loopingPool) found = _loopingPool->GetPlayingAudioSourceByTag(tagName);
    return found;
}

void SoundFacade::GetAllPlayingAudioSourcesByTag(const std::optional<std::string>& clipname,
                                                 std::vector<Platform::AudioSource*>& targetArray) const {
    // Cleared once, here, because both pools add to the same list; a pool call that cleared it
    // would lose the other pool's results.
    targetArray.clear();
    if (_oneShotPool) _oneShotPool->GetAllPlayingAudioSourcesByTag(clipname, targetArray);
    if (_loopingPool) _loopingPool->GetAllPlayingAudioSourcesByTag(clipname, targetArray);
}

// Searches in the same order as the lookup by tag: one-shots first, then loops.
Platform::AudioSource* SoundFacade::GetPlayingAudioSourceByClipName(const std::string& clipName) const {
    Platform::AudioSource* found = _oneShotPool ? _oneShotPool->GetPlayingAudioSourceByClipName(clipName) : nullptr;
    if (!found && _loopingPool) found = _loopingPool->GetPlayingAudioSourceByClipName(clipName);
    return found;
}

void SoundFacade::GetAllPlayingAudioSourcesByClipName(const std::string& clipname,
                                                      std::vector<Platform::AudioSource*>& targetArray) const {
    targetArray.clear();
    if (_oneShotPool) _oneShotPool->GetAllPlayingAudioSourcesByClipName(clipname, targetArray);
    if (_loopingPool) _loopingPool->GetAllPlayingAudioSourcesByClipName(clipname, targetArray);
}

// This and the other stop calls by group, clip, tag or target touch only the looping pool;
// one-shots play on. Before Initialise there is no pool and they do nothing.
void SoundFacade::StopAllLoopingAudio() {
    if (_loopingPool) _loopingPool->StopAll();
}
void SoundFacade::StopAllLoopingAudioByGroupName(const std::string& soundGroupID) {
    if (_loopingPool) _loopingPool->StopAllByGroupName(soundGroupID);
}
void SoundFacade::StopAllLoopingAudioByClipName(const std::string& clipName) {
    if (_loopingPool) _loopingPool->StopAllByClipName(clipName);
}
void SoundFacade::StopAllLoopingAudioByTag(const std::optional<std::string>& tagName) {
    if (_loopingPool) _loopingPool->StopAllByTag(tagName);
}
void SoundFacade::StopAllLoopingAudioByTrackedTransform(const Platform::Transform* followTarget) {
    if (_loopingPool) _loopingPool->StopAllByTrackedTransform(followTarget);
}
// Acts on the source itself without asking a pool, so it stops whichever living source it is
// given.
void SoundFacade::StopLoopingAudioByAudioSource(Platform::AudioSource* source) {
    if (Platform::IsAlive(source)) source->Stop();
}

void SoundFacade::OnOneShotSFXCompleted(SoundFacadePooledElement* elem) {
    if (_oneShotPool) _oneShotPool->ReturnToPool(elem);
}
void SoundFacade::OnLoopingSFXCompleted(SoundFacadePooledElement* elem) {
    if (_loopingPool) _loopingPool->ReturnToPool(elem);
}

// ---------------------------------------------------------------- lifecycle

namespace {
// Takes plain pointers as parameters because those are copied into the routine's frame and stay
// valid after OnCreate returns; the captures of a lambda routine could be gone by then. The loop
// has no end of its own.
Platform::Routine FollowAtEndOfFrame(SoundFacade* self, void (*copy)(SoundFacade*)) {
    while (true) {
        // Catches a target that moved after OnLateFrame had already copied its place.
        co_await Platform::WaitForEndOfFrame();
        copy(self);
    }
}
}  // namespace

void SoundFacade::CopyListener() {
    Platform::Transform* target = S().followTransform.Get();
    Platform::AudioListener* listener = _listener.Get();
    // With no target or no listener yet, nothing moves, so this may be called before Initialise.
    if (!target || !listener) return;
    listener->GetTransform()->SetPositionAndRotation(target->Position(), target->Rotation());
}

void SoundFacade::OnCreate() {
    InitialisationObject::OnCreate();
    // Built in place because the MixerGroupVolume constructor hands out lambdas that hold its
    // address; a moved or copied entry would leave them pointing at the old one. They are made
    // here so that LoadLevels finds them later.
    for (int n = 0; n < kChannelCount; ++n) _volumes.try_emplace(static_cast<eVolumeChannels>(n));
    // Only a root object is kept on its own account; a child is left to whatever happens to its
    // parent.
    if (GetSceneObject()->ParentObject() == nullptr) Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
    Platform::StartRoutine(*this, FollowAtEndOfFrame(this, [](SoundFacade* s) { s->CopyListener(); }));
}

void SoundFacade::startInitialising() {
    // Stops a call that arrives while Initialise is still running. All the work is done within
    // this call, so FINISHED means the tracks, pools and tables are ready.
    if (_currentState == InitialisationState::INITIALISING) return;
    _currentState = InitialisationState::INITIALISING;
    Initialise();
    _currentState = InitialisationState::FINISHED;
}

void SoundFacade::Initialise() {
    Platform::Log::Info("Initialising Sound Facade", this);
    // Must come before LoadLevels, which uses the static SetVolumeLevel and so finds the manager
    // through this reference.
    S().instance.Reset(this);
    // PlaySFX looks behaviours up by name and refuses unknown ones, so they are registered before
    // any sound can be asked for.
    SoundSpawnBehaviourRegistrar::Register();
    _oneShotPool = std::make_unique<SoundFacadePool>(_oneShotPoolSize, "OneShot");
    _loopingPool = std::make_unique<SoundFacadePool>(_loopingPoolSize, "Looping");

    // Makes a looping, non-spatial source under the manager's own object. Each track has its own
    // mixer group so that the two can be faded against each other.
    auto makeTrack = [this](const char* name, Platform::AudioMixerGroup* group) {
        Platform::SceneObject* o = Platform::SceneObject::Create(name);
        o->GetTransform()->SetParent(GetTransform(), false);
        auto* source = o->AddComponent<Platform::AudioSource>();
        source->SetSpatialBlend(0);
        source->SetLoop(true);
        source->SetOutputAudioMixerGroup(group);
        return source;
    };
    _asMusic1.Reset(makeTrack("Music1", _mixerGroupMusicTrack1.Get()));
    _asMusic2.Reset(makeTrack("Music2", _mixerGroupMusicTrack2.Get()));

    // A child named "Listener" that is already there is used as it stands; otherwise one is made.
    Platform::Transform* ear = GetTransform()->Find("Listener");
    if (!ear) {
        Platform::SceneObject* o = Platform::SceneObject::Create("Listener");
        o->GetTransform()->SetParent(GetTransform(), false);
        ear = o->GetTransform();
    }
    _listener.Reset(Extensions::EnsureComponent<Platform::AudioListener>(*ear->GetSceneObject()));

    // A missing mixer group is only reported; initialising goes on and the track exists without
    // one.
    if (!_mixerGroupMusicTrack1) Platform::Log::Error("mixerMusicTrack1 has not been set on SoundFacade", this);
    if (!_mixerGroupMusicTrack2) Platform::Log::Error("mixerMusicTrack2 has not been set on SoundFacade", this);

    _musicLookup.clear();
    // Each entry is copied, so later edits to the list do not reach the lookup, and of two entries
    // with the same name the later one wins.
    for (const SoundFacadeMusicInfo& m : _music)
        _musicLookup[m.musicGroupName] = std::make_shared<const SoundFacadeMusicInfo>(m);
    _sfxLookup.clear();
    for (const SoundFacadeSoundEffectInfo& e : _soundEffectGroups)
        _sfxLookup[e.soundGroupName] = std::make_shared<const SoundFacadeSoundEffectInfo>(e);

    // Both tracks start at the lowest level; PlayMusic or its fade raises the one it picks.
    SetMixer(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
    SetMixer(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
    if (_saveLevels) {
        LoadLevels();
        // The destruction save comes after the quit's flush (and never after a kill): the levels
        // also go with every save-data save, which the flush follows.
        if (!_saveSubscribed_) {
            VeltoEngine::SaveData::SaveDataFacade::_pOnSave().Add(Platform::Callback<void()>(this, &SoundFacade::SaveLevels));
            // Keeps a repeated Initialise from subscribing twice and tells OnDestroy that there is
            // a callback to take off.
            _saveSubscribed_ = true;
        }
    }
    // Set last: until then OnFrame does nothing and OnDestroy does not write the levels.
    _initialised = true;
}

void SoundFacade::OnFrame() {
    if (!_initialised) return;
    // The fades are moved on before the pool elements, and both rest until Initialise has
    // finished.
    UpdateMusicFade();
    UpdateGameSfxFade();
    if (_oneShotPool) _oneShotPool->UpdateUsedElements();
    if (_loopingPool) _loopingPool->UpdateUsedElements();
    if (_debugReportPoolStatus && _oneShotPool) {
        Platform::Log::Info(_oneShotPool->ReportPools(), this);
        // The flag works as a button: setting it gives one report, after which it clears itself.
        _debugReportPoolStatus = false;
    }
}

void SoundFacade::OnLateFrame() {
    // There is no check of _initialised here; the null checks on the pools and in CopyListener
    // cover the frames before it.
    if (_oneShotPool) _oneShotPool->LateUpdateUsedElements();
    if (_loopingPool) _loopingPool->LateUpdateUsedElements();
    CopyListener();
}

void SoundFacade::OnDestroy() {
    InitialisationObject::OnDestroy();
    // The event would otherwise keep a callback to a destroyed manager. During shutdown the
    // runtime may already be gone, hence the null check.
    if (Platform::Runtime* rt = Platform::Runtime::Current())
        rt->ActiveSceneChanged().Remove(Platform::Event<Platform::Scene*, Platform::Scene*>::CallbackType(
            this, &SoundFacade::OnActiveSceneChanged));
    if (_saveSubscribed_) {
        VeltoEngine::SaveData::SaveDataFacade::_pOnSave().Remove(Platform::Callback<void()>(this, &SoundFacade::SaveLevels));
        _saveSubscribed_ = false;
    }
    // A manager that never loaded the levels would store its defaults over them.
    if (_saveLevels && _initialised) SaveLevels();
}

void SoundFacade::LoadLevels() {
    for (int n = 0; n < kChannelCount; ++n) {
        const auto channel = static_cast<eVolumeChannels>(n);
        const std::string muteKey = Key(PREFS_KEY_PREFIX_MUTE, n);
        // A key that was never stored leaves the channel's default in place, for the mute here and
        // for the volume below.
        if (Platform::PlayerPrefs::HasKey(muteKey)) {
            if (MixerGroupVolume* v = Channel(channel)) v->_userMute = Platform::PlayerPrefs::GetInt(muteKey, 0) > 0;
            if (_mixerProject) ApplyChannel(channel);
        }
        const std::string volumeKey = Key(PREFS_KEY_PREFIX_VOLUME, n);
        if (Platform::PlayerPrefs::HasKey(volumeKey)) {
            const float stored = Platform::PlayerPrefs::GetFloat(volumeKey, 1.0f);
            if (!std::isfinite(stored)) {
                Platform::Log::Warning(std::string(LOG_TAG) + "Ignoring the stored level \"" + volumeKey +
                                           "\": not a number",
                                       this);
                // Skips only the volume; a mute read just above stays in force.
                continue;
            }
            // Going through SetVolumeLevel clamps a stored value that is out of range and sends it
            // to the mixer in one step.
            SetVolumeLevel(channel, stored);
        }
    }
}

// Runs on each save-data save and on destruction. Only the user's mute is written, so mutes
// requested by parts of the game do not carry over to the next run.
void SoundFacade::SaveLevels() {
    for (int n = 0; n < kChannelCount; ++n) {
        const MixerGroupVolume* v = Channel(static_cast<eVolumeChannels>(n));
        if (!v) continue;
        Platform::PlayerPrefs::SetFloat(Key(PREFS_KEY_PREFIX_VOLUME, n), v->_volume);
        Platform::PlayerPrefs::SetInt(Key(PREFS_KEY_PREFIX_MUTE, n), v->_userMute ? 1 : 0);
    }
}

// Sets the one shared follow target when created, so the latest such component wins. It does not
// matter whether the manager exists yet.
void MakeAudioListenerFollowThisOnAwake::OnCreate() {
    Platform::Component::OnCreate();
    SoundFacade::MakeAudioListenerTrackTransform(GetTransform());
}

// The names are listed by hand, so a new enumerator must be added here as well as in the enum.
PLATFORM_REGISTER_ENUM(SoundFacade::eVolumeChannels, MASTER, MUSIC_MASTER, SFX_MASTER, SFX_GUI, SFX_GAME,
                       NUM_CHANNELS);
PLATFORM_REGISTER_ENUM(SoundFacade::eMusicState, NONE, TRACK1, TRACK2);

/*
 * Passes sound requests on to the running SoundFacade, choosing the spawn behaviour by name. The
 * manager is looked up on each call, so no pointer to it is held here. The only state is the pitch
 * ramp of PlaySfxIncreasePitch, which is shared by all sound groups and goes back to its start
 * values on a platform reset.
 */
#include "ui/audio/AudioHelper.h"

#include "platform/Reset.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "ui/audio/SoundFacade.h"

namespace {

struct Ramp {
    float currentPitch = 1.0f;
    float lastPitchIncreaseTime = 0.0f;
};

Ramp& R() {
    static Ramp ramp;
    static const bool registered = Platform::ResetRegistry::Add([] { ramp = Ramp{}; });
    (void)registered;
    return ramp;
}

constexpr const char* kBase = "SoundSpawnBehaviourBase";

// _pExists also checks that the manager's scene object is alive, which _pInstance alone does not.
SoundFacade* Manager() { return SoundFacade::_pExists() ? SoundFacade::_pInstance() : nullptr; }

}  // namespace

Platform::AudioSource* AudioHelper::PlaySfx(const std::string& audioGroup) {
    SoundFacade* m = Manager();
    return m ? m->PlayOneShotSFX(audioGroup, 0.0f, nullptr, std::nullopt, kBase) : nullptr;
}

Platform::AudioSource* AudioHelper::PlaySfxAtPosition(const std::string& audioGroup, const Platform::Vector3& position) {
    SoundFacade* m = Manager();
    return m ? m->PlayOneShotSFX(audioGroup, position, 0.0f, nullptr, std::nullopt, kBase) : nullptr;
}

Platform::AudioSource* AudioHelper::PlaySfxFollowTarget(const std::string& audioGroup, Platform::Transform* target) {
    SoundFacade* m = Manager();
    return m ? m->PlayOneShotSFX(audioGroup, target, 0.0f, nullptr, std::nullopt, kBase) : nullptr;
}

Platform::AudioSource* AudioHelper::PlaySfxRetrigger(const std::string& audioGroup) {
    SoundFacade* m = Manager();
    return m ? m->PlayOneShotSFX(audioGroup, 0.0f, nullptr, std::nullopt, "SoundSpawnBehaviourRetrigger") : nullptr;
}

// Leaves the ramp of this file alone and names another spawn behaviour instead, so _pCurrentPitch
// does not change.
Platform::AudioSource* AudioHelper::PlaySfxAtPositionIncreasePitch(const std::string& audioGroup,
                                                                   const Platform::Vector3& position) {
    SoundFacade* m = Manager();
    return m ? m->PlayOneShotSFX(audioGroup, position, 0.0f, nullptr, std::nullopt, "SoundSpawnBehaviourIncreasePitch")
             : nullptr;
}

Platform::AudioSource* AudioHelper::PlaySfxIncreasePitch(const std::string& audioGroup) {
    SoundFacade* m = Manager();
    if (!m) return nullptr;
    Ramp& r = R();
    const float now = Platform::Time::GameTime();
    // A gap of a second or more starts again at 1: after a sound at 5.0, a call at 5.5 keeps the
    // ramp (4.5 < 5.0), while one at 6.0 resets it (5.0 is not below 5.0). This happens before the
    // sound is asked for, so the reset holds even if none plays.
    if (!(now - 1.0f < r.lastPitchIncreaseTime)) r.currentPitch = 1.0f;
    Platform::AudioSource* source = m->PlayOneShotSFX(audioGroup, 0.0f, nullptr, std::nullopt, kBase);
    // Without a sound the ramp stays where it was.
    if (!source) return nullptr;
    source->SetPitch(r.currentPitch);
    // Raised after use, so three quick calls play at 1.00, 1.01 and 1.02. There is no upper limit.
    r.currentPitch += 0.01f;
    r.lastPitchIncreaseTime = now;
    return source;
}

Platform::AudioSource* AudioHelper::PlayLoopingSfx(const std::string& audioGroup, float delay) {
    SoundFacade* m = Manager();
    return m ? m->PlayLoopingSFX(audioGroup, delay, nullptr, std::nullopt, kBase) : nullptr;
}

Platform::AudioSource* AudioHelper::PlayLoopingSfxFollowTarget(const std::string& audioGroup,
                                                               Platform::Transform* target, float delay) {
    SoundFacade* m = Manager();
    return m ? m->PlayLoopingSFX(audioGroup, target, delay, nullptr, std::nullopt, kBase) : nullptr;
}

void AudioHelper::StopLoopingSfx(const std::string& audioGroup) {
    if (SoundFacade* m = Manager()) m->StopAllLoopingAudioByGroupName(audioGroup);
}

void AudioHelper::StopLoopingSfxByAudioSource(Platform::AudioSource* audioSource) {
    if (SoundFacade* m = Manager()) m->StopLoopingAudioByAudioSource(audioSource);
}

// The pitch stored for the next call, which that call may still put back to 1 after a long enough
// gap.
float AudioHelper::_pCurrentPitch() { return R().currentPitch; }

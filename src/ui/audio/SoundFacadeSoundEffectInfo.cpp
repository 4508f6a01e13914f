/*
 * Picks the clip for a sound or music group and registers the fields of both structs by name for
 * reflection. Each GetClip call draws afresh, so a caller that needs the same clip again must keep
 * the pointer.
 */
#include "ui/audio/SoundFacadeSoundEffectInfo.h"

#include "platform/Random.h"
#include "platform/assets/Resources.h"
#include "platform/reflection/Registry.h"

namespace {
// The list must not be empty. For 3 items the index comes from Range(0, 3) and has to be 0, 1 or
// 2, which relies on an exclusive upper bound. The result refers into the list itself.
template <class T>
const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(items.size())))];
}
}  // namespace

Platform::AudioClip* SoundFacadeSoundEffectInfo::GetClip() const {
    return audioClips.empty() ? nullptr : Pick(audioClips).Get();
}

Platform::AudioClip* SoundFacadeMusicInfo::GetClip() const {
    if (!audioClips.empty()) return Pick(audioClips).Get();
    // Reached only when no direct clips are listed; an empty entry picked above is returned as it
    // is.
    if (!resourceLoadedAudioClips.empty()) return Platform::Resources::LoadAudioClip(Pick(resourceLoadedAudioClips));
    return nullptr;
}

PLATFORM_REGISTER(SoundFacadeSoundEffectInfo, void, f.Field("soundGroupName", &Self::soundGroupName);
                  f.Field("audioClips", &Self::audioClips); f.Field("mixer", &Self::mixer);
                  f.Field("poolPriority", &Self::poolPriority); f.Field("volume", &Self::volume);
                  f.Field("pitch", &Self::pitch); f.Field("pan", &Self::pan); f.Field("space", &Self::space);
                  f.Field("reverbZoneMix", &Self::reverbZoneMix); f.Field("dopplerLevel", &Self::dopplerLevel);
                  f.Field("rolloffMode", &Self::rolloffMode); f.Field("minDistance", &Self::minDistance);
                  f.Field("spread", &Self::spread); f.Field("maxDistance", &Self::maxDistance));
PLATFORM_REGISTER(SoundFacadeMusicInfo, void, f.Field("musicGroupName", &Self::musicGroupName);
                  f.Field("audioClips", &Self::audioClips);
                  f.Field("resourceLoadedAudioClips", &Self::resourceLoadedAudioClips);
                  f.Field("volume", &Self::volume); f.Field("pan", &Self::pan));

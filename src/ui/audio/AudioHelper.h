#pragma once
#include <string>

#include "platform/math/Vector3.h"

namespace Platform {
class AudioSource;
class Transform;
}  // namespace Platform

// The game's front to the sound manager: each call does nothing and returns none while no
// sound manager runs.
class AudioHelper {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[AudioHelper] ";

    static Platform::AudioSource* PlaySfx(const std::string& audioGroup);
    static Platform::AudioSource* PlaySfxAtPosition(const std::string& audioGroup, const Platform::Vector3& position);
    static Platform::AudioSource* PlaySfxFollowTarget(const std::string& audioGroup, Platform::Transform* target);
    static Platform::AudioSource* PlaySfxRetrigger(const std::string& audioGroup);
    static Platform::AudioSource* PlaySfxAtPositionIncreasePitch(const std::string& audioGroup,
                                                                 const Platform::Vector3& position);
    // Calls less than a second apart (scaled game time) rise in pitch by 0.01 each from 1.
    static Platform::AudioSource* PlaySfxIncreasePitch(const std::string& audioGroup);
    static Platform::AudioSource* PlayLoopingSfx(const std::string& audioGroup, float delay = 0.0f);
    static Platform::AudioSource* PlayLoopingSfxFollowTarget(const std::string& audioGroup,
                                                             Platform::Transform* target, float delay = 0.0f);
    static void StopLoopingSfx(const std::string& audioGroup);
    static void StopLoopingSfxByAudioSource(Platform::AudioSource* audioSource);

    static float _pCurrentPitch();
};

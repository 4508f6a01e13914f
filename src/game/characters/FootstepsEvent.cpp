/*
 * Turns footstep calls into one-shot sounds, using a running step count to choose the sound group
 * and a timer that restarts at each step.
 */
#include "game/characters/FootstepsEvent.h"

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "ui/audio/SoundFacade.h"

void FootstepsEvent::OnFrame() { _footStepInterval += Platform::Runtime::Get().TimeData().deltaTime; }

void FootstepsEvent::Footstep() {
    // Counts 0, 4 and 8 give the plain step without a draw. Count 5 draws: 0.7 plays the right
    // grass step, 0.3 the plain one.
    if (_stepCount % 4 != 0 && Platform::Random::Value() >= 0.618f) {
        PlayStepSound(_stepCount % 2 == 1 ? SOUND_GRASS_RIGHT : SOUND_GRASS_LEFT);
    } else {
        PlayStepSound(SOUND_STEP);
    }
    _footStepInterval = 0;
    ++_stepCount;
}

void FootstepsEvent::PlayStepSound(const std::string& soundGroup) {
    if (!SoundFacade::_pExists()) return;
    if (SoundFacade* sound = SoundFacade::_pInstance())
        sound->PlayOneShotSFX(soundGroup, GetTransform(), 0.0f, nullptr, std::nullopt, "SoundSpawnBehaviourBase");
}

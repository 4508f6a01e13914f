/*
 * Declares a proximity trigger that looks its player up by tag once and keeps that reference.
 */
#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"

// Plays an effect once the player comes within range; removes itself when the player starts
// out of range.
class DistanceChecker : public Platform::Component {
    PLATFORM_REFLECT(DistanceChecker, Platform::Component,
                     f.Field("_RangeToPlayerBeforeTriggerParticle", &Self::_RangeToPlayerBeforeTriggerParticle);
                     f.Field("_ParticleToPlay", &Self::_ParticleToPlay));

public:
    // Counted in frames and turned into seconds with the delta time of the frame that starts the
    // timer.
    static constexpr float EFFECT_LIFE_FRAMES = 400;

    Platform::Ref<Platform::SceneObject> _Player;
    // Serves both as the limit for surviving the first frame and as the distance that starts the
    // effect.
    float _RangeToPlayerBeforeTriggerParticle = 0;
    Platform::Ref<Platform::SceneObject> _ParticleToPlay;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Platform::Routine DestroyAfter(Platform::Ref<Platform::SceneObject> obj, float seconds);
    // Set once and not cleared, so only one timer starts however long the player stays.
    bool _destroyScheduled = false;
};

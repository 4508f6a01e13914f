#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// Plays a footstep when an animation clip calls Footstep: every fourth step the plain step,
// otherwise now and then a grass step, alternating feet.
class FootstepsEvent : public Platform::Component {
    PLATFORM_REFLECT(FootstepsEvent, Platform::Component, f.Method("Footstep", &Self::Footstep));

    static constexpr const char* SOUND_STEP = "Footsteps";
    static constexpr const char* SOUND_GRASS_RIGHT = "FootstepsGrassRight";
    static constexpr const char* SOUND_GRASS_LEFT = "FootstepsGrassLeft";

    // Seconds since the last step.
    float _footStepInterval = 0;
    unsigned _stepCount = 0;

    void Footstep();

protected:
    void OnFrame() override;
    // A one-shot of the sound manager that follows this object.
    virtual void PlayStepSound(const std::string& soundGroup);
};

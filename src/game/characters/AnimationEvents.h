/*
 * Gives code a way to listen to animation clips: each reflected method raises its own
 * argument-free event, and listeners subscribe on the public event members.
 */
#pragma once
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/reflection/Registry.h"

// Relays the events that a character's animation clips call by name.
class AnimationEvents : public Platform::Component {
    // Clips find the methods by these strings, so changing one cuts off clips that use the old
    // name.
    PLATFORM_REFLECT(AnimationEvents, Platform::Component,
        f.Method("OnAttack", &Self::OnAttack);
        f.Method("OnStartAttack", &Self::OnStartAttack);
        f.Method("OnFootStep", &Self::OnFootStep));

    Platform::Event<> _OnAttack;
    Platform::Event<> _OnStartAttack;
    Platform::Event<> _OnFootStep;

    void OnAttack() { _OnAttack.Raise(); }
    void OnStartAttack() { _OnStartAttack.Raise(); }
    void OnFootStep() { _OnFootStep.Raise(); }
};

#pragma once
#include "game/characters/BehaviourBase.h"

// Knocks the character back onto the navigation mesh behind it, then finishes. No character
// of the game adds it.
class BehaviourTakeDamage : public BehaviourBase {
public:
    EBehaviour _pBehaviour() const override { return EBehaviour::TAKE_DAMAGE; }
    void Start(Parameters parameters) override;

    bool _deathFX = false;

private:
    void Land();
};

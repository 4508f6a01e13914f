#pragma once

class CharacterBase;

// Anything that has health and can be hurt.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual int _pHealth() const = 0;
    virtual void TakeDamage(int damage, CharacterBase* attacker) = 0;
};

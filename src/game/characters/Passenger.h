#pragma once
#include <cstdint>

#include "game/characters/CharacterBase.h"

// A passenger riding the train; its behaviours come with their own issue.
class Passenger : public CharacterBase {
    PLATFORM_REFLECT(Passenger, CharacterBase, );

    enum class EServiceState : std::int32_t { NONE = 0, DRINK = 1, FOOD = 2, LIVESTOCK = 3 };

    bool _isAnimal = false;

    // Until the passengers' own issue: only what a station reads back.
    void SetAnimal(bool isAnimal) { _isAnimal = isAnimal; }
    // Starts the asked behaviour, when the passenger has it.
    void Initialise(EBehaviour behaviour) { TryStartBehaviour(behaviour); }
};

#pragma once
#include "game/characters/CharacterBase.h"

// The player's character; its behaviours come with their own issue.
class Player : public CharacterBase {
    PLATFORM_REFLECT(Player, CharacterBase, );
};

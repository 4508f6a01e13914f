#include "game/characters/Behaviour.h"

#include "game/characters/AnimationEvents.h"

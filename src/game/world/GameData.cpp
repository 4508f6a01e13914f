#include "game/world/GameData.h"

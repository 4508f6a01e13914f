/*
 * Registers the stage enum's five names with the platform's reflection.
 */
#include "game/ftue/FtueStageModifier.h"

PLATFORM_REGISTER_ENUM(FtueStageModifier::EFtueStageType, NONE, STATION, RESOURCE, TILES, WHEEL);

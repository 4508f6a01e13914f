#include "game/train/Carriage.h"

PLATFORM_REGISTER_ENUM(Carriage::ECarriageType, STANDARD, LIVESTOCK, FIRSTCLASS);

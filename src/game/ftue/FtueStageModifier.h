#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// Marks a scene object that guides the player during one stage of the first-time-user
// experience.
class FtueStageModifier : public Platform::Component {
    PLATFORM_REFLECT(FtueStageModifier, Platform::Component, );

public:
    enum class EFtueStageType : std::int32_t { NONE = 0, STATION = 1, RESOURCE = 2, TILES = 3, WHEEL = 4 };
};

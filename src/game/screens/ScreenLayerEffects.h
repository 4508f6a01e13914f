#pragma once
#include <cstdint>

// The HUD's effects layer, which flies icons between the world and the HUD's counters. Its mover
// types are numbered like GlobalDefines::EResourceType.
class ScreenLayerEffects {
public:
    enum class EMoverType : std::int32_t { WOOD = 0, METAL = 1, ROPE = 2, COIN = 3 };
    enum class EMoverAction : std::int32_t { WORLD_TO_UI = 0, UI_TO_WORLD = 1, UI_TO_UI = 2 };
};

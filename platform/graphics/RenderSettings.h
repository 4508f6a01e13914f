#pragma once
#include "platform/math/Color.h"

namespace Platform {

// The scene's lighting and fog settings; recorded when headless. Every run starts from the
// defaults.
class RenderSettings {
public:
    static bool Fog();
    static void SetFog(bool enabled);
    static const Color& FogColor();
    static void SetFogColor(const Color& color);
};

}  // namespace Platform

#pragma once
#include <cstdint>

namespace Platform {

// What the device and the quality settings say of texture streaming. Headless there is no
// streaming: unsupported, inactive and all zero; tests set the values they need.
struct TextureStreamingValues {
    bool supported = false;              // the device can stream textures
    bool active = false;                 // switched on in the quality settings
    float memoryBudgetMB = 0.0f;         // the quality settings' streaming budget
    std::uint64_t desiredTextureMemory = 0;       // bytes
    std::uint64_t totalTextureMemory = 0;         // bytes, every texture at full size
    std::uint64_t nonStreamingTextureMemory = 0;  // bytes of textures not marked streaming
    bool discardUnusedMips = false;      // unused mip levels are dropped instead of cached
};

class TextureStreaming {
public:
    // The current values; a reset goes back to the headless defaults.
    static TextureStreamingValues& Values();
};

}  // namespace Platform

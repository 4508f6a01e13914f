#pragma once
#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "platform/assets/LoadedAssets.h"

namespace Platform {

// How a texture is sampled between its pixels.
enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };

// An image a camera or a clear draws into; headless it is its size, format and settings only
// (what is drawn into it is recorded by Graphics).
class RenderTexture : public Object {
public:
    RenderTexture(int width, int height, std::string format = "ARGB32", std::string name = {})
        : width_(width), height_(height), format_(std::move(format)) {
        SetName(std::move(name));
        LoadedAssets::Track(*this, AssetKind::Texture, [this] { return MemorySize(); });
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Format() const { return format_; }
    // The colour image only, as the asset report lists it.
    std::int64_t MemorySize() const { return 4 * static_cast<std::int64_t>(width_) * height_; }

    // Bits of the depth buffer; 0 is none.
    int DepthBits() const { return depthBits_; }
    void SetDepthBits(int bits) { depthBits_ = bits < 0 ? 0 : bits; }
    FilterMode GetFilterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode) { filterMode_ = mode; }

    // The image draws and clears go into; none is the screen. A destroyed texture reads as none.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* texture);

private:
    int width_;
    int height_;
    std::string format_;
    int depthBits_ = 24;
    FilterMode filterMode_ = FilterMode::Bilinear;
};

}  // namespace Platform

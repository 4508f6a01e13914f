#pragma once
#include <cstdint>
#include <string>

#include "platform/Object.h"
#include "platform/assets/LoadedAssets.h"

namespace Platform {

// An image a camera renders into; headless it is its size and format only.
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
    std::int64_t MemorySize() const { return 4 * static_cast<std::int64_t>(width_) * height_; }

private:
    int width_;
    int height_;
    std::string format_;
};

// Implemented by a component on a camera's object to work on the camera's image: each frame,
// for every enabled camera in depth order, its enabled effects in component order receive the
// image so far as `source` and draw the result into `destination` (Graphics::Blit).
class IImageEffect {
public:
    virtual ~IImageEffect() = default;
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

}  // namespace Platform

/*
 * Stores a texture as a list of colours, row by row, kept at exactly width times height entries.
 * Every change to the pixels sets the dirty flag and raises the version; Apply clears the flag but
 * leaves the version, so the version still tells a reader that the content changed. Bad input is
 * met in three ways: sizes are raised to 1, coordinates outside throw, and lists of the wrong
 * length are refused.
 */
#include "platform/graphics/Texture2D.h"

#include <fmt/format.h>

#include <stdexcept>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/reflection/Registry.h"

namespace Platform {

namespace {
// Reports a zero or negative size and carries on with 1, so a texture has at least one pixel.
int AtLeastOne(int size, const char* what) {
    if (size >= 1) return size;
    Log::Error(fmt::format("[Texture2D] {} {} is not a texture size; 1 is used", what, size));
    return 1;
}
}  // namespace

namespace {
// One small white texture per runtime service, shared by all callers of whiteTexture, so drawing
// into it would show everywhere it is used.
struct WhiteTexture {
    explicit WhiteTexture(Runtime&) : texture(4, 4, "White") {
        texture.Fill(Color::White());
        texture.Apply();
    }
    Texture2D texture;
};
}  // namespace

Texture2D* Texture2D::whiteTexture() { return &Runtime::Get().Service<WhiteTexture>().texture; }

// The pixel count comes from the corrected members, not the arguments, so both sizes have to be
// declared before the pixels in the class.
Texture2D::Texture2D(int width, int height, std::string name)
    : width_(AtLeastOne(width, "width")),
      height_(AtLeastOne(height, "height")),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
    SetName(std::move(name));
    LoadedAssets::Track(*this, AssetKind::Texture, [this] { return MemorySize(); });
}

// Keeps none of the old pixels, even when the size stays the same. The registered width and height
// setters both come through here, so pixels have to be restored after them.
void Texture2D::Resize(int width, int height) {
    width_ = AtLeastOne(width, "width");
    height_ = AtLeastOne(height, "height");
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color());
    dirty_ = true;
    ++version_;
}

std::size_t Texture2D::Index(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range(fmt::format("Texture2D: pixel ({}, {}) outside {}x{}", x, y, width_, height_));
    // At width 4, pixel (1, 2) is 2 * 4 + 1 = 9. Widening before the multiplication keeps large
    // textures from overflowing an int.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

Color Texture2D::GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }

void Texture2D::SetPixel(int x, int y, const Color& color) {
    pixels_[Index(x, y)] = color;
    dirty_ = true;
    ++version_;
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
    // Checked before anything is touched, so a refused list leaves the pixels, dirty flag and
    // version as they were.
    if (pixels.size() != pixels_.size()) {
        Log::Error(fmt::format("[Texture2D] SetPixels: {} colours for {}x{} pixels", pixels.size(), width_, height_));
        return false;
    }
    pixels_ = pixels;
    dirty_ = true;
    ++version_;
    return true;
}

void Texture2D::Fill(const Color& color) {
    for (auto& p : pixels_) p = color;
    dirty_ = true;
    ++version_;
}

void Texture2D::Apply() { dirty_ = false; }

}  // namespace Platform

// The size goes through Resize so the pixel list always matches it; pixels of the wrong count
// are refused by SetPixels.
PLATFORM_REGISTER(Platform::Texture2D, Platform::DataAsset,
                  f.StoredProperty(
                      "width", [](const Self& t) { return t.Width(); },
                      [](Self& t, const int& w) { t.Resize(w, t.Height()); });
                  f.StoredProperty(
                      "height", [](const Self& t) { return t.Height(); },
                      [](Self& t, const int& h) { t.Resize(t.Width(), h); });
                  f.StoredProperty(
                      "pixels", [](const Self& t) { return t.GetPixels(); },
                      [](Self& t, const std::vector<Platform::Color>& p) { t.SetPixels(p); }));

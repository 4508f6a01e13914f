#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/math/Color.h"

namespace Platform {

// A texture's size and pixels (row by row from the bottom, left to right). Headless: Apply()
// has no graphics device to upload to and only records that the pixels were handed over.
// A data asset, so the resources load textures by name; a file sets width, height, then pixels.
class Texture2D : public DataAsset {
public:
    Texture2D() : Texture2D(1, 1) {}
    // A size below 1 is bad input: it is logged and taken as 1.
    Texture2D(int width, int height, std::string name = {});
    // A new size clears the pixels.
    void Resize(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Held as 8-bit red, green, blue and alpha on a device.
    std::string FormatName() const { return "RGBA32"; }
    std::int64_t MemorySize() const { return 4 * static_cast<std::int64_t>(width_) * height_; }

    // Outside the texture is misuse (std::out_of_range).
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    const std::vector<Color>& GetPixels() const { return pixels_; }
    // Needs exactly Width() x Height() colours; otherwise logged and ignored.
    bool SetPixels(const std::vector<Color>& pixels);
    void Fill(const Color& color);

    // The runtime's plain white texture (4 x 4), made on first use.
    static Texture2D* whiteTexture();

    void Apply();
    // Whether the pixels changed since the last Apply().
    bool IsDirty() const { return dirty_; }
    // Counts changes to the pixels, so a drawing device knows when to upload them again.
    std::uint64_t Version() const { return version_; }

private:
    std::size_t Index(int x, int y) const;

    int width_;
    int height_;
    std::vector<Color> pixels_;
    bool dirty_ = true;
    std::uint64_t version_ = 0;
};

}  // namespace Platform

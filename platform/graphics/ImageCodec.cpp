/*
 * Turns PNG or JPEG bytes into a texture and a texture into PNG bytes, leaving the compression to
 * stb. Both directions work on four 8-bit channels per pixel and flip the rows, so an image that
 * is decoded and encoded again stays the same way up. When stb fails, the caller sees a null
 * texture or an empty string.
 */
#include "platform/graphics/ImageCodec.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Log.h"

// Exported by the stb library but declared only in its implementation part.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride, int x, int y, int n, int* len);

namespace Platform::ImageCodec {

namespace {
// stb_image can read further formats, so this signature test and the JPEG one are what limit
// Decode to the two.
bool IsPng(std::string_view b) { return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }
bool IsJpeg(std::string_view b) { return b.size() >= 3 && b.substr(0, 3) == std::string_view("\xff\xd8\xff", 3); }

// Adding 0.5 makes the cast round instead of cut: 0.5 gives 127.5 + 0.5 = 128. The clamp comes
// first because converting a float outside a byte's range is undefined. A byte that Decode divided
// by 255 comes back unchanged.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

std::shared_ptr<Texture2D> Decode(std::string_view bytes) {
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        Log::Warning("[ImageCodec] Decode: not a PNG or JPEG image");
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the loops can step by
    // 4; channels receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (data == nullptr) {
        Log::Warning(std::string("[ImageCodec] Decode: ") + stbi_failure_reason());
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(w, h);
    std::vector<Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Image files run top row first; textures bottom row first.
    for (int y = 0; y < h; ++y) {
        // With 4 rows, y = 0 reads file row 3 and y = 3 reads file row 0.
        const stbi_uc* row = data + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = row + static_cast<std::size_t>(x) * 4;
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }
    }
    // The pixels are copied by now, so stb's buffer can go; the null return above had nothing to
    // release.
    stbi_image_free(data);
    texture->SetPixels(pixels);
    return texture;
}

std::string EncodePng(const Texture2D& texture) {
    const int w = texture.Width(), h = texture.Height();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const auto& pixels = texture.GetPixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color& c = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            // The same flip the other way: with w = 2 and h = 3, the pixel at x = 1, y = 0 starts
            // at byte ((3 - 1 - 0) * 2 + 1) * 4 = 20.
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = ToByte(c.a);
        }
    }
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), w * 4, w, h, 4, &len);
    if (png == nullptr) return {};
    // PNG data contains zero bytes, so the string needs the explicit length.
    std::string out(reinterpret_cast<const char*>(png), static_cast<std::size_t>(len));
    std::free(png);
    return out;
}

}  // namespace Platform::ImageCodec

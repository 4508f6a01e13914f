#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Texture2D.h"

namespace Platform {

// PNG and JPEG files to textures and back (PNG only).
namespace ImageCodec {
// None, with a logged warning, for anything that is not a PNG or JPEG image.
std::shared_ptr<Texture2D> Decode(std::string_view bytes);
// The texture as PNG bytes; empty on failure.
std::string EncodePng(const Texture2D& texture);
}  // namespace ImageCodec

}  // namespace Platform

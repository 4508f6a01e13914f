#pragma once
#include "platform/graphics/RenderTexture.h"

namespace Platform {

// Implemented by a component on a camera's object to work on the camera's image: each frame,
// for every enabled camera in depth order, its enabled effects in component order receive the
// image so far as `source` and draw the result into `destination` (Graphics::Blit).
class IImageEffect {
public:
    virtual ~IImageEffect() = default;
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

}  // namespace Platform

#pragma once
#include "platform/Object.h"
#include "platform/assets/DataAsset.h"
#include "platform/graphics/Texture2D.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// A picture cut from a texture: the part of the texture in pixels, and the pivot (0..1 across
// that part) it is placed by.
class Sprite : public DataAsset {
    PLATFORM_REFLECT(Sprite, DataAsset,
        f.Field("texture", &Sprite::texture);
        f.Field("rect", &Sprite::rect);
        f.Field("pivot", &Sprite::pivot));

    Ref<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
};

}  // namespace Platform

#pragma once
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Platform {

// A sprite, or a plain tinted rectangle without one, filled up to a share of its area.
class Image : public Graphic {
    PLATFORM_REFLECT(Image, Graphic,
        f.Field("sprite", &Image::sprite_);
        f.StoredProperty("fillAmount", &Image::FillAmount, &Image::SetFillAmount));

    Sprite* GetSprite() const { return sprite_.Get(); }
    void SetSprite(Sprite* sprite) { sprite_.Reset(sprite); }
    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number is ignored.
    void SetFillAmount(float amount);

private:
    Ref<Sprite> sprite_;
    float fillAmount_ = 1.0f;
};

}  // namespace Platform

#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

// A progress bar whose hue moves from warmer to cooler as it fills, with a terminator image
// riding on the end of the fill.
class ColorChangingProgressBar : public Platform::Component {
public:
    // The bar's colour at the middle of its range.
    static constexpr Platform::Color CENTER_BAR_COLOR{247.0f / 255.0f, 202.0f / 255.0f, 17.0f / 255.0f, 1.0f};

    Platform::Ref<Platform::Image> _progressBarImage;
    Platform::Ref<Platform::Image> _terminatorImage;
    Platform::Ref<Platform::Slider> _progressSlider;
    Platform::Ref<Platform::RectTransform> _fillBarRectTransform;
    float _progressFrac = 0;
    Platform::Vector2 _terminatorImagePadding{0.09375f, 0.09375f};

    // The slider shows the fraction kept within 0.2..0.98, so the bar never looks empty or full.
    void SetProgress(float frac);
    void SetTerminatorSprite(Platform::Sprite* term);

protected:
    void OnFrame() override;
};

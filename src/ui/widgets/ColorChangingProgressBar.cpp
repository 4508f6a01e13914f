/*
 * Turns one slider value into a bar colour and a terminator position. SetProgress writes the
 * slider, and OnFrame reads the value back from it rather than from `_progressFrac`, so the look
 * also follows a slider moved by other code.
 */
#include "ui/widgets/ColorChangingProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(ColorChangingProgressBar, Platform::Component,
                  f.Field("_progressBarImage", &Self::_progressBarImage);
                  f.Field("_terminatorImage", &Self::_terminatorImage);
                  f.Field("_progressSlider", &Self::_progressSlider);
                  f.Field("_fillBarRectTransform", &Self::_fillBarRectTransform);
                  f.Field("_progressFrac", &Self::_progressFrac);
                  f.Field("_terminatorImagePadding", &Self::_terminatorImagePadding));

void ColorChangingProgressBar::SetProgress(float frac) {
    _progressFrac = frac;
    if (Platform::Slider* slider = _progressSlider.Get()) slider->SetValue(std::clamp(frac, 0.2f, 0.98f));
}

void ColorChangingProgressBar::SetTerminatorSprite(Platform::Sprite* term) {
    if (Platform::Image* image = _terminatorImage.Get()) image->SetSprite(term);
}

void ColorChangingProgressBar::OnFrame() {
    Platform::Slider* slider = _progressSlider.Get();
    if (slider == nullptr) return;
    float h = 0, s = 0, v = 0;
    Platform::Color::RGBToHSV(CENTER_BAR_COLOR, h, s, v);
    // The shift is 0 near slider 0.56. At 0.2 it is 0.18 - 0.505 = -0.325, which raises the hue by
    // 0.1625; from about 0.894 up it is capped at 0.3, which lowers the hue by 0.15.
    const float m = std::min(0.3f, slider->Value() * 0.9f - 0.505f);
    float hue = h - 0.5f * m;
    // Near the full end the hue passes below red; it comes round from the top of the circle.
    hue -= std::floor(hue);
    if (Platform::Image* bar = _progressBarImage.Get()) bar->SetColor(Platform::Color::HSVToRGB(hue, s, v));
    Platform::Image* term = _terminatorImage.Get();
    Platform::RectTransform* fill = _fillBarRectTransform.Get();
    // The colour is already set by now; only the terminator needs a sprite and the fill.
    if (term == nullptr || term->GetSprite() == nullptr || fill == nullptr) return;
    const float right = fill->GetWorldCorners()[2].x;
    Platform::Transform* t = term->GetTransform();
    // Keeps its own depth, and sits `_terminatorImagePadding.x` to the left of the fill's edge.
    t->SetPosition(Platform::Vector3(right - _terminatorImagePadding.x, fill->GetTransform()->Position().y,
                                     t->Position().z));
}

#pragma once
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

// A value between a minimum and a maximum, shown by a fill rectangle that spans from its
// parent's left edge to the value's share of its width.
class Slider : public Component {
    PLATFORM_REFLECT(Slider, Component,
        f.Field("minValue", &Slider::min_);
        f.Field("maxValue", &Slider::max_);
        f.StoredProperty("value", &Slider::Value, &Slider::SetValue);
        f.Field("fillRect", &Slider::fillRect_));

    float Value() const { return value_; }
    // Clamped to the range; the fill follows and a changed value raises the event.
    void SetValue(float value);
    // The same, without the event.
    void SetValueWithoutNotify(float value);
    float MinValue() const { return min_; }
    void SetMinValue(float value);
    float MaxValue() const { return max_; }
    void SetMaxValue(float value);
    // 0 at the minimum, 1 at the maximum (0 when the range is empty).
    float NormalizedValue() const;

    RectTransform* FillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* rect);

    Event<float>& OnValueChanged() { return onValueChanged_; }

protected:
    void OnCreate() override;

private:
    void Set(float value, bool notify);
    void UpdateFill();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    Ref<RectTransform> fillRect_;
    Event<float> onValueChanged_;
};

}  // namespace Platform

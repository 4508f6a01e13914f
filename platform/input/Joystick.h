#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/math/Vector2.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

// An on-screen stick: a touch that begins inside the base and drags gives two axes of -1..1,
// the offset from the base's centre over its half size, held to the unit circle. The knob
// follows the finger and the highlight shows while it is held.
class Joystick : public Component {
    PLATFORM_REFLECT(Platform::Joystick, Component,
        f.Field("_base", &Joystick::base_);
        f.Field("_knob", &Joystick::knob_);
        f.Field("_highlight", &Joystick::highlight_);
        f.Field("_tension", &Joystick::tension_);
        f.Field("_hideVisuals", &Joystick::hideVisuals_));

public:
    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    Vector2 Axes() const { return axes_; }
    // Sets the axes directly, held to the unit circle, until the next touch moves them.
    void SetAxes(const Vector2& axes);
    bool IsHeld() const { return fingerId_ >= 0; }

    // Hides the images but keeps the control working.
    bool HideVisuals() const { return hideVisuals_; }
    void SetHideVisuals(bool hide);
    Image* BaseImage() const;
    Image* KnobImage() const { return knob_.Get(); }
    Image* HighlightImage() const { return highlight_.Get(); }
    Image* TensionImage() const { return tension_.Get(); }

    // The first joystick on an object of that name in the loaded scenes.
    static Joystick* Find(const std::string& name);
    // The rectangle a touch must begin in: the base, else the joystick's own.
    RectTransform* Base() const;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    void Release();
    void ApplyVisuals();

    Ref<RectTransform> base_;
    Ref<Image> knob_;
    Ref<Image> highlight_;
    Ref<Image> tension_;
    bool hideVisuals_ = false;
    Vector2 axes_;
    int fingerId_ = -1;
};

}  // namespace Platform

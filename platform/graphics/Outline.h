#pragma once
#include "platform/Component.h"
#include "platform/math/Color.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// An outline drawn around the meshes of its object. Headless nothing is drawn: the settings are
// kept for a window to draw; a disabled outline draws nothing.
class Outline : public Component {
    PLATFORM_REFLECT(Outline, Component,
        f.Field("outlineMode", &Outline::mode_);
        f.Field("outlineColor", &Outline::color_);
        f.Field("outlineWidth", &Outline::width_));

public:
    // Where the outline shows: everywhere, or only where the object itself is visible.
    enum class Mode : int { OutlineAll = 0, OutlineVisible = 1 };

    Mode OutlineMode() const { return mode_; }
    void SetOutlineMode(Mode mode) { mode_ = mode; }
    const Color& OutlineColor() const { return color_; }
    void SetOutlineColor(const Color& color) { color_ = color; }
    float OutlineWidth() const { return width_; }
    // Screen pixels; negative widths are taken as 0.
    void SetOutlineWidth(float width) { width_ = width < 0 ? 0 : width; }

private:
    Mode mode_ = Mode::OutlineAll;
    Color color_ = Color(1, 1, 1, 1);
    float width_ = 2.0f;
};

}  // namespace Platform

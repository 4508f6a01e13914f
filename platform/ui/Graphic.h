#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/math/Color.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class Canvas;

// Something a canvas draws: tinted by its colour, and hit by pointer rays when it is a raycast
// target.
class Graphic : public Component {
    PLATFORM_REFLECT(Graphic, Component,
        f.Field("color", &Graphic::color_);
        f.Field("raycastTarget", &Graphic::raycastTarget_));

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    // The nearest enabled canvas above, or none.
    Canvas* GetCanvas() const;
    // Enabled, on an active object, under an enabled canvas.
    bool IsDrawn() const;

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace Platform

#pragma once
#include "platform/Component.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class Camera;
class SceneObject;

// Clips what lies below its object to its rectangle: drawn graphics fade out over the softness
// (pixels per axis, 0 for a hard edge), and pointer rays reach them only inside the rectangle.
class RectMask : public Component {
    PLATFORM_REFLECT(RectMask, Component, f.Field("softness", &RectMask::softness_));

    const Vector2Int& Softness() const { return softness_; }
    // Negative values count as 0.
    void SetSoftness(const Vector2Int& value);

    // Whether the screen point lies inside the mask's rectangle.
    bool Contains(const Vector2& screenPoint, const Camera* camera) const;

    // Whether every enabled mask on the object or above it lets the screen point through.
    static bool PassesMasks(const SceneObject* object, const Vector2& screenPoint, const Camera* camera);

private:
    Vector2Int softness_;
};

}  // namespace Platform

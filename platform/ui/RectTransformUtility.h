#pragma once
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

class Camera;
class RectTransform;

// Screen points against UI rectangles. Without a camera (overlay canvases) world positions are
// pixel positions and the ray runs straight into the screen.
namespace RectTransformUtility {

Ray ScreenPointToRay(const Camera* camera, const Vector2& screenPoint);
// The point where the screen point's ray meets the rectangle's plane; false (and zero) when
// it misses.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector3& worldPoint);
// The same point in the rectangle's own space (the pivot at the origin).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera);

}  // namespace RectTransformUtility
}  // namespace Platform

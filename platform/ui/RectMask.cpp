/*
 * Decides whether a screen point gets through the masks around an object: PassesMasks climbs the
 * parents and asks Contains on the enabled masks, which test the point against their own object's
 * rectangle.
 */
#include "platform/ui/RectMask.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace Platform {

void RectMask::SetSoftness(const Vector2Int& value) { softness_ = {std::max(0, value.x), std::max(0, value.y)}; }

bool RectMask::Contains(const Vector2& screenPoint, const Camera* camera) const {
    const RectTransform* rect = GetComponent<RectTransform>();
    // Without a rectangle there is nothing to clip to.
    return !rect || RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, camera);
}

// The object's own mask counts too, and the first enabled mask that rejects the point ends the
// walk. A null object passes.
bool RectMask::PassesMasks(const SceneObject* object, const Vector2& screenPoint, const Camera* camera) {
    for (const SceneObject* o = object; o != nullptr; o = o->ParentObject()) {
        for (Component* c : o->Components()) {
            auto* mask = dynamic_cast<RectMask*>(c);
            if (mask && mask->IsActiveAndEnabled() && !mask->Contains(screenPoint, camera)) return false;
        }
    }
    return true;
}

}  // namespace Platform

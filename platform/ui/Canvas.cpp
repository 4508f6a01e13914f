#include "platform/ui/Canvas.h"

#include "platform/SceneObject.h"

namespace Platform {

Canvas* Canvas::NearestAbove(const SceneObject* object) {
    for (const SceneObject* o = object; o != nullptr; o = o->ParentObject()) {
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->Enabled()) return c;
    }
    return nullptr;
}

}  // namespace Platform

/*
 * Works out the alpha and input flags that apply to an object by folding the values of the enabled
 * groups met on the way up its parents.
 */
#include "platform/ui/CanvasGroup.h"

#include <cmath>

#include "platform/SceneObject.h"
#include "platform/math/MathUtils.h"

namespace Platform {

void CanvasGroup::SetAlpha(float alpha) {
    // A NaN kept here would spread through the product to the whole subtree.
    if (std::isnan(alpha)) return;
    alpha_ = Clamp01(alpha);
}

namespace {
template <class F>
void ForEachGroupAbove(const SceneObject* object, F&& fn) {
    for (const SceneObject* o = object; o != nullptr; o = o->ParentObject()) {
        // Tested only after the object's whole component list, so every enabled group on the same
        // object counts, whatever their order.
        bool stop = false;
        for (Component* c : o->Components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c);
            if (!g || !g->Enabled()) continue;
            fn(*g);
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject* object) {
    // Starts at 1, the result without groups; two nested groups at 0.5 give 0.25.
    float alpha = 1.0f;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { alpha *= g.Alpha(); });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject* object) {
    bool value = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { value = value && g.Interactable(); });
    return value;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject* object) {
    bool value = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { value = value && g.BlocksRaycasts(); });
    return value;
}

}  // namespace Platform

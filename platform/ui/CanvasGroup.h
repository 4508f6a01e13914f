#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// Fades and gates a UI subtree as one: its alpha multiplies into everything below it, and its
// flags say whether the subtree takes input and stops pointer rays.
class CanvasGroup : public Component {
    PLATFORM_REFLECT(CanvasGroup, Component,
        f.StoredProperty("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha);
        f.StoredProperty("interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable);
        f.StoredProperty("blocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
        f.StoredProperty("ignoreParentGroups", &CanvasGroup::IgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups));

    float Alpha() const { return alpha_; }
    // Clamped to 0..1; a value that is not a number leaves the alpha as it was.
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    // Stops the walk up to enclosing groups: this group's values are the subtree's own.
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    // What applies to an object: the enabled groups on it and above it, up to and including the
    // first that ignores its parents. Alphas multiply; the flags hold when every group allows.
    static float EffectiveAlpha(const SceneObject* object);
    static bool EffectiveInteractable(const SceneObject* object);
    static bool EffectiveBlocksRaycasts(const SceneObject* object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace Platform

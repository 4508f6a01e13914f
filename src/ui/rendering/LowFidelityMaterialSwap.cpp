/*
 * Replaces the first material of renderers with a cheaper one when the device counts as low
 * fidelity at creation. DoSwap picks one of four swap functions from the two material fields, then
 * applies it to this object alone or to its whole subtree. Each visited renderer passes its
 * current shared material to that function, which decides whether and with what to replace it.
 */
#include "ui/rendering/LowFidelityMaterialSwap.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "ui/rendering/LowFidelity.h"
#include "ui/rendering/LowFidelityMaterialLookUp.h"

PLATFORM_REGISTER(LowFidelityMaterialSwap, Platform::Component, f.Field("_lowFiMaterial", &Self::_lowFiMaterial);
                  f.Field("_specificNormalMaterial", &Self::_specificNormalMaterial);
                  f.Field("_affectChildren", &Self::_affectChildren));

namespace {
// Only the first material is replaced; the others stay.
void SetFirstMaterial(Platform::Renderer* renderer, Platform::Material* material) {
    // The list is changed locally and then handed back whole, so the other slots keep their
    // materials.
    std::vector<Platform::Material*> materials = renderer->SharedMaterials();
    if (materials.empty()) return;
    materials.front() = material;
    renderer->SetSharedMaterials(materials);
}

// A material without a row keeps what it has: an emptied material would draw nothing.
void SetFromTable(Platform::Renderer* renderer, Platform::Material* normalMaterial) {
    if (Platform::Material* loFi = LowFidelityMaterialLookUp::_pInstance()->GetLowFidelityMaterial(normalMaterial))
        SetFirstMaterial(renderer, loFi);
}
}  // namespace

void LowFidelityMaterialSwap::OnCreate() {
    Component::OnCreate();
    if (LowFidelity::IsLowFidelity()) DoSwap();
}

void LowFidelityMaterialSwap::DoSwap() {
    // A set _lowFiMaterial is the replacement itself; otherwise the look-up table supplies one. A
    // set _specificNormalMaterial limits the swap to renderers that show it. With only the
    // specific one set, to A, a renderer showing A gets the material from A's row, and one showing
    // B stays as it is.
    DSwapFunction swap;
    if (_lowFiMaterial) {
        swap = _specificNormalMaterial ? DSwapFunction([this](auto* r, auto* m) { DoSwap_Specific(r, m); })
                                       : DSwapFunction([this](auto* r, auto* m) { DoSwap_Default(r, m); });
    } else {
        swap = _specificNormalMaterial ? DSwapFunction([this](auto* r, auto* m) { DoSwap_SpecificLookUp(r, m); })
                                       : DSwapFunction([this](auto* r, auto* m) { DoSwap_LookUp(r, m); });
    }
    if (_affectChildren) {
        DoSwapRecursive(GetTransform(), swap);
    } else {
        DoSwap(GetSceneObject(), swap);
    }
}

void LowFidelityMaterialSwap::DoSwapRecursive(Platform::Transform* transform, const DSwapFunction& swapFunc) {
    if (transform == nullptr) return;
    DoSwap(transform->GetSceneObject(), swapFunc);
    // The walk runs over a copy of the child list, so a change to the hierarchy during a swap
    // cannot upset the loop. Inactive children are visited too, as nothing here tests for
    // activity.
    for (Platform::Transform* child : std::vector<Platform::Transform*>(transform->Children()))
        DoSwapRecursive(child, swapFunc);
}

void LowFidelityMaterialSwap::DoSwap(Platform::SceneObject* object, const DSwapFunction& swapFunc) {
    if (!Platform::IsAlive(object)) return;
    auto* renderer = object->GetComponent<Platform::Renderer>();
    if (renderer == nullptr) return;
    // A renderer without a first material is left alone, even when the replacement does not depend
    // on the current one.
    if (Platform::Material* material = renderer->SharedMaterial()) swapFunc(renderer, material);
}

void LowFidelityMaterialSwap::DoSwap_Default(Platform::Renderer* renderer, Platform::Material*) {
    // The current material does not matter here: whatever the renderer shows is replaced.
    SetFirstMaterial(renderer, _lowFiMaterial.Get());
}

void LowFidelityMaterialSwap::DoSwap_Specific(Platform::Renderer* renderer, Platform::Material* normalMaterial) {
    // Compares the material object itself, so a separate copy with the same settings does not
    // match.
    if (normalMaterial == _specificNormalMaterial.Get()) SetFirstMaterial(renderer, _lowFiMaterial.Get());
}

void LowFidelityMaterialSwap::DoSwap_LookUp(Platform::Renderer* renderer, Platform::Material* normalMaterial) {
    SetFromTable(renderer, normalMaterial);
}

void LowFidelityMaterialSwap::DoSwap_SpecificLookUp(Platform::Renderer* renderer, Platform::Material* normalMaterial) {
    // The test comes before the table, so a row for some other material has no effect in this
    // mode.
    if (normalMaterial == _specificNormalMaterial.Get()) SetFromTable(renderer, normalMaterial);
}

#pragma once
#include <functional>

#include "platform/Component.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Renderer.h"

class LowFidelityMaterialLookUp;

// On a low-fidelity device, replaces the first material of renderers by a cheaper one, once,
// when it is created: its own material, or the table's form of the renderer's material.
class LowFidelityMaterialSwap : public Platform::Component {
public:
    using DSwapFunction = std::function<void(Platform::Renderer*, Platform::Material*)>;

    // Set in the editor.
    Platform::Ref<Platform::Material> _lowFiMaterial;
    Platform::Ref<Platform::Material> _specificNormalMaterial;
    bool _affectChildren = false;

    void DoSwap();
    // The object, then its children in order, depth first, inactive ones included.
    void DoSwapRecursive(Platform::Transform* transform, const DSwapFunction& swapFunc);
    // The object's first renderer, when it has a material.
    void DoSwap(Platform::SceneObject* object, const DSwapFunction& swapFunc);

    void DoSwap_Default(Platform::Renderer* renderer, Platform::Material* normalMaterial);
    void DoSwap_Specific(Platform::Renderer* renderer, Platform::Material* normalMaterial);
    void DoSwap_LookUp(Platform::Renderer* renderer, Platform::Material* normalMaterial);
    void DoSwap_SpecificLookUp(Platform::Renderer* renderer, Platform::Material* normalMaterial);

protected:
    void OnCreate() override;
};

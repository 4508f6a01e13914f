#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"

// On a low-fidelity device, once, when it is created: hides the normal object and shows its
// low-fidelity variant. An unset side is skipped.
class SwapSceneObjectOnLowFidelity : public Platform::Component {
public:
    // Set in the editor.
    Platform::Ref<Platform::SceneObject> originalGO;
    Platform::Ref<Platform::SceneObject> lowFiGO;

    void CheckSwap();
    void DoSwap();

protected:
    void OnCreate() override;
};

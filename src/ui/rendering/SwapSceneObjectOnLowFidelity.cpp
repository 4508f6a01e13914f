/*
 * Makes the fidelity check in OnCreate and leaves both objects as they were set up when the device
 * is not low-fidelity.
 */
#include "ui/rendering/SwapSceneObjectOnLowFidelity.h"

#include "platform/reflection/Registry.h"
#include "ui/rendering/LowFidelity.h"

PLATFORM_REGISTER(SwapSceneObjectOnLowFidelity, Platform::Component, f.Field("originalGO", &Self::originalGO);
                  f.Field("lowFiGO", &Self::lowFiGO));

void SwapSceneObjectOnLowFidelity::OnCreate() {
    Component::OnCreate();
    CheckSwap();
}

void SwapSceneObjectOnLowFidelity::CheckSwap() {
    if (LowFidelity::IsLowFidelity()) DoSwap();
}

// Does not check the device itself; a direct call swaps on any device.
void SwapSceneObjectOnLowFidelity::DoSwap() {
    if (Platform::SceneObject* original = originalGO.Get()) original->SetActive(false);
    if (Platform::SceneObject* loFi = lowFiGO.Get()) loFi->SetActive(true);
}

/*
 * Turns the mark from the root's local angles on each frame: a root z of 30 gives 150.
 */
#include "game/world/components/Indicator.h"

void Indicator::OnFrame() {
    Platform::Transform* root = _root.Get();
    Platform::RectTransform* mark = _mark.Get();
    if (!root || !mark) return;
    const Platform::Vector3 r = root->LocalEulerAngles();
    mark->GetTransform()->SetLocalEulerAngles(Platform::Vector3(-r.x, -r.y, 180 - r.z));
}

/*
 * Shows one resource's icon and amount on the HUD, skipping an image or text reference that is
 * empty; the rectangle behind the position is looked up once, when the pool instantiates the slot.
 */
#include "game/world/ResourceSlot.h"

#include <string>

#include "platform/Transform.h"

Platform::Vector3 ResourceSlot::_pPosition() const {
    const Platform::RectTransform* rect = _rect.Get();
    return rect ? rect->GetTransform()->Position() : Platform::Vector3();
}

void ResourceSlot::Setup(Platform::Sprite* icon, int amount) {
    if (Platform::Image* img = _img.Get()) img->SetSprite(icon);
    Refresh(amount);
}

void ResourceSlot::Refresh(int amount) {
    if (Platform::Text* text = _amountText.Get()) text->SetText(std::to_string(amount));
}

void ResourceSlot::OnInstantiated(PrefabPool* pool) {
    (void)pool;
    _rect.Reset(GetComponent<Platform::RectTransform>());
}

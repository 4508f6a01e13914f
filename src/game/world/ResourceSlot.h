#pragma once
#include "platform/SceneObject.h"
#include "core/pools/PrefabPool.h"
#include "platform/Component.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

// A pooled HUD slot showing one resource's icon and amount; flying icons aim at its position.
class ResourceSlot : public Platform::Component, public PrefabPool::IPoolCallbacks {
    PLATFORM_REFLECT(ResourceSlot, Platform::Component,
        f.Field("_img", &Self::_img);
        f.Field("_amountText", &Self::_amountText));

    Platform::Ref<Platform::Image> _img;
    Platform::Ref<Platform::Text> _amountText;

    // The world position of its rectangle; the zero vector before the pool made it.
    Platform::Vector3 _pPosition() const;
    void Setup(Platform::Sprite* icon, int amount);
    void Refresh(int amount);

    void OnInstantiated(PrefabPool* pool) override;
    void OnAllocatedFromPool() override {}
    void OnReturnToPool() override {}

private:
    Platform::Ref<Platform::RectTransform> _rect;
};

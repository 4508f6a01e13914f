#pragma once
#include "platform/Component.h"
#include "platform/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

// Kept beside the player, it points at what the new player should find: beyond 3 units
// (measured horizontally) it stands 3 units from the player toward the target; nearer, it
// hides itself until it is shown or aimed again.
class DirectionArrow : public Platform::Component {
    PLATFORM_REFLECT(DirectionArrow, Platform::Component, f.Field("target", &Self::target));

public:
    static constexpr float SHOW_DISTANCE = 3.0f;

    Platform::Ref<Platform::Transform> target;

    void SetTarget(Platform::Transform* newTarget);
    void Show();
    void Hide();

protected:
    void OnLateFrame() override;

private:
    void UpdateArrow();
};

// An older arrow that keeps 6 units from its parent; nothing in the game uses it.
class Arrow : public Platform::Component {
    PLATFORM_REFLECT(Arrow, Platform::Component,
        f.Field("target", &Self::target);
        f.Field("_basePos", &Self::_basePos));

public:
    static constexpr float SHOW_DISTANCE = 6.0f;

    Platform::Ref<Platform::Transform> target;
    Platform::Vector3 _basePos;

    void SetTarget(Platform::Transform* newTarget);
    void Show();
    void Hide();

protected:
    void OnLateFrame() override;

private:
    void UpdateArrow();
};

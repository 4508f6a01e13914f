#pragma once
#include "platform/Component.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

// The arrow that points the new player at something.
class DirectionArrow : public Platform::Component {
    PLATFORM_REFLECT(DirectionArrow, Platform::Component, f.Field("target", &Self::target));

    Platform::Ref<Platform::Transform> target;
};

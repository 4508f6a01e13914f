#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/RectTransform.h"

// Keeps a mark turned against its root, so it reads upright however the root turns.
class Indicator : public Platform::Component {
    PLATFORM_REFLECT(Indicator, Platform::Component, f.Field("_root", &Self::_root); f.Field("_mark", &Self::_mark));

public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[Indicator] ";

    Platform::Ref<Platform::Transform> _root;
    Platform::Ref<Platform::RectTransform> _mark;

protected:
    void OnFrame() override;
};

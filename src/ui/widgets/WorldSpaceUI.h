#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Canvas.h"

// Gives a world-space canvas the scene's main camera when it is created.
class WorldSpaceUI : public Platform::Component {
public:
    static constexpr const char* LOG_TAG = "[WorldSpaceUI] ";

    Platform::Ref<Platform::Canvas> _canvas;

protected:
    void OnCreate() override;
};

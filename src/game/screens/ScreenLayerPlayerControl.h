#pragma once
#include "platform/SceneObject.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerEvents.h"
#include "ui/screens/ScreenBase.h"

// A layer that keeps the drag vector of the pointer; nothing reads it.
class ScreenLayerPlayerControl : public ScreenBaseT<ScreenLayerPlayerControl> {
    PLATFORM_REFLECT(ScreenLayerPlayerControl, ScreenBase, );

    Platform::Vector2 _pointerStart;
    Platform::Vector2 _pointerVector;

    void OnPointerDown(const Platform::PointerEventData& eventData);
    void OnPointerDrag(const Platform::PointerEventData& eventData);
    void OnPointerUp(const Platform::PointerEventData& eventData);

    void OnExitScreen() override;

protected:
    void OnFrame() override;
};

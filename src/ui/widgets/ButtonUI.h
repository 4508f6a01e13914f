#pragma once
#include "platform/Component.h"
#include "platform/math/Vector3.h"
#include "platform/ui/PointerEvents.h"

// A base for components that react to the UI's pointer events; every handler does nothing
// until a subclass overrides it.
class ButtonUI : public Platform::Component,
                 public Platform::IPointerEnterHandler,
                 public Platform::IPointerClickHandler,
                 public Platform::IPointerExitHandler,
                 public Platform::IBeginDragHandler,
                 public Platform::IDragHandler,
                 public Platform::IEndDragHandler,
                 public Platform::IPointerDownHandler,
                 public Platform::IPointerUpHandler {
public:
    void OnPointerEnter(Platform::PointerEventData& data) override { (void)data; }
    void OnPointerClick(Platform::PointerEventData& data) override { (void)data; }
    void OnPointerExit(Platform::PointerEventData& data) override { (void)data; }
    void OnBeginDrag(Platform::PointerEventData& data) override { (void)data; }
    void OnDrag(Platform::PointerEventData& data) override { (void)data; }
    void OnEndDrag(Platform::PointerEventData& data) override { (void)data; }
    void OnPointerDown(Platform::PointerEventData& data) override { (void)data; }
    void OnPointerUp(Platform::PointerEventData& data) override { (void)data; }
};

// Presses in and springs back when clicked, unless its button is switched off.
class ScaleOnPressUI : public ButtonUI {
public:
    Platform::Vector3 _baseScale;
    float _scale = 0.9f;

    void OnPointerClick(Platform::PointerEventData& data) override;

protected:
    void OnFirstFrame() override;
};

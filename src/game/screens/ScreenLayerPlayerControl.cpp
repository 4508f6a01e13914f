// Defined here so the layer registers with the program, which loads it from a screen template.
#include "game/screens/ScreenLayerPlayerControl.h"

void ScreenLayerPlayerControl::OnPointerDown(const Platform::PointerEventData& eventData) {
    _pointerStart = eventData.position;
}

void ScreenLayerPlayerControl::OnPointerDrag(const Platform::PointerEventData& eventData) {
    _pointerVector = eventData.position - _pointerStart;
}

void ScreenLayerPlayerControl::OnPointerUp(const Platform::PointerEventData& eventData) {
    (void)eventData;
    _pointerVector = Platform::Vector2();
}

void ScreenLayerPlayerControl::OnExitScreen() { ScreenBaseT::OnExitScreen(); }

void ScreenLayerPlayerControl::OnFrame() { ScreenBaseT::OnFrame(); }

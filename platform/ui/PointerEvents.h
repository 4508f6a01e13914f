#pragma once
#include "platform/math/Vector2.h"

namespace Platform {

class SceneObject;

// One pointer (finger) as the UI's input module sees it.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    SceneObject* pointerPress = nullptr;   // the object that took the press (its down or click handler)
    SceneObject* pointerEnter = nullptr;   // the object under the finger that took the enter
    SceneObject* pointerCurrentRaycast = nullptr;  // the object hit this frame
    SceneObject* pointerDrag = nullptr;    // the object that takes the drag events
    int clickCount = 0;
    bool dragging = false;
};

// Handlers are components; each event goes to every enabled handler of its kind on the hit
// object, or on its nearest parent that has one.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace Platform

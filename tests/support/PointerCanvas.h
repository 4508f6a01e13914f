#pragma once
// What the pointer tests stand on: an event system reading the input feed, a screen canvas, and
// rectangles placed in pixels by their lower left corner.
#include <string>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventDispatcher.h"

namespace Testing {

inline void MakePointerEventSystem() {
    Platform::Input::Attach();
    auto* es = Platform::SceneObject::Create("EventSystem");
    es->AddComponent<Platform::UiEventDispatcher>();
    es->AddComponent<Platform::StandardInputModule>();
}

inline Platform::SceneObject* MakeScreenCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto* o = Platform::SceneObject::Create(name);
    o->AddComponent<Platform::RectTransform>();
    o->AddComponent<Platform::Canvas>()->SetSortingOrder(sortingOrder);
    return o;
}

inline Platform::RectTransform* PlaceRect(Platform::SceneObject* parent, const std::string& name,
                                          Platform::Vector2 at, Platform::Vector2 size) {
    auto* o = Platform::SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* rect = o->AddComponent<Platform::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return rect;
}

}  // namespace Testing

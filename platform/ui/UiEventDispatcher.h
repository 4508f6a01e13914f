#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

class Graphic;
class Runtime;

// Where the UI reads touches from: the device's, unless a subclass replaces them.
class UiInputSource : public Component {
    PLATFORM_REFLECT(UiInputSource, Component, );

    virtual int TouchCount() { return Input::TouchCount(); }
    virtual Touch GetTouch(int index) { return Input::GetTouch(index); }
};

// Turns touches into pointer events: each frame it reads the touch count, then each touch once,
// finds the graphic under it and sends the events to the handlers up the hit object's parents.
class StandardInputModule : public Component {
    PLATFORM_REFLECT(StandardInputModule, Component, );

    // Pixels a finger moves from its press before a drag begins.
    static constexpr float kDragThreshold = 10.0f;

    // Touches come from the override while it is set and alive.
    UiInputSource* InputOverride() const { return inputOverride_.Get(); }
    void SetInputOverride(UiInputSource* source) { inputOverride_.Reset(source); }

    void Process();

    // The topmost graphic under the screen point that takes pointer rays, or none. `scratch`
    // holds the draw order between calls.
    static Graphic* RaycastTop(const Vector2& screenPoint, std::vector<Graphic*>& scratch);

private:
    struct Pointer {
        PointerEventData data;
        bool active = false;
        bool seen = false;
    };
    Pointer& PointerFor(int fingerId);
    void ProcessTouch(const Touch& touch);
    void Release(Pointer& p);
    SceneObject* Hit(const Vector2& position);

    Ref<UiInputSource> inputOverride_;
    std::vector<Pointer> pointers_;
    std::vector<Graphic*> drawOrder_;
    bool drawOrderValid_ = false;
};

// The UI's event dispatcher: the current one (the most recently enabled live one) runs its
// object's input module once per frame, right after input is sampled.
class UiEventDispatcher : public Component {
    PLATFORM_REFLECT(UiEventDispatcher, Component, );

    static UiEventDispatcher* Current();
    void Process();

    // The object of the button last pressed; a press anywhere else clears it.
    SceneObject* CurrentSelected() const { return selected_.Get(); }
    void SetSelected(SceneObject* object) { selected_.Reset(object); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<SceneObject> selected_;
};

// The enabled dispatchers of a runtime, in the order they were enabled.
class UiEventSystem {
public:
    explicit UiEventSystem(Runtime& runtime);
    static UiEventSystem& Get();

    void Add(UiEventDispatcher* d);
    void Remove(UiEventDispatcher* d);
    UiEventDispatcher* Current() const;

private:
    std::vector<Ref<UiEventDispatcher>> enabled_;
};

}  // namespace Platform

/*
 * Routes touches to UI handlers. In the PointerEvents stage the event system picks one dispatcher,
 * whose input module turns each touch into enter, down, drag, up, click and exit calls. The module
 * keeps one Pointer slot per finger, holding the objects chosen at press time, so later events of
 * that touch go back to them. Release ends a press and empties the slot. The draw order used for
 * hit tests is shared by the touches of one Process call.
 */
#include "platform/ui/UiEventDispatcher.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace Platform {

namespace {
// Every enabled handler of the kind on the first object, from the given one up its parents,
// that has one (a button and its press feedback both hear the click); that object.
// Indexed so that a handler adding or removing components does not break the walk.
template <class H, class F>
SceneObject* Send(SceneObject* from, F&& call) {
    for (SceneObject* o = from; o != nullptr; o = o->ParentObject()) {
        bool found = false;
        for (std::size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i];
            H* h = dynamic_cast<H*>(c);
            if (!h || !c->IsActiveAndEnabled()) continue;
            found = true;
            call(*h);
        }
        if (found) return o;
    }
    return nullptr;
}
template <class H>
SceneObject* FindHandler(SceneObject* from) {
    // An empty call turns Send into a lookup that applies the same rule for which object handles
    // the event.
    return Send<H>(from, [](H&) {});
}
}  // namespace

// Button.

bool Button::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetSceneObject());
}

void Button::OnPointerClick(PointerEventData& data) {
    (void)data;
    // Checked when the click arrives, so a button that stopped being interactable after the press
    // stays quiet.
    if (IsInteractable()) onClick.Raise();
}

// Input module.

Graphic* StandardInputModule::RaycastTop(const Vector2& screenPoint, std::vector<Graphic*>& scratch) {
    // Walks the draw order backwards, because what is drawn last lies on top.
    for (auto it = scratch.rbegin(); it != scratch.rend(); ++it) {
        Graphic* g = *it;
        // The list may be older than the handlers already run for another touch in this call, so a
        // graphic is tested for being alive before it is used.
        if (!Platform::IsAlive(g) || !g->RaycastTarget() || !g->IsDrawn()) continue;
        if (!CanvasGroup::EffectiveBlocksRaycasts(g->GetSceneObject())) continue;
        const auto* rect = g->GetComponent<RectTransform>();
        if (!rect) continue;
        const Camera* camera = Canvas::EventCamera(g->GetSceneObject());
        if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, camera)) continue;
        if (RectMask::PassesMasks(g->GetSceneObject(), screenPoint, camera)) return g;
    }
    return nullptr;
}

SceneObject* StandardInputModule::Hit(const Vector2& position) {
    // Collected on the first hit test after Process clears the flag; with no touches it is not
    // collected at all.
    if (!drawOrderValid_) {
        DrawOrder::Collect(drawOrder_);
        drawOrderValid_ = true;
    }
    Graphic* g = RaycastTop(position, drawOrder_);
    return g ? g->GetSceneObject() : nullptr;
}

StandardInputModule::Pointer& StandardInputModule::PointerFor(int fingerId) {
    for (Pointer& p : pointers_)
        if (p.active && p.data.pointerId == fingerId) return p;
    // Reuses an idle slot before growing the vector. Growing may move the slots, so a reference
    // from an earlier call must not be kept across this one.
    for (Pointer& p : pointers_)
        if (!p.active) {
            p = Pointer{};
            p.data.pointerId = fingerId;
            return p;
        }
    pointers_.emplace_back();
    pointers_.back().data.pointerId = fingerId;
    return pointers_.back();
}

void StandardInputModule::Process() {
    drawOrderValid_ = false;
    UiInputSource* source = inputOverride_.Get();
    const int count = source ? source->TouchCount() : Input::TouchCount();
    for (Pointer& p : pointers_) p.seen = false;
    for (int i = 0; i < count; ++i) ProcessTouch(source ? source->GetTouch(i) : Input::GetTouch(i));
    // A finger that vanished without an end (its source was replaced) lifts where it was.
    for (Pointer& p : pointers_)
        if (p.active && !p.seen) Release(p);
}

void StandardInputModule::ProcessTouch(const Touch& touch) {
    Pointer& p = PointerFor(touch.fingerId);
    PointerEventData& d = p.data;
    // A finger without an active slot counts as beginning whatever its phase, so a touch first
    // seen while moving still gets its enter and down events.
    const bool began = touch.phase == TouchPhase::Began || !p.active;
    if (began && p.active) Release(p);  // a second begin of the same finger starts afresh
    p.seen = true;
    // The slot may hold no earlier position at a begin, so the delta starts at zero.
    d.delta = began ? Vector2::Zero() : touch.position - d.position;
    d.position = touch.position;
    SceneObject* hit = Hit(touch.position);
    d.pointerCurrentRaycast = hit;

    if (began) {
        p.active = true;
        d.pressPosition = touch.position;
        d.clickCount = touch.tapCount;
        d.dragging = false;
        d.pointerEnter = Send<IPointerEnterHandler>(hit, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
        d.pointerPress = Send<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // With no down handler under the finger, the click handler's object becomes the press
        // target, which Release needs to deliver up and click.
        if (!d.pointerPress) d.pointerPress = FindHandler<IPointerClickHandler>(hit);
        if (auto* dispatcher = GetComponent<UiEventDispatcher>()) {
            Button* button = nullptr;
            // Send calls every enabled button on the object; the first one decides the selection.
            Send<Button>(hit, [&](Button& b) {
                if (!button) button = &b;
            });
            dispatcher->SetSelected(button && button->IsInteractable() ? button->GetSceneObject() : nullptr);
        }
        // The drag target is fixed at the press, so the drag stays with it when the finger leaves
        // the object.
        d.pointerDrag = FindHandler<IDragHandler>(hit);
        if (!d.pointerDrag) d.pointerDrag = FindHandler<IBeginDragHandler>(hit);
    } else {
        SceneObject* enter = FindHandler<IPointerEnterHandler>(hit);
        // Compares handler objects, not hit graphics, so moving between two children of one
        // handler sends neither exit nor enter.
        if (enter != d.pointerEnter) {
            Send<IPointerExitHandler>(d.pointerEnter, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
            d.pointerEnter = Send<IPointerEnterHandler>(hit, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
        }
    }

    // Measured from the press, not from the last frame: an offset of (6, 8) has length 10 and
    // starts the drag. The frame that starts it can also send the first OnDrag below.
    if (!d.dragging && (d.position - d.pressPosition).Magnitude() >= kDragThreshold) {
        d.dragging = true;
        Send<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    if (d.dragging && !began && d.delta != Vector2::Zero())
        Send<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });

    // Runs after the begin branch, so a touch that is first seen already ended still gets a full
    // press and release.
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) Release(p);
}

void StandardInputModule::Release(Pointer& p) {
    PointerEventData& d = p.data;
    Send<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // A click needs no drag and a release over the same handler: pressing a button's label and
    // lifting on its background both resolve to the button.
    if (!d.dragging && d.pointerPress && FindHandler<IPointerClickHandler>(d.pointerCurrentRaycast) == d.pointerPress)
        Send<IPointerClickHandler>(d.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging) Send<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    Send<IPointerExitHandler>(d.pointerEnter, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // The id outlives the reset because ProcessTouch goes on filling this same slot after a
    // repeated begin.
    const int id = d.pointerId;
    p = Pointer{};
    p.data.pointerId = id;
}

// Dispatcher.

UiEventSystem::UiEventSystem(Runtime& runtime) {
    runtime.AddStageHandler(FrameStage::PointerEvents, [this] {
        if (UiEventDispatcher* d = Current()) d->Process();
    });
}

UiEventSystem& UiEventSystem::Get() { return Runtime::Get().Service<UiEventSystem>(); }

void UiEventSystem::Add(UiEventDispatcher* d) {
    // Removing first keeps one entry per dispatcher and moves a re-enabled one to the end, where
    // Current looks first.
    Remove(d);
    enabled_.emplace_back(d);
}

void UiEventSystem::Remove(UiEventDispatcher* d) {
    // Also sweeps out references whose dispatcher is gone.
    enabled_.erase(std::remove_if(enabled_.begin(), enabled_.end(), [d](const auto& r) { return !r || r.Get() == d; }),
                   enabled_.end());
}

UiEventDispatcher* UiEventSystem::Current() const {
    for (auto it = enabled_.rbegin(); it != enabled_.rend(); ++it)
        if (UiEventDispatcher* d = it->Get(); d && d->IsActiveAndEnabled()) return d;
    return nullptr;
}

UiEventDispatcher* UiEventDispatcher::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    UiEventSystem* system = rt->FindService<UiEventSystem>();
    return system ? system->Current() : nullptr;
}

void UiEventDispatcher::Process() {
    if (StandardInputModule* module = GetComponent<StandardInputModule>())
        if (module->IsActiveAndEnabled()) module->Process();
}

void UiEventDispatcher::OnEnable() {
    Component::OnEnable();
    UiEventSystem::Get().Add(this);
}

void UiEventDispatcher::OnDisable() {
    // Tolerates a missing runtime or event system, in which case there is no list to leave.
    if (Runtime::Current())
        if (UiEventSystem* system = Runtime::Current()->FindService<UiEventSystem>()) system->Remove(this);
    Component::OnDisable();
}

}  // namespace Platform

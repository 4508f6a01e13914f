/*
 * Answers which canvas an object lies in and fits root canvases to the screen. NearestAbove climbs
 * the parent objects to the first enabled canvas, and the questions about root, sorting and event
 * camera repeat that climb from each canvas's parent. CanvasLayout holds raw pointers to the
 * canvases that OnEnable adds and OnDisable removes. At the BeforeFrame stage it has each of them
 * follow the screen, which nested and world canvases skip.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/math/MathUtils.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

// The object itself is tested first, so a canvas looking for one above it has to pass its parent
// object, or it would find itself.
Canvas* Canvas::NearestAbove(const SceneObject* object) {
    for (const SceneObject* o = object; o != nullptr; o = o->ParentObject()) {
        // Asked for every graphic on every raycast: no list of components is built.
        for (Component* c : o->Components())
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->Enabled()) return canvas;
    }
    return nullptr;
}

// Null also comes back for a camera or world root whose camera is unset, so null alone does not
// prove an overlay.
const Camera* Canvas::EventCamera(const SceneObject* object) {
    const Canvas* canvas = NearestAbove(object);
    const Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    if (!root || root->GetRenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->WorldCamera();
}

bool Canvas::IsRootCanvas() const {
    const SceneObject* o = GetSceneObject();
    return !o || NearestAbove(o->ParentObject()) == nullptr;
}

// Each step restarts from the parent of the canvas just found, so the climb ends at the last
// enabled one. Disabled canvases in between are passed over.
Canvas* Canvas::RootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Canvas* c = root; c != nullptr;) {
        root = c;
        const SceneObject* o = c->GetSceneObject();
        c = o ? NearestAbove(o->ParentObject()) : nullptr;
    }
    return root;
}

// A nested canvas without the override, inside one that overrides with order 5, inside a root of
// order 0, gets the middle one. A root is returned whatever its own flag says.
const Canvas* Canvas::SortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting_) {
        const SceneObject* o = c->GetSceneObject();
        const Canvas* above = o ? NearestAbove(o->ParentObject()) : nullptr;
        if (!above) break;
        c = above;
    }
    return c;
}

int Canvas::RenderOrder() const { return SortingCanvas()->sortingOrder_; }

void Canvas::FollowScreen() {
    if (renderMode_ == RenderMode::WorldSpace || !IsRootCanvas()) return;
    RectTransform* rt = GetComponent<RectTransform>();
    Transform* t = GetTransform();
    if (!rt || !t) return;
    const Vector2 size(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // Anchored at the bottom left with a centred pivot, so the rectangle's corners are the screen's.
    if (rt->AnchorMin() != Vector2::Zero()) rt->SetAnchorMin(Vector2::Zero());
    if (rt->AnchorMax() != Vector2::Zero()) rt->SetAnchorMax(Vector2::Zero());
    if (rt->Pivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
    if (rt->SizeDelta() != size) rt->SetSizeDelta(size);

    const Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? camera_.Get() : nullptr;
    if (!camera) {
        // Overlay (and a camera canvas without its camera): world positions are pixel positions.
        t->SetPosition({size.x * 0.5f, size.y * 0.5f, 0.0f});
        t->SetRotation(Quaternion::Identity());
        t->SetLocalScale(Vector3::One());
        return;
    }
    const Transform* ct = camera->GetTransform();
    const float distance = planeDistance_;
    // The height the camera sees at the canvas's distance. An orthographic size of 5 gives 10
    // units, which on a screen 1000 pixels high makes the scale 0.01 units a pixel.
    const float viewHeight = camera->Orthographic()
                                 ? 2.0f * camera->OrthographicSize()
                                 : 2.0f * distance * std::tan(camera->FieldOfView() * 0.5f * DEG2RAD);
    const float scale = size.y > 0.0f ? viewHeight / size.y : 1.0f;
    t->SetPosition(ct->Position() + ct->Forward() * distance);
    t->SetRotation(ct->Rotation());
    // A parent's scale would stretch a root canvas; a root has no canvas above, but may have objects.
    const Transform* parent = t->Parent();
    const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
    // A world scale of 0.01 under a parent scaled by 2 needs a local scale of 0.005. An axis the
    // parent scales to zero keeps the undivided value.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    t->SetLocalScale({safeDiv(scale, parentScale.x), safeDiv(scale, parentScale.y), safeDiv(scale, parentScale.z)});
}

void Canvas::OnEnable() {
    CanvasLayout::Get().Add(this);
    // Placed at once, without waiting for the next BeforeFrame stage.
    FollowScreen();
}

void Canvas::OnDisable() {
    // The list is reached through the runtime, so with none current there is nothing to leave.
    if (Runtime::Current()) CanvasLayout::Get().Remove(this);
}

CanvasLayout::CanvasLayout(Runtime& runtime) {
    // The handler keeps `this`, so the layout must live as long as the handler can run.
    runtime.AddStageHandler(FrameStage::BeforeFrame, [this] { FollowScreen(); });
}

CanvasLayout& CanvasLayout::Get() { return Runtime::Get().Service<CanvasLayout>(); }

void CanvasLayout::Add(Canvas* canvas) {
    // A canvas added twice is kept once, so one Remove is enough to drop it.
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void CanvasLayout::Remove(Canvas* canvas) {
    auto it = std::find(canvases_.begin(), canvases_.end(), canvas);
    if (it != canvases_.end()) canvases_.erase(it);
}

void CanvasLayout::FollowScreen() {
    // By index: a canvas that enables another while it follows may grow the list.
    for (std::size_t i = 0; i < canvases_.size(); ++i) canvases_[i]->FollowScreen();
}

}  // namespace Platform

#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/graphics/Camera.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class SceneObject;
class Runtime;

// The root of drawn UI: straight onto the screen, in front of a camera, or in the world.
// A root canvas follows the screen at the start of every frame (see CanvasLayout); a nested one
// lies inside its parent's rectangle like any other element.
class Canvas : public Component {
    PLATFORM_REFLECT(Canvas, Component,
        f.Field("renderMode", &Canvas::renderMode_);
        f.Field("worldCamera", &Canvas::camera_);
        f.Field("sortingOrder", &Canvas::sortingOrder_);
        f.Field("overrideSorting", &Canvas::overrideSorting_);
        f.Field("planeDistance", &Canvas::planeDistance_));

    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    // The camera that draws it (camera and world modes); none when unset or destroyed.
    Camera* WorldCamera() const { return camera_.Get(); }
    void SetWorldCamera(Camera* camera) { camera_.Reset(camera); }

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Only for nested canvases: without it a nested canvas draws in its parent's order.
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    // How far before its camera a camera canvas stands.
    float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance) { planeDistance_ = distance; }

    // No enabled canvas above it.
    bool IsRootCanvas() const;
    // The outermost enabled canvas it lies in (itself when it is a root).
    Canvas* RootCanvas() const;
    // The order it draws in: its own when it is a root or overrides sorting, else its parent's.
    int RenderOrder() const;
    // The canvas whose order this one draws in (itself when it sorts on its own).
    const Canvas* SortingCanvas() const;

    // Places a root canvas over the screen as its mode asks; nested and world canvases are left.
    void FollowScreen();

    // The nearest enabled canvas on the object or above it, or none.
    static Canvas* NearestAbove(const SceneObject* object);
    // The camera pointer rays on the object start from: its root canvas's camera, none for an
    // overlay canvas or outside any canvas.
    static const Camera* EventCamera(const SceneObject* object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> camera_;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float planeDistance_ = 100.0f;
};

// The runtime's enabled canvases; at the start of every frame, before pointer events and frame
// hooks, the root ones follow the screen.
class CanvasLayout {
public:
    explicit CanvasLayout(Runtime& runtime);
    static CanvasLayout& Get();

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    const std::vector<Canvas*>& Canvases() const { return canvases_; }
    void FollowScreen();

private:
    std::vector<Canvas*> canvases_;
};

}  // namespace Platform

#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/graphics/Camera.h"
#include "platform/reflection/Registry.h"

namespace Platform {

class SceneObject;

// The root of drawn UI: straight onto the screen, in front of a camera, or in the world.
class Canvas : public Component {
    PLATFORM_REFLECT(Canvas, Component,
        f.Field("renderMode", &Canvas::renderMode_);
        f.Field("worldCamera", &Canvas::camera_));

    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    // The camera that draws it (camera and world modes); none when unset or destroyed.
    Camera* WorldCamera() const { return camera_.Get(); }
    void SetWorldCamera(Camera* camera) { camera_.Reset(camera); }

    // The nearest enabled canvas on the object or above it, or none.
    static Canvas* NearestAbove(const SceneObject* object);

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> camera_;
};

}  // namespace Platform

#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/graphics/Camera.h"
#include "platform/reflection/Registry.h"

namespace Platform {


// How the render pipeline treats one camera: a base camera renders its own image and then the
// overlay cameras of its stack, in order, on top of it; an overlay camera renders only as part of
// a base camera's stack.
class CameraRenderData : public Component {
    PLATFORM_REFLECT(CameraRenderData, Component,
        f.Field("renderType", &CameraRenderData::renderType_);
        f.Field("cameraStack", &CameraRenderData::cameraStack_));

    enum class RenderType { Base = 0, Overlay = 1 };

    RenderType GetRenderType() const { return renderType_; }
    void SetRenderType(RenderType type) { renderType_ = type; }

    // The live cameras of the stack, in order (destroyed ones are left out).
    std::vector<Camera*> CameraStack() const;
    // Appends; a camera already in the stack is not added twice.
    void AddToStack(Camera* camera);
    // True when it was in the stack.
    bool RemoveFromStack(Camera* camera);

    // The data on the camera's object, added when it has none; none without a camera.
    static CameraRenderData* Of(Camera* camera);

private:
    RenderType renderType_ = RenderType::Base;
    std::vector<Ref<Camera>> cameraStack_;
};

}  // namespace Platform

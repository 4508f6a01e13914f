/*
 * Keeps a camera's overlay stack as references that can outlive their cameras. Adding and removing
 * compare the live camera, and reading the stack skips dead entries without erasing them.
 */
#include "platform/graphics/CameraRenderData.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/graphics/Camera.h"

namespace Platform {

PLATFORM_REGISTER_ENUM(CameraRenderData::RenderType, Base, Overlay);

std::vector<Camera*> CameraRenderData::CameraStack() const {
    std::vector<Camera*> out;
    for (const Ref<Camera>& c : cameraStack_)
        if (Camera* camera = c.Get()) out.push_back(camera);
    return out;
}

void CameraRenderData::AddToStack(Camera* camera) {
    if (camera == nullptr) return;
    for (const Ref<Camera>& c : cameraStack_)
        if (c.Get() == camera) return;
    cameraStack_.emplace_back(camera);
}

bool CameraRenderData::RemoveFromStack(Camera* camera) {
    // The null check matters because a dead reference also yields null, and removing null would
    // otherwise erase it.
    auto it = std::find_if(cameraStack_.begin(), cameraStack_.end(),
                           [camera](const Ref<Camera>& c) { return camera != nullptr && c.Get() == camera; });
    if (it == cameraStack_.end()) return false;
    cameraStack_.erase(it);
    return true;
}

CameraRenderData* CameraRenderData::Of(Camera* camera) {
    if (camera == nullptr || camera->GetSceneObject() == nullptr) return nullptr;
    // Looks before adding, so repeated calls share one component; a mere lookup can therefore
    // change the object.
    if (CameraRenderData* data = camera->GetComponent<CameraRenderData>()) return data;
    return camera->GetSceneObject()->AddComponent<CameraRenderData>();
}

}  // namespace Platform

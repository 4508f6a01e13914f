#pragma once
#include <memory>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/CullingGroup.h"
#include "platform/graphics/ImageEffect.h"

namespace Platform {

class Runtime;

// The point of the frame where the window renders (just before the GUI pass). Headless it
// evaluates the culling groups, then hands each enabled camera's image to its image effects.
class RenderStage {
public:
    explicit RenderStage(Runtime& rt);

    void AddGroup(const std::shared_ptr<CullingGroup::State>& group) { groups_.push_back(group); }
    // This frame's images, kept until the next frame begins.
    RenderTexture* FrameTexture(int width, int height, const std::string& name);

    // Cameras list themselves while enabled.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);

private:
    void Run();
    void EvaluateGroups();
    void RunImageEffects();

    std::vector<std::weak_ptr<CullingGroup::State>> groups_;
    std::vector<std::unique_ptr<RenderTexture>> frameTextures_;
    std::vector<Camera*> enabledCameras_;
    // Each frame's lists, kept for their storage.
    std::vector<std::shared_ptr<CullingGroup::State>> liveGroups_;
    std::vector<Camera*> cameras_;
    std::vector<Ref<Camera>> cameraOrder_;
    std::vector<Ref<Component>> effects_;
};

}  // namespace Platform

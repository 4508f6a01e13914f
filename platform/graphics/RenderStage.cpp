/*
 * Hooks two points of the frame: old frame images are dropped as it begins, and culling groups and
 * then image effects run before the GUI. Each group's spheres are tested against its camera's
 * frustum, and only changes are reported. For the effects, enabled cameras are filtered, put in
 * order and walked, each passing an image along the chain of effects on its object. Callbacks and
 * effects can change the scene, so both passes work from local lists and check again before each
 * use.
 */
#include "platform/graphics/RenderStage.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"

namespace Platform {

RenderStage::RenderStage(Runtime& rt) {
    // Both handlers capture this, so the stage has to stay at one address for as long as the
    // runtime may call them.
    rt.AddStageHandler(FrameStage::BeforeFrame, [this] { frameTextures_.clear(); });
    rt.AddStageHandler(FrameStage::BeforeGui, [this] { Run(); });
}

RenderTexture* RenderStage::FrameTexture(int width, int height, const std::string& name) {
    // Each texture is held by its own pointer, so addresses already handed out survive the list
    // growing.
    frameTextures_.push_back(std::make_unique<RenderTexture>(width, height, "ARGB32", name));
    return frameTextures_.back().get();
}

void RenderStage::Run() {
    EvaluateGroups();
    RunImageEffects();
}

namespace {
bool InView(const std::array<Plane, 6>& planes, const BoundingSphere& s) {
    // A sphere is out only when it lies wholly behind one plane: with radius 1, a distance of -0.5
    // is still in view and -1.5 is not. Near a corner of the frustum this can count a sphere just
    // outside as visible.
    for (const Plane& p : planes)
        if (p.GetDistanceToPoint(s.position) < -s.radius) return false;
    return true;
}
}  // namespace

void RenderStage::EvaluateGroups() {
    std::erase_if(groups_, [](const auto& g) { return g.expired(); });
    // Locked first: a callback may release any group, its own included.
    std::vector<std::shared_ptr<CullingGroup::State>> live = std::move(liveGroups_);
    live.clear();
    for (const auto& g : groups_)
        if (auto s = g.lock()) live.push_back(std::move(s));
    for (const auto& g : live) {
        if (g->disposed) continue;
        Camera* camera = g->camera.Get();
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        const auto planes = camera->FrustumPlanes();
        const std::size_t n = std::min(g->spheres.size(), static_cast<std::size_t>(g->count));
        // Disposal is checked for each sphere because the callback for the previous one may have
        // disposed the group.
        for (std::size_t i = 0; i < n && !g->disposed; ++i) {
            const bool visible = InView(planes, g->spheres[i]);
            if (visible == g->visible[i]) continue;
            // Stored before the callback runs, so the new state is already in place if the
            // callback reads it, and is kept when there is no callback.
            g->visible[i] = visible;
            if (!g->onStateChanged) continue;
            CullingGroupEvent e;
            e.index = static_cast<int>(i);
            e.isVisible = visible;
            e.wasVisible = !visible;
            e.hasBecomeVisible = visible;
            e.hasBecomeInvisible = !visible;
            // Called through a copy, since the callback may replace or clear the group's own while
            // it is running.
            auto callback = g->onStateChanged;
            callback(e);
        }
    }
    live.clear();  // the groups' lives are their owners'
    liveGroups_ = std::move(live);
}

// Adding a camera twice keeps one entry. The list holds plain pointers, so a camera has to be
// removed before it is destroyed.
void RenderStage::AddCamera(Camera* camera) {
    if (std::find(enabledCameras_.begin(), enabledCameras_.end(), camera) == enabledCameras_.end())
        enabledCameras_.push_back(camera);
}

void RenderStage::RemoveCamera(Camera* camera) { std::erase(enabledCameras_, camera); }

namespace {
// The camera's place in a walk of the loaded scenes: its scene, the sibling indices from the
// root down, then its index among its object's components.
std::vector<int> WalkPosition(const std::vector<Scene*>& scenes, const Camera* camera) {
    std::vector<int> key;
    // Collected from the leaf up with the scene last, then reversed; the component index goes on
    // afterwards. Scene 0, root 2, child 1, component 3 gives {0, 2, 1, 3}, and such keys compare
    // number by number from the left.
    for (const Transform* t = camera->GetTransform(); t; t = t->Parent()) key.push_back(t->GetSiblingIndex());
    const Scene* scene = camera->GetSceneObject()->GetScene();
    key.push_back(static_cast<int>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin()));
    std::reverse(key.begin(), key.end());
    const auto& components = camera->GetSceneObject()->Components();
    key.push_back(static_cast<int>(std::find(components.begin(), components.end(), camera) - components.begin()));
    return key;
}
}  // namespace

void RenderStage::RunImageEffects() {
    Runtime& rt = Runtime::Get();
    cameras_.clear();
    for (Camera* c : enabledCameras_) {
        if (!c->IsActiveAndEnabled()) continue;
        const Scene* scene = c->GetSceneObject()->GetScene();
        if (scene && scene->IsLoaded() && scene != rt.AssetScene()) cameras_.push_back(c);
    }
    // Cameras of one depth go in the order a walk of the scenes' hierarchy meets them.
    bool ties = false;
    for (std::size_t i = 0; i < cameras_.size() && !ties; ++i)
        for (std::size_t j = i + 1; j < cameras_.size() && !ties; ++j)
            ties = cameras_[i]->Depth() == cameras_[j]->Depth();
    // Keys are built only when two depths are equal, as they cost a walk up the hierarchy per
    // camera. The depth sort that follows has to leave equal depths in this order.
    if (ties) {
        const std::vector<Scene*> scenes = rt.LoadedScenes();
        std::vector<std::pair<std::vector<int>, Camera*>> keyed;
        for (Camera* c : cameras_) keyed.emplace_back(WalkPosition(scenes, c), c);
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < keyed.size(); ++i) cameras_[i] = keyed[i].second;
    }
    Camera::SortByDepth(cameras_);
    // Held by reference: an effect may destroy a camera or add one.
    std::vector<Ref<Camera>> order = std::move(cameraOrder_);
    order.assign(cameras_.begin(), cameras_.end());
    std::vector<Ref<Component>> effects = std::move(effects_);
    for (const Ref<Camera>& ref : order) {
        Camera* camera = ref.Get();
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        effects.clear();
        for (Component* c : camera->GetSceneObject()->Components())
            if (dynamic_cast<IImageEffect*>(c)) effects.emplace_back(c);
        // A camera without effects gets no frame images at all.
        if (effects.empty()) continue;
        const int w = camera->PixelWidth(), h = camera->PixelHeight();
        RenderTexture* source = FrameTexture(w, h, camera->Name() + " image");
        for (const Ref<Component>& e : effects) {
            Component* c = e.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            // Each effect writes a new image that becomes the next one's source, so two effects
            // use three images. A disabled or destroyed effect is passed over and the source stays
            // as it was.
            RenderTexture* destination = FrameTexture(w, h, camera->Name() + " image");
            auto* effect = dynamic_cast<IImageEffect*>(c);
            rt.SafeCall(c, "image effect", [&] { effect->OnRenderImage(source, destination); });
            source = destination;
        }
    }
    // Emptied before being handed back, so only the storage is kept and no references last into
    // the next frame.
    order.clear();
    effects.clear();
    cameraOrder_ = std::move(order);
    effects_ = std::move(effects);
}

}  // namespace Platform

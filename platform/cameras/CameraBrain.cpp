/*
 * Picks the live virtual camera that should be seen and drives the real Camera on the brain's
 * object with its pose. CameraSystem keeps the lists of cameras and brains and, in the Cameras
 * stage of the frame, runs ManualUpdate on each brain. That call brings the live cameras up to
 * date, detects a change of the active one, blends from the last pose if allowed, adds noise and
 * writes the result. pose_ carries the view without noise from one update to the next and is where
 * the next blend starts.
 */
#include "platform/cameras/CameraBrain.h"

#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/cameras/CameraNoise.h"
#include "platform/graphics/Camera.h"

PLATFORM_REGISTER_ENUM(Platform::CameraBlendStyle, Cut, Linear, EaseInOut);
PLATFORM_REGISTER(Platform::CameraBlendDefinition, void, f.Field("style", &Self::style); f.Field("time", &Self::time));

namespace Platform {

namespace {
// Position and lens are not clamped to the range between the two poses, so w is expected in 0..1;
// ManualUpdate ends the blend before the ratio reaches 1.
CameraPose Mix(const CameraPose& a, const CameraPose& b, float w) {
    CameraPose out;
    out.position = Vector3::LerpUnclamped(a.position, b.position, w);
    out.rotation = Quaternion::Slerp(a.rotation, b.rotation, w);
    auto lerp = [w](float x, float y) { return x + (y - x) * w; };
    out.lens.fieldOfView = lerp(a.lens.fieldOfView, b.lens.fieldOfView);
    out.lens.nearClipPlane = lerp(a.lens.nearClipPlane, b.lens.nearClipPlane);
    out.lens.farClipPlane = lerp(a.lens.farClipPlane, b.lens.farClipPlane);
    return out;
}

float Weight(CameraBlendStyle style, float u) {
    if (style == CameraBlendStyle::Linear) return u;
    // Eases in and out with no speed at either end: u = 0.25 gives 0.15625 and u = 0.5 gives 0.5.
    // Cut would land here as well, but ManualUpdate starts no blend with that style.
    return u * u * (3.0f - 2.0f * u);
}
}  // namespace

// ------------------------------------------------------------------ brain

void CameraBrain::OnCreate() {
    Component::OnCreate();
    CameraSystem::Current().Add(this);
}

void CameraBrain::OnDestroy() {
    // Looks the system up without creating it, because a brain can be destroyed when the runtime
    // or the system is no longer there.
    if (auto* system = Runtime::Current() ? Runtime::Current()->FindService<CameraSystem>() : nullptr)
        system->Remove(this);
    Component::OnDestroy();
}

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
    auto* system = Runtime::Current() ? Runtime::Current()->FindService<CameraSystem>() : nullptr;
    return system ? system->HighestLive() : nullptr;
}

Camera* CameraBrain::OutputCamera() const { return GetComponent<Camera>(); }

void CameraBrain::ShiftBlend(const VirtualCamera* towards, const Vector3& delta) {
    // Only the start of the blend is moved; its end is read from the camera's State() at each
    // update. A blend towards another camera is left alone.
    if (blending_ && current_.Get() == towards) blendFrom_.position = blendFrom_.position + delta;
}

void CameraBrain::ManualUpdate() {
    if (!IsActiveAndEnabled()) return;
    const float dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // Runs on for as long as the brain updates, across camera changes, and serves as the clock for
    // the noise.
    time_ += dt;
    const int frame = Time::FrameCount();
    // Every live camera is updated, not just the active one. The frame check skips a camera
    // already marked with this frame, so that several brains do not apply dt to it twice.
    for (const Ref<VirtualCamera>& cam : CameraSystem::Current().Cameras())
        if (cam && cam->IsLive() && cam->updatedFrame_ != frame) cam->UpdateState(dt);

    VirtualCamera* active = ActiveVirtualCamera();
    VirtualCamera* previous = current_.Get();
    if (active != previous || (active != nullptr && current_.WasDestroyed())) {
        // The first camera ever shown cuts in, since there is no pose to blend from. hasPose_
        // stays set when no camera is live, so a later camera blends from the last view.
        const bool canBlend = active != nullptr && hasPose_ && defaultBlend.style != CameraBlendStyle::Cut &&
                              defaultBlend.time > 0.0f;
        blending_ = canBlend;
        if (canBlend) {
            // pose_ may itself be the middle of a blend, so interrupting one continues from what
            // was on screen without a jump. The definition is copied so that editing defaultBlend
            // does not disturb a running blend.
            blendFrom_ = pose_;
            blendElapsed_ = 0.0f;
            blend_ = defaultBlend;
        }
        current_.Reset(active);
        CameraActivated.Raise(active, previous);
    }
    // With no live camera the output camera simply keeps its last position and lens.
    if (active == nullptr) {
        blending_ = false;
        return;
    }

    CameraPose pose = active->State();
    if (blending_) {
        // The update that starts a blend also counts: with a time of 1 and dt of 0.25 the first
        // blended view is already at u = 0.25. Once the time is reached, the camera's own pose is
        // used unmixed.
        blendElapsed_ += dt;
        if (blendElapsed_ >= blend_.time) {
            blending_ = false;
        } else {
            pose = Mix(blendFrom_, pose, Weight(blend_.style, blendElapsed_ / blend_.time));
        }
    }
    // Stored before noise is added, so shake does not become part of the next blend's starting
    // pose.
    pose_ = pose;
    hasPose_ = true;

    Vector3 position = pose.position;
    Quaternion rotation = pose.rotation;
    if (CameraNoise* noise = active->GetComponent<CameraNoise>(); noise != nullptr && noise->Enabled()) {
        Vector3 offset, turn;
        noise->Sample(time_, offset, turn);
        // The offset is turned by the camera's rotation first, so it shakes along the view's own
        // axes; multiplying the turn on the right does the same for rotation.
        position = position + rotation * offset;
        rotation = rotation * Quaternion::Euler(turn);
    }
    if (Camera* camera = OutputCamera()) {
        camera->GetTransform()->SetPositionAndRotation(position, rotation);
        camera->SetFieldOfView(pose.lens.fieldOfView);
        camera->SetNearClipPlane(pose.lens.nearClipPlane);
        camera->SetFarClipPlane(pose.lens.farClipPlane);
    }
}

// ------------------------------------------------------------------ system

CameraSystem::CameraSystem(Runtime& rt) {
    rt.AddStageHandler(FrameStage::Cameras, [this] { Update(); });
}

CameraSystem& CameraSystem::Current() { return Runtime::Get().Service<CameraSystem>(); }

void CameraSystem::Add(VirtualCamera* camera) { cameras_.emplace_back(camera); }
void CameraSystem::Add(CameraBrain* brain) { brains_.emplace_back(brain); }

void CameraSystem::Remove(VirtualCamera* camera) {
    // The same pass also drops entries whose reference has become empty.
    std::erase_if(cameras_, [camera](const Ref<VirtualCamera>& c) { return c.Raw() == camera || !c; });
}

void CameraSystem::Remove(CameraBrain* brain) {
    std::erase_if(brains_, [brain](const Ref<CameraBrain>& b) { return b.Raw() == brain || !b; });
}

VirtualCamera* CameraSystem::HighestLive() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : cameras_) {
        VirtualCamera* cam = ref.Get();
        if (cam == nullptr || !cam->IsLive()) continue;
        // The higher priority wins, and between equals the larger stamp: of two cameras at
        // priority 10 with stamps 3 and 7, the second is chosen.
        if (best == nullptr || cam->priority_ > best->priority_ ||
            (cam->priority_ == best->priority_ && cam->stamp_ > best->stamp_))
            best = cam;
    }
    return best;
}

void CameraSystem::Update() {
    // A copy: a brain's event handler may add or remove cameras and brains. Its storage is
    // kept between frames.
    std::vector<Ref<CameraBrain>> brains = std::move(brainWalk_);
    brains.assign(brains_.begin(), brains_.end());
    // References are resolved one by one during the walk, so a brain destroyed by an earlier
    // brain's handler is skipped.
    for (const Ref<CameraBrain>& brain : brains)
        if (CameraBrain* b = brain.Get()) Runtime::Get().SafeCall(b, "camera brain", [b] { b->ManualUpdate(); });
    // Cleared before it is put back so that no references are held between frames; the capacity
    // remains.
    brains.clear();
    brainWalk_ = std::move(brains);
}

}  // namespace Platform

/*
 * Acts as a handle on shared state that the constructor registers with the render stage. The
 * setters write into that state and the queries read it back. Disposal, also run on destruction,
 * marks the state and leaves its contents in place.
 */
#include "platform/graphics/CullingGroup.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/RenderStage.h"

namespace Platform {

CullingGroup::CullingGroup() : state_(std::make_shared<State>()) {
    Runtime::Get().Service<RenderStage>().AddGroup(state_);
}

CullingGroup::~CullingGroup() { Dispose(); }

Camera* CullingGroup::TargetCamera() const { return state_->camera.Get(); }
void CullingGroup::SetTargetCamera(Camera* camera) { state_->camera.Reset(camera); }

void CullingGroup::SetBoundingSpheres(std::vector<BoundingSphere> spheres) {
    state_->spheres = std::move(spheres);
    // Flags carry over by index, not by sphere: going from two spheres to three keeps the first
    // two flags and starts the third invisible.
    state_->visible.resize(state_->spheres.size(), false);
}
const std::vector<BoundingSphere>& CullingGroup::BoundingSpheres() const { return state_->spheres; }
void CullingGroup::SetBoundingSphereCount(int count) { state_->count = std::max(0, count); }
int CullingGroup::BoundingSphereCount() const { return state_->count; }

void CullingGroup::SetStateChangedCallback(StateChanged callback) { state_->onStateChanged = std::move(callback); }

bool CullingGroup::IsVisible(int index) const {
    const auto& v = state_->visible;
    // The negative check comes first, since the cast would turn -1 into a huge index.
    return index >= 0 && static_cast<std::size_t>(index) < v.size() && v[static_cast<std::size_t>(index)];
}

// The callback stays: it may be running the disposal.
void CullingGroup::Dispose() { state_->disposed = true; }
bool CullingGroup::IsDisposed() const { return state_->disposed; }

}  // namespace Platform

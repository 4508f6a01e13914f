/*
 * Switches a fixed object's renderers on and off as the culling manager reports it in or out of
 * view. Creation gathers the renderers of the object and its active descendants into one list, and
 * both visibility hooks run over that list.
 */
#include "ui/rendering/CullingGroupMember.h"

#include "core/data/CollectionExtensions.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(CullingGroupMember, Platform::Component, f.Field("_cullingRadius", &Self::_cullingRadius));

namespace {
// By each object's own flag: while a hierarchy is being activated, children are not yet marked
// active when their parent's creation runs.
void GatherActive(const Platform::SceneObject* o, std::vector<Platform::Ref<Platform::Renderer>>& out) {
    // An inactive object ends the walk here, so its whole subtree is left out, even children whose
    // own flag is active.
    if (!o->ActiveSelf()) return;
    for (Platform::Renderer* r : o->GetComponents<Platform::Renderer>()) out.emplace_back(r);
    for (Platform::Transform* child : o->GetTransform()->Children()) GatherActive(child->GetSceneObject(), out);
}
}  // namespace

void CullingGroupMember::OnCreate() {
    Component::OnCreate();
    _renderers.clear();
    for (Platform::Renderer* r : GetSceneObject()->GetComponents<Platform::Renderer>()) _renderers.emplace_back(r);
    for (Platform::Transform* child : GetTransform()->Children()) GatherActive(child->GetSceneObject(), _renderers);
}

// The manager reads this once, while initialising, so moving the object later does not move its
// sphere.
Platform::Vector3 CullingGroupMember::_pCullingPosition() const { return GetTransform()->Position(); }

void CullingGroupMember::OnVisible() { SetRenderersEnabled(true); }
void CullingGroupMember::OnInvisible() { SetRenderersEnabled(false); }

void CullingGroupMember::SetRenderersEnabled(bool enabled) {
    CollectionExtensions::ForEach<Platform::Ref<Platform::Renderer>>(_renderers, [enabled](auto& r) {
        // A renderer destroyed since creation reads as none and is skipped.
        if (Platform::Renderer* renderer = r.Get()) renderer->SetEnabled(enabled);
    });
}

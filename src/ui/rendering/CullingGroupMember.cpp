#include "ui/rendering/CullingGroupMember.h"

#include "core/data/CollectionExtensions.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(CullingGroupMember, Platform::Component, f.Field("_cullingRadius", &Self::_cullingRadius));

void CullingGroupMember::OnCreate() {
    Component::OnCreate();
    _renderers.clear();
    for (Platform::Renderer* r : GetSceneObject()->GetComponentsInChildren<Platform::Renderer>()) _renderers.emplace_back(r);
}

Platform::Vector3 CullingGroupMember::_pCullingPosition() const { return GetTransform()->Position(); }

void CullingGroupMember::OnVisible() { SetRenderersEnabled(true); }
void CullingGroupMember::OnInvisible() { SetRenderersEnabled(false); }

void CullingGroupMember::SetRenderersEnabled(bool enabled) {
    CollectionExtensions::ForEach<Platform::Ref<Platform::Renderer>>(_renderers, [enabled](auto& r) {
        if (Platform::Renderer* renderer = r.Get()) renderer->SetEnabled(enabled);
    });
}

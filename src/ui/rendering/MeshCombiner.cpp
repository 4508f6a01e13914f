/*
 * Bakes the submeshes below the object into one mesh in that object's space, then deactivates its
 * direct children so that the geometry is not shown twice. The object is moved to the origin while
 * the matrices are read and put back afterwards. The component owns the result; the object's
 * filter and the caller get a plain pointer to it.
 */
#include "ui/rendering/MeshCombiner.h"

#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(MeshCombiner, Platform::Component, );

Platform::Mesh* MeshCombiner::CombineMeshSceneObjects() {
    if (Platform::Runtime::Get().IsPlaying()) return nullptr;
    Platform::SceneObject* self = GetSceneObject();
    Platform::Transform* t = GetTransform();
    const Platform::Vector3 position = t->Position();
    const Platform::Quaternion rotation = t->Rotation();
    // At the origin and unrotated, the object adds neither position nor rotation to the parts'
    // world matrices; its own transform brings both back once it is restored.
    t->SetPosition(Platform::Vector3::Zero());
    t->SetRotation(Platform::Quaternion::Identity());

    // Below the object only: its own filter receives the result and must not feed it.
    std::vector<Platform::CombineInstance> parts;
    for (Platform::MeshFilter* filter : self->GetComponentsInChildren<Platform::MeshFilter>()) {
        if (filter->GetSceneObject() == self || !filter->SharedMesh()) continue;
        parts.push_back({filter->SharedMesh(), 0, filter->GetTransform()->LocalToWorldMatrix()});
        // Submesh 0 is already in; a mesh with three adds 1 and 2 here.
        for (int s = 1; s < filter->SharedMesh()->SubMeshCount(); ++s)
            parts.push_back({filter->SharedMesh(), s, filter->GetTransform()->LocalToWorldMatrix()});
    }
    _combined = std::make_shared<Platform::Mesh>(self->Name() + " combined");
    _combined->CombineMeshes(parts);

    auto* own = self->GetComponent<Platform::MeshFilter>();
    if (own == nullptr) own = self->AddComponent<Platform::MeshFilter>();
    own->SetSharedMesh(_combined.get());

    t->SetPosition(position);
    t->SetRotation(rotation);
    for (Platform::Transform* child : std::vector<Platform::Transform*>(t->Children()))
        child->GetSceneObject()->SetActive(false);
    return _combined.get();
}

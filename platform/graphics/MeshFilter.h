/*
 * Holds a reference to one mesh and hands it out as a plain pointer, looked up on each call;
 * reflection reaches the same reference as "sharedMesh".
 */
#pragma once
#include "platform/Component.h"
#include "platform/graphics/Mesh.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// The mesh an object's renderer draws.
class MeshFilter : public Component {
    PLATFORM_REFLECT(MeshFilter, Component, f.Field("sharedMesh", &MeshFilter::mesh_));

    Mesh* SharedMesh() const { return mesh_.Get(); }
    void SetSharedMesh(Mesh* mesh) { mesh_.Reset(mesh); }

private:
    Ref<Mesh> mesh_;
};

}  // namespace Platform

#pragma once
#include <memory>

#include "platform/Component.h"
#include "platform/graphics/Mesh.h"

// An editing tool: merges the meshes below its object into one mesh on the object's own mesh
// filter. Works only while the runtime is being edited, not played.
class MeshCombiner : public Platform::Component {
public:
    // None while playing.
    Platform::Mesh* CombineMeshSceneObjects();

private:
    std::shared_ptr<Platform::Mesh> _combined;
};

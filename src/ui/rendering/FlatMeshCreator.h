#pragma once
#include <memory>
#include <utility>

#include "platform/graphics/Mesh.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace VeltoEngine {

// Builds flat rectangular grids of square quads in any plane.
class FlatMeshCreator {
public:
    struct MeshParameters {
        Platform::Vector2 _meshSize{1, 1};
        Platform::Vector2 _quadSize{1, 1};
        Platform::Vector2 _textureSize{1, 1};
        Platform::Vector3 _xAxis{1, 0, 0};
        Platform::Vector3 _yAxis{0, 1, 0};
    };

    // Whole quads only, so the grid reaches past the mesh size on the right and at the bottom
    // when it is not a multiple of the quad size. `resOut` gets the quads across and down.
    // Sizes not above 0 are refused with an error: no mesh, `resOut` (0, 0).
    static std::shared_ptr<Platform::Mesh> CreateMesh(const MeshParameters& meshParams, std::pair<int, int>& resOut);
};

}  // namespace VeltoEngine

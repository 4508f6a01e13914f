#pragma once
#include <memory>
#include <string_view>

#include "platform/graphics/Mesh.h"

namespace Platform {

// The built-in shapes scene files name as meshes: "Cube" (1 unit), "Plane" (10 x 10 on the
// ground, facing up), "Quad" (1 x 1, facing -z), "Cylinder" and "Capsule" (2 high, radius 0.5),
// "Sphere" (radius 0.5). All are centred on the origin, with normals and texture coordinates.
namespace PrimitiveMeshes {
bool IsName(std::string_view name);
// A new mesh of that shape; none for a name that is not one.
std::unique_ptr<Mesh> Make(std::string_view name);
}  // namespace PrimitiveMeshes

}  // namespace Platform

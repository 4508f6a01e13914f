// Graphics types that are registered outside their class bodies.
#include "platform/graphics/Mesh.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// Meshes carry no fields a file sets yet; registered so references to them have a type.
PLATFORM_REGISTER(Mesh, Object, );

}  // namespace Platform

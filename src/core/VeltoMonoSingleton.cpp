#include "core/VeltoMonoSingleton.h"

namespace VeltoEngine::Detail {

// The platform has no resource templates yet, so this road finds nothing and the lookup
// goes on to creating a new object.
Platform::SceneObject* InstantiateSingletonTemplate(const std::string& resourceName) {
    (void)resourceName;
    return nullptr;
}

}  // namespace VeltoEngine::Detail

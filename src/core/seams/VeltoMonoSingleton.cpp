/*
 * Copies a named resource template into a scene object for the singleton lookup, which builds a
 * bare object if it gets null.
 */
#include "core/seams/VeltoMonoSingleton.h"

#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"

namespace VeltoEngine::Detail {

Platform::SceneObject* InstantiateSingletonTemplate(const std::string& resourceName) {
    Platform::SceneObject* original = Platform::Resources::LoadTemplate(resourceName);
    return original ? Platform::Instantiate(original) : nullptr;
}

}  // namespace VeltoEngine::Detail

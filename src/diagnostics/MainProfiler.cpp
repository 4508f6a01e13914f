/*
 * Holds the global profiler in a function-local static reference, fills it on demand and marks its
 * scene object to survive scene changes on every access.
 */
#include "diagnostics/MainProfiler.h"

#include "platform/Reset.h"
#include "platform/Runtime.h"

namespace VeltoEngine {
namespace {

Platform::Ref<MainProfiler>& Instance() {
    static Platform::Ref<MainProfiler> instance;
    // A static initialiser runs once, so repeated access doesn't add the reset callback again.
    static const bool registered = Platform::ResetRegistry::Add([] { instance.Reset(); });
    (void)registered;
    return instance;
}

}  // namespace

MainProfiler* MainProfiler::_pInstance() {
    Platform::Ref<MainProfiler>& instance = Instance();
    EnsureInstance(instance);
    Platform::Runtime::Get().KeepAcrossScenes(instance->GetSceneObject());
    return instance.Get();
}

}  // namespace VeltoEngine

#include "diagnostics/MainProfiler.h"

#include <string>

#include "core/seams/TypeNames.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"

namespace VeltoEngine {
namespace {

Platform::Ref<MainProfiler>& Instance() {
    static Platform::Ref<MainProfiler> instance;
    static const bool registered = Platform::ResetRegistry::Add([] { instance.Reset(); });
    (void)registered;
    return instance;
}

// "VeltoEngine.MainProfiler": the type's full name as the library names objects.
std::string ObjectName() {
    std::string name = Detail::FullTypeName<MainProfiler>();
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
        name.replace(at, 2, ".");
    return name;
}

}  // namespace

MainProfiler* MainProfiler::_pInstance() {
    Platform::Ref<MainProfiler>& instance = Instance();
    if (MainProfiler* live = instance.Get()) return live;
    Platform::SceneObject* holder = Platform::SceneObject::Create(ObjectName());
    holder->SetActive(false);
    Platform::Runtime::Get().KeepAcrossScenes(holder);
    instance.Reset(holder->AddComponent<MainProfiler>());
    return instance.Get();
}

}  // namespace VeltoEngine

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
    // Copied, not replaced in place: g++ 12 warns falsely (-Wrestrict) about the shrinking replace.
    const std::string full = Detail::FullTypeName<MainProfiler>();
    std::string name;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const bool separator = full.compare(i, 2, "::") == 0;
        name += separator ? '.' : full[i];
        i += separator ? 1 : 0;
    }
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

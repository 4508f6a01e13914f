#include "diagnostics/DebugProfilerBase.h"

#include "platform/SceneObject.h"

namespace VeltoEngine {

bool DebugProfilerBase::_pIsEnabled() const {
    const Platform::SceneObject* o = GetSceneObject();
    return o != nullptr && o->ActiveSelf();
}

void DebugProfilerBase::_pIsEnabled(bool value) {
    if (Platform::SceneObject* o = GetSceneObject()) o->SetActive(value);
}

}  // namespace VeltoEngine

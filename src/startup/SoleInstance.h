#pragma once
#include <string>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"

namespace VeltoEngine {

// Components that exist once and are made on demand: the first stays in charge and is kept
// across scene changes; a later copy logs `errorText` and is destroyed. True when `self` holds
// the slot.
template <class T>
bool ClaimSoleInstance(Platform::Ref<T>& slot, T& self, const std::string& errorText) {
    if (slot && slot.Get() != &self) {
        Platform::Log::Error(errorText, &self);
        Platform::Runtime::Get().Destroy(&self);
        return false;
    }
    slot.Reset(&self);
    Platform::Runtime::Get().KeepAcrossScenes(self.GetSceneObject());
    return true;
}

}  // namespace VeltoEngine

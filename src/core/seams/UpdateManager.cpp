/*
 * Lets any code run a callback on each frame through static calls, without a component of its own.
 * Host finds or makes a single component and keeps it in a static slot, the add and remove calls
 * go to its event, and OnFrame raises that event with the delta time.
 */
#include "core/seams/UpdateManager.h"

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace {
Platform::Ref<UpdateManager::UpdateHandler>& HandlerSlot() {
    static Platform::Ref<UpdateManager::UpdateHandler> _updateHandler;
    static const bool registered = Platform::ResetRegistry::Add([] { _updateHandler.Reset(); });
    (void)registered;
    return _updateHandler;
}
}  // namespace

void UpdateManager::UpdateHandler::OnFrame() {
    Platform::Component::OnFrame();
    _onUpdate.Raise(Platform::Time::DeltaTime());
}

UpdateManager::UpdateHandler* UpdateManager::Host() {
    auto& slot = HandlerSlot();
    // A destroyed host reads as none here, so the next call makes a new one with no callbacks on
    // it.
    if (UpdateHandler* live = slot.Get()) return live;
    if (Platform::Runtime::Current() == nullptr) return nullptr;
    // Not kept across scene changes: it belongs to the scene active now.
    Platform::SceneObject* object = Platform::SceneObject::Create("UpdateHandler");
    slot.Reset(object->AddComponent<UpdateHandler>());
    return slot.Get();
}

void UpdateManager::AddUpdate(const UpdateHandler::OnUpdate& update) {
    if (UpdateHandler* host = Host()) {
        host->AddUpdate(update);
    } else {
        Platform::Log::Error("[UpdateManager] AddUpdate: no runtime is running, the callback is not registered");
    }
}

void UpdateManager::RemoveUpdate(const UpdateHandler::OnUpdate& update) {
    // Host makes a component on demand, so with a runtime running even a removal can create an
    // empty host.
    if (UpdateHandler* host = Host()) host->RemoveUpdate(update);
}

void UpdateManager::RemoveAllUpdates() {
    if (UpdateHandler* host = Host()) host->RemoveAll();
}

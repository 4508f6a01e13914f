#include "startup/InitialisationProxy.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "startup/InitialisationFacade.h"

bool InitialisationProxy::IsProxied(const Platform::Component* script) {
    if (!Platform::IsAlive(script) || script->GetSceneObject() == nullptr) return false;
    for (const InitialisationProxy* proxy : script->GetSceneObject()->GetComponents<InitialisationProxy>())
        if (proxy->_targetScript.Get() == script) return true;
    return false;
}

void InitialisationProxy::OnCreate() {
    if (Platform::Component* script = _targetScript.Get()) {
        _target.Reset(dynamic_cast<ITarget*>(script));
        if (!_target) {
            Platform::Log::Error(std::string(LOG_TAG) + "Target script '" + script->ToString() +
                                     "' does not implement ITarget interface",
                                 this);
            // Out of the queue for good, so its target never runs; the facade's walk over its
            // children may have taken it before this hook ran.
            staysOutOfQueue_ = true;
            if (InitialisationFacade::_pExists())
                if (InitialisationFacade* facade = InitialisationFacade::_pInstance()) facade->removeFromQueue(this);
            Platform::Component::OnCreate();
            return;
        }
        _target->_pInitialisationState(InitialisationState::WAITING_TO_START);
    } else {
        // It still joins the queue and holds it unfinished; say why start-up never ends.
        Platform::Log::Error(std::string(LOG_TAG) + "No target script", this);
    }
    InitialisationObject::OnCreate();
}

void InitialisationProxy::OnDestroy() {
    if (ITarget* target = _target.Get()) target->_pInitialisationState(InitialisationState::FINISHED);
    InitialisationObject::OnDestroy();
}

void InitialisationProxy::startInitialising() {
    ITarget* target = _target.Get();
    if (target == nullptr) return;
    target->OnStartInitialising();
    // The target's start may have destroyed it.
    if ((target = _target.Get()) != nullptr) _currentState = target->_pInitialisationState();
}

InitialisationState InitialisationProxy::updateInitialisation() {
    if (ITarget* target = _target.Get()) _currentState = target->OnUpdateInitialising();
    return _currentState;
}

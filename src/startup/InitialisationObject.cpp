/*
 * Gives a start-up job its life cycle between the facade's queue and the job manager. Creation
 * queues the job, Start hands over to startInitialising, and Update stores whatever
 * updateInitialisation reports until that is FINISHED. Destruction takes the job out of the queue
 * again.
 */
#include "startup/InitialisationObject.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "startup/InitialisationFacade.h"

std::string InitialisationObject::_pName() const {
    const Platform::SceneObject* owner = GetSceneObject();
    return owner != nullptr ? owner->Name() : std::string();
}

bool InitialisationObject::Start() {
    startInitialising();
    // False means the work has not begun.
    return _currentState != InitialisationState::WAITING_TO_START;
}

void InitialisationObject::Update() { _currentState = updateInitialisation(); }

void InitialisationObject::AddInitialisationDependency(InitialisationObject* newDep) {
    if (_currentState == InitialisationState::FINISHED) {
        Platform::Log::Warning(
            "[InitialisationObject] Adding dependency: New dependency will have no effect because initialisaion has "
            "already finished",
            this);
    }
    // An entry already in the list is not added twice.
    Platform::Ref<InitialisationObject> dep(newDep);
    if (std::find(_initDepends.begin(), _initDepends.end(), dep) == _initDepends.end()) _initDepends.push_back(dep);
}

void InitialisationObject::OnCreate() {
    Platform::Component::OnCreate();
    if (InitialisationFacade* facade = InitialisationFacade::_pInstance()) facade->addToQueue(this);
    // Set after queueing, so a state assigned before this call is overwritten.
    _currentState = InitialisationState::WAITING_TO_START;
}

void InitialisationObject::OnDestroy() {
    // Set before leaving the queue, so that anyone asking meanwhile sees a finished job.
    _currentState = InitialisationState::FINISHED;
    // Never makes the facade: a job going away has nothing to queue.
    if (InitialisationFacade::_pExists()) {
        if (InitialisationFacade* facade = InitialisationFacade::_pInstance()) facade->removeFromQueue(this);
    }
    Platform::Component::OnDestroy();
}

/*
 * Keeps its object across scene changes and reports itself finished as soon as initialising
 * starts.
 */
#include "startup/WebGLBootParams.h"

#include "platform/Runtime.h"

void WebGLBootParams::OnCreate() {
    InitialisationObject::OnCreate();
    Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
}

void WebGLBootParams::startInitialising() { _currentState = InitialisationState::FINISHED; }

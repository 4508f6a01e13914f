/*
 * Runs a settable callback on each frame from a scene object kept across scenes, skipping it once
 * its target is destroyed.
 */
#include "core/seams/UpdateForwarder.h"

#include "platform/Runtime.h"

void UpdateForwarder::OnCreate() {
    Platform::Component::OnCreate();
    Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
}

void UpdateForwarder::OnFrame() {
    Platform::Component::OnFrame();
    if (OnUpdateFunction && OnUpdateFunction.IsTargetAlive()) OnUpdateFunction();
}

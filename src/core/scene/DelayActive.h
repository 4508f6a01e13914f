#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"

// Hides a child on its first frame and shows it `_delaySec` seconds after StartDelay.
class DelayActive : public Platform::Component {
public:
    float _delaySec = 1.0f;
    Platform::Ref<Platform::SceneObject> _childToActivate;
    float _delayTime = 0.0f;

    // Bound to events in scene data, so it is registered by name.
    void StartDelay();

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

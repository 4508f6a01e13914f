#pragma once
#include "platform/Component.h"
#include "platform/math/Vector3.h"

// Circles its first-frame position in the world x-y plane, starting straight above it and
// turning from +y towards +x.
class RotateAroundCenterOrigin : public Platform::Component {
public:
    float RotateSpeed = 5.0f;  // radians per second
    float Radius = 0.1875f;
    Platform::Vector3 _centre;
    float _angle = 0.0f;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};

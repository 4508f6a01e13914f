#pragma once
#include "platform/Component.h"
#include "platform/math/Vector3.h"

// Spins about an axis at a number of turns per second.
class Rotator : public Platform::Component {
public:
    Platform::Vector3 _rotateAround;
    float _rotateSpeed = 0.0f;  // turns per second
    bool _local = false;

    void Setup(const Platform::Vector3& rotateAround, float rotateSpeed, bool local);

protected:
    void OnFrame() override;
};

#pragma once
#include "platform/Component.h"

// Turns about the world y axis by one degree per second.
class RotateY : public Platform::Component {
protected:
    void OnFrame() override;
};

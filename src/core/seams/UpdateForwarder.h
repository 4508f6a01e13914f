#pragma once
#include "platform/Callback.h"
#include "platform/Component.h"

// Calls one callback every frame; kept across scene changes until its owner destroys it.
class UpdateForwarder : public Platform::Component {
public:
    Platform::Callback<void()> OnUpdateFunction;

protected:
    void OnCreate() override;
    void OnFrame() override;
};

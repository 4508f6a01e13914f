#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

// On a low-fidelity device, once, when it is created: disables the listed components, or with
// none listed makes its own object inactive.
class DeactivateOnLowFidelity : public Platform::Component {
public:
    // Set in the editor; empty entries are skipped.
    std::vector<Platform::Ref<Platform::Component>> _components;

    void CheckDeactivate();
    void DoDeactivate();

protected:
    void OnCreate() override;
};

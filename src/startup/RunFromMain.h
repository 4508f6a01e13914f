#pragma once
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine {

// Records that a scene holding it has run; the flag stays set for the rest of the run.
class RunFromMain : public Platform::Component {
    PLATFORM_REFLECT(RunFromMain, Platform::Component, );

public:
    static constexpr const char* LOG_TAG = "[RunFromMain] ";

    // Warns when no scene holding one has run.
    static bool _pDidRunFromMain();

protected:
    void OnCreate() override;

private:
    static bool& _didRunFromMain();
};

}  // namespace VeltoEngine

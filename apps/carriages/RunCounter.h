#pragma once
#include "startup/InitialisationObject.h"

namespace Carriages {

// Start-up job of the program itself: counts the runs in the global save group and saves.
// Scaffolding until the game's own managers write their keys.
class RunCounter : public InitialisationObject {
    PLATFORM_REFLECT(Carriages::RunCounter, InitialisationObject, );

protected:
    void startInitialising() override;
};

}  // namespace Carriages

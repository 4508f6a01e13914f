#include "game/ftue/FtueController.h"

#include "platform/Reset.h"

bool FtueController::_isFtueActive = false;
bool FtueController::_hideJumpIcon = false;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] {
    FtueController::_isFtueActive = false;
    FtueController::_hideJumpIcon = false;
});
}

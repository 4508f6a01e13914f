/*
 * Keeps one process-wide flag that starts false, is raised when the component is created and is
 * lowered again by a registered reset.
 */
#include "startup/RunFromMain.h"

#include <string>

#include "platform/Log.h"
#include "platform/Reset.h"

namespace VeltoEngine {

bool& RunFromMain::_didRunFromMain() {
    static bool didRun = false;
    // Being static, this registers the reset on the first call only.
    static const bool registered = Platform::ResetRegistry::Add([] { didRun = false; });
    (void)registered;
    return didRun;
}

bool RunFromMain::_pDidRunFromMain() {
    if (!_didRunFromMain()) Platform::Log::Warning(std::string(LOG_TAG) + "Did not run from Main");
    return _didRunFromMain();
}

void RunFromMain::OnCreate() {
    Platform::Component::OnCreate();
    _didRunFromMain() = true;
}

}  // namespace VeltoEngine

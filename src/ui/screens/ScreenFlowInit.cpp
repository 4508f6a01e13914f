/*
 * Shows a named screen as a start-up step unless a shared switch-off stands. The switch-off is one
 * static state for all steps: requests go through a BooleanStateRequests object, whose setter
 * writes the flag that startInitialising reads. A registered reset puts that state back to its
 * initial values.
 */
#include "ui/screens/ScreenFlowInit.h"

#include <memory>

#include "core/seams/Facades.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "ui/screens/ScreenFacade.h"

namespace {
struct SwitchOff {
    bool isDisableAll = false;
    std::unique_ptr<BooleanStateRequests> requests;
};
SwitchOff& State() {
    static SwitchOff state;
    // A static local, so the reset handler is registered once, on the first use of the state.
    static const bool registered = Platform::ResetRegistry::Add([] {
        state.requests.reset();
        state.isDisableAll = false;
    });
    (void)registered;
    return state;
}
}  // namespace

bool ScreenFlowInit::_pIsDisableAll() { return State().isDisableAll; }

// Built on first use. The reference holds until the registered reset destroys the object; a later
// call builds a new one, so callers should not store it.
BooleanStateRequests& ScreenFlowInit::_pDisableAddRequests() {
    SwitchOff& s = State();
    if (!s.requests) {
        s.requests = std::make_unique<BooleanStateRequests>([](bool value) { State().isDisableAll = value; },
                                                            [] { return State().isDisableAll; }, false,
                                                            BooleanStateRequests::ERequestField::SOURCE);
    }
    return *s.requests;
}

void ScreenFlowInit::DisableAll(const BooleanStateRequests::Source& requester) {
    Platform::Log::Info(std::string(LOG_TAG) + "DisableAll: " + requester.ToString());
    _pDisableAddRequests().RequestState(true, requester, 0, true);
}

void ScreenFlowInit::ReenableAll(const BooleanStateRequests::Source& requester) {
    Platform::Log::Info(std::string(LOG_TAG) + "ReenableAll: " + requester.ToString());
    _pDisableAddRequests().RequestState(false, requester);
}

void ScreenFlowInit::startInitialising() {
    _currentState = InitialisationState::INITIALISING;
    if (!_pIsDisableAll()) {
        ScreenFacade* facade = Facades<ScreenFacade>::Instance();
        if (!facade) {
            // Finishing anyway keeps the start-up queue from waiting for a step that can never
            // show its screen.
            Platform::Log::Error(std::string(LOG_TAG) + "Screen Facade not found!", this);
        } else {
            // Exactly one of the two history flags is true: the history is either cleared or
            // extended by the screen being left.
            facade->ShowScreen(_screenName, _doClearHistory, !_doClearHistory);
        }
    }
    // Reached when switched off as well, and without waiting for the screen's transition, as no
    // callback is passed.
    _currentState = InitialisationState::FINISHED;
}

/*
 * Turns the outcome of prioritised requests into showing or ending a popup overlay. The base class
 * decides the wanted state and calls the setter and getter given to it; here these compare that
 * state with what the overlay is really doing.
 */
#include "ui/screens/ScreenOverlayRequests.h"

#include <utility>

#include "core/seams/Facades.h"
#include "platform/Object.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenFacade.h"

namespace VeltoEngine {

// Both callbacks hold a Ref, not the raw pointer, so once the overlay is destroyed the setter does
// nothing and the getter reports false.
ScreenOverlayRequests::ScreenOverlayRequests(ScreenBase* overlay, ERequestField requestIdFields)
    : BooleanStateRequests(
          [ref = Platform::Ref<ScreenBase>(overlay)](bool state) { SetOverlayState(ref.Get(), state); },
          [ref = Platform::Ref<ScreenBase>(overlay)] { return GetOverlayState(ref.Get()); }, false,
          requestIdFields) {}

ScreenOverlayRequests::ScreenOverlayRequests(DSetState setState, DGetState getState, bool defaultState,
                                             ERequestField requestIdFields)
    : BooleanStateRequests(std::move(setState), std::move(getState), defaultState, requestIdFields) {}

void ScreenOverlayRequests::SetOverlayState(ScreenBase* overlay, bool wantShowing) {
    if (!Platform::IsAlive(overlay)) return;
    // Acting only on a difference keeps a repeated request from opening a second flow for an
    // overlay already showing.
    const bool showing = overlay->_pIsShowing();
    if (!showing && wantShowing) {
        if (ScreenFacade* facade = Facades<ScreenFacade>::Instance()) facade->ShowPopupOverlay(overlay);
    } else if (showing && !wantShowing) {
        overlay->EndFlow();
    }
}

bool ScreenOverlayRequests::GetOverlayState(const ScreenBase* overlay) {
    return Platform::IsAlive(overlay) && overlay->_pIsShowing();
}

}  // namespace VeltoEngine

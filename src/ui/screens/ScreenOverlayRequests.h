#pragma once
#include "core/seams/BooleanStateRequests.h"

class ScreenBase;

namespace VeltoEngine {

// One popup overlay tied to prioritised requests: it shows while the requests want it shown and
// ends its flow when they no longer do.
class ScreenOverlayRequests : public BooleanStateRequests {
public:
    static constexpr const char* LOG_TAG = "[ScreenOverlayRequests] ";

    ScreenOverlayRequests(ScreenBase* overlay, ERequestField requestIdFields = ERequestField::DEFAULT_ID_FIELDS);
    ScreenOverlayRequests(DSetState setState, DGetState getState, bool defaultState = false,
                          ERequestField requestIdFields = ERequestField::DEFAULT_ID_FIELDS);

    void SetDefaultState(bool defaultState) { BooleanStateRequests::SetDefaultState(defaultState); }

    static void SetOverlayState(ScreenBase* overlay, bool wantShowing);
    static bool GetOverlayState(const ScreenBase* overlay);
};

}  // namespace VeltoEngine

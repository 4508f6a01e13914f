#pragma once
#include "device/FidelityFacade.h"

namespace LowFidelity {
// The facade's answer; with no facade left the cheaper form is the safe one.
inline bool IsLowFidelity() {
    const FidelityFacade* facade = FidelityFacade::_pInstance();
    return facade == nullptr || facade->_pIsLowFidelity();
}
}  // namespace LowFidelity

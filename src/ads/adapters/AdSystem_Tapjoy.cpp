/*
 * Maps placement calls onto TapjoyFacade, using the placement id as the key and keeping no state
 * of its own. Readiness is asked of the facade each time, while preparing and hiding report
 * success once the request is handed over.
 */
#include "ads/adapters/AdSystem_Tapjoy.h"

#include <memory>

#include "ads/adapters/AdapterLog.h"
#include "ads/adapters/TapjoyFacade.h"

namespace VeltoEngine::Ads {

void AdSystem_Tapjoy::Add_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(LOG_TAG, this); }
void AdSystem_Tapjoy::Remove_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(LOG_TAG, this); }

// The stand-in network is initialised from the start.
bool AdSystem_Tapjoy::Initialise(std::function<void()> onComplete) {
    // The callback runs before Initialise returns, so the caller must be ready for it by then.
    if (TapjoyFacade::_pIsInitialized() && onComplete) onComplete();
    return true;
}

EAdState AdSystem_Tapjoy::GetAdState(const AdPlacementDefinition& def) {
    return TapjoyFacade::IsPlacementContentReady(def._placementID) ? EAdState::READY : EAdState::NOT_READY;
}

bool AdSystem_Tapjoy::PreparePlacement(const AdPlacementDefinition& def) {
    TapjoyFacade::RequestPlacementContent(def._placementID);
    return true;
}

bool AdSystem_Tapjoy::ShowPlacement(const AdPlacementDefinition& def, DAdResultCallback onResult) {
    // Shared with the callback, so the flag is still there if the result arrives after this method
    // has returned; a reference to a local would dangle.
    auto answered = std::make_shared<bool>(false);
    TapjoyFacade::ShowPlacement(def._placementID, [answered, onResult = std::move(onResult)](EAdResult result) {
        *answered = true;
        if (onResult) onResult(result);
    });
    return !*answered;
}

bool AdSystem_Tapjoy::HideBanner(const AdPlacementDefinition& def) {
    TapjoyFacade::HidePlacement(def._placementID);
    return true;
}

}  // namespace VeltoEngine::Ads

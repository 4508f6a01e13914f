/*
 * Answers a show request with an error at once, and a revenue subscription with a warning, keeping
 * no callback.
 */
#include "ads/adapters/AdSystem_QuorinAds.h"

#include "ads/adapters/AdapterLog.h"

namespace VeltoEngine::Ads {

bool AdSystem_QuorinAds::ShowAd(const std::string&, DAdResultCallback onResult) {
    // Calling an empty std::function would throw, so a caller may leave the callback out.
    if (onResult) onResult(EAdResult::ERROR_UNKNOWN);
    return false;
}

void AdSystem_QuorinAds::Add_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(LOG_TAG, this); }
void AdSystem_QuorinAds::Remove_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(LOG_TAG, this); }

}  // namespace VeltoEngine::Ads

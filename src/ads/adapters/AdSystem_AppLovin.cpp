/*
 * Looks up ad unit ids in the configured list and answers the remaining calls with a log line and
 * a refusal. The enum and struct are registered for reflection outside the namespace, under their
 * full names.
 */
#include "ads/adapters/AdSystem_AppLovin.h"

#include "ads/adapters/AdapterLog.h"

PLATFORM_REGISTER_ENUM(VeltoEngine::ETargetPlatform, NULL_, STANDALONE, ANDROID, IOS, WEBPLAYER, WEBGL, WSA, TVOS,
                       SWITCH);
PLATFORM_REGISTER(VeltoEngine::Ads::AdSystem_AppLovin::AdUnit, void, f.Field("_platform", &Self::_platform);
                  f.Field("_adType", &Self::_adType); f.Field("_adUnitId", &Self::_adUnitId));

namespace VeltoEngine::Ads {

std::optional<std::string> AdSystem_AppLovin::FindAdUnitId(EAdType adType) const {
    // List order decides: a second Android entry for the same type is never returned, and entries
    // for other platforms are skipped.
    for (const AdUnit& unit : _adUnits)
        if (unit._platform == ETargetPlatform::ANDROID && unit._adType == adType) return unit._adUnitId;
    return std::nullopt;
}

void AdSystem_AppLovin::Add_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(LOG_TAG, this); }
void AdSystem_AppLovin::Remove_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(LOG_TAG, this); }

// Drops the completion callback uncalled; false is the whole answer.
bool AdSystem_AppLovin::Initialise(std::function<void()>) {
    Platform::Log::Info(std::string(LOG_TAG) + "Init", this);
    return false;
}

}  // namespace VeltoEngine::Ads

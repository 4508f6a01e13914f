#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ads/AdSystemBase.h"
#include "ads/adapters/ETargetPlatform.h"
#include "platform/math/Color.h"

namespace VeltoEngine::Ads {

// The AppLovin adapter. Not connected to its network: it never wants to be active.
class AdSystem_AppLovin : public ControllerAdSystem {
public:
    struct AdUnit {
        ETargetPlatform _platform = ETargetPlatform::NULL_;
        EAdType _adType = EAdType::NULL_;
        std::string _adUnitId;
    };

    PLATFORM_REFLECT(AdSystem_AppLovin, AdSystemBase, f.Field("_sdkKey", &Self::_sdkKey);
                     f.Field("_adUnits", &Self::_adUnits); f.Field("_bannerPos", &Self::_bannerPos);
                     f.Field("_bannerColour", &Self::_bannerColour));

    static constexpr const char* LOG_TAG = "[AdSystem_AppLovin] ";

    // Set in the editor.
    std::string _sdkKey;
    std::vector<AdUnit> _adUnits;
    std::string _bannerPos;
    Platform::Color _bannerColour = Platform::Color::Black();

    // The first Android ad unit of that type; none without one.
    std::optional<std::string> FindAdUnitId(EAdType adType) const;

    std::string _pAdSystemId() const override { return "AppLovin"; }
    bool _pWantActive() const override { return false; }
    void Add_pOnAdRevenue(const DOnAdRevenue& callback) override;
    void Remove_pOnAdRevenue(const DOnAdRevenue& callback) override;
    bool Initialise(std::function<void()> onComplete) override;
    void SetUserAge(int) override {}
    void SetUserConsent(UserTrackingFacade::EUserConsentState) override {}
    bool SupportsAdType(EAdType) override { return false; }
};

}  // namespace VeltoEngine::Ads

#pragma once
#include <map>
#include <memory>
#include <string>

#include "ads/AdControllers.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine::Ads {

// The Tapdaq adapter: one fixed-placement controller per placement. Not connected to its
// network: it never wants to be active.
class AdSystem_TapDaq : public Platform::Component, public IAdSystem {
public:
    enum class EBannerSize { STANDARD = 0, LARGE = 1, MEDIUM = 2, FULL = 3, LEADERBOARD = 4, SMART = 5, CUSTOM = 6 };
    enum class EBannerPos { TOP = 0, BOTTOM = 1, CUSTOM = 2 };

    PLATFORM_REFLECT(AdSystem_TapDaq, Platform::Component, f.Field("_bannerSize", &Self::_bannerSize);
                     f.Field("_bannerPos", &Self::_bannerPos));

    static constexpr const char* LOG_TAG = "[AdSystem_TapDaq] ";

    // Set in the editor.
    EBannerSize _bannerSize = EBannerSize::STANDARD;
    EBannerPos _bannerPos = EBannerPos::BOTTOM;

    std::string _pAdSystemId() const override { return "TapDaq"; }
    bool _pWantActive() const override { return false; }
    void Add_pOnAdRevenue(const DOnAdRevenue& callback) override;
    void Remove_pOnAdRevenue(const DOnAdRevenue& callback) override;
    bool Initialise(std::function<void()> onComplete) override;
    void SetUserAge(int) override {}
    void SetUserConsent(UserTrackingFacade::EUserConsentState consentState) override;
    bool SupportsAdType(EAdType) override { return false; }
    EAdState GetAdState(const AdPlacementDefinition& def) override;
    bool PreparePlacement(const AdPlacementDefinition& def) override;
    bool ShowPlacement(const AdPlacementDefinition& def, DAdResultCallback onResult) override;
    bool HideBanner(const AdPlacementDefinition& def) override;
    void OnPlacementError(const AdPlacementDefinition& def) override;

    // The placement's controller, made on first use by its type; none for an empty id or a type
    // without controllers.
    AdControllerBase* GetAdController(const AdPlacementDefinition& def);
    void AddDebugMenu();

private:
    std::map<std::string, std::unique_ptr<AdControllerBase>> _adControllers;
};

}  // namespace VeltoEngine::Ads

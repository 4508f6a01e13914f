#pragma once
#include "ads/AdTypes.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine::Ads {

// The Tapjoy adapter over TapjoyFacade. Not connected to its network: it never wants to be active.
class AdSystem_Tapjoy : public Platform::Component, public IAdSystem {
    PLATFORM_REFLECT(AdSystem_Tapjoy, Platform::Component, );

public:
    static constexpr const char* LOG_TAG = "[AdSystem_Tapjoy] ";

    std::string _pAdSystemId() const override { return "Tapjoy"; }
    bool _pWantActive() const override { return false; }
    void Add_pOnAdRevenue(const DOnAdRevenue& callback) override;
    void Remove_pOnAdRevenue(const DOnAdRevenue& callback) override;
    bool Initialise(std::function<void()> onComplete) override;
    void SetUserAge(int) override {}
    void SetUserConsent(UserTrackingFacade::EUserConsentState) override {}
    bool SupportsAdType(EAdType) override { return false; }
    EAdState GetAdState(const AdPlacementDefinition& def) override;
    bool PreparePlacement(const AdPlacementDefinition& def) override;
    // False when the result came during the call.
    bool ShowPlacement(const AdPlacementDefinition& def, DAdResultCallback onResult) override;
    bool HideBanner(const AdPlacementDefinition& def) override;
    void OnPlacementError(const AdPlacementDefinition&) override {}
};

}  // namespace VeltoEngine::Ads

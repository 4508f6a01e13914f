/*
 * An ad system without ads: queries and requests are answered inside the call, with no state kept
 * and no order of calls needed. Since it reports READY for any placement, even before Initialise,
 * game flow that waits for an ad simply carries on.
 */
#pragma once
#include "ads/AdTypes.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine::Ads {

// Answers every request at once with success and shows nothing.
class AdSystem_NoAds : public Platform::Component, public IAdSystem {
    PLATFORM_REFLECT(AdSystem_NoAds, Platform::Component, );

public:
    static constexpr const char* LOG_TAG = "[AdSystem_NoAds] ";

    std::string _pAdSystemId() const override { return "NoAds"; }
    bool _pWantActive() const override { return true; }
    void Add_pOnAdRevenue(const DOnAdRevenue&) override {}
    void Remove_pOnAdRevenue(const DOnAdRevenue&) override {}
    // onComplete runs before this returns, so the caller must be prepared for completion during
    // its own call.
    bool Initialise(std::function<void()> onComplete) override {
        if (onComplete) onComplete();
        return true;
    }
    void SetUserAge(int) override {}
    void SetUserConsent(UserTrackingFacade::EUserConsentState) override {}
    bool SupportsAdType(EAdType) override { return true; }
    EAdState GetAdState(const AdPlacementDefinition&) override { return EAdState::READY; }
    bool PreparePlacement(const AdPlacementDefinition&) override { return true; }
    // OK_COMPLETED is the result that AdResult::ShouldReward accepts, so a rewarded placement pays
    // out here although nothing was shown.
    bool ShowPlacement(const AdPlacementDefinition&, DAdResultCallback onResult) override {
        if (onResult) onResult(EAdResult::OK_COMPLETED);
        return true;
    }
    bool HideBanner(const AdPlacementDefinition&) override { return true; }
    void OnPlacementError(const AdPlacementDefinition&) override {}
};

}  // namespace VeltoEngine::Ads

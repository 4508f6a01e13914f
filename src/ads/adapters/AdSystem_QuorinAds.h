/*
 * Fulfils the whole IAdSystem interface with fixed answers, so callers can treat this adapter like
 * a working one. Showing a placement is the one call that does more: it goes through the static
 * ShowAd, which runs the result callback and then returns false.
 */
#pragma once
#include <string>

#include "ads/AdTypes.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine::Ads {

// The adapter of the engine maker's own ad service. Not connected: it never wants to be active.
class AdSystem_QuorinAds : public Platform::Component, public IAdSystem {
    PLATFORM_REFLECT(AdSystem_QuorinAds, Platform::Component, f.Field("_androidGameId", &Self::_androidGameId);
                     f.Field("_iOSGameId", &Self::_iOSGameId); f.Field("_testMode", &Self::_testMode));

public:
    static constexpr const char* LOG_TAG = "[AdSystem_QuorinAds] ";

    // Set in the editor.
    std::string _androidGameId;
    std::string _iOSGameId;
    bool _testMode = false;

    // Static like ShowAd, so both can be used without an adapter object.
    static bool IsAdReady(const std::string&) { return false; }
    // Answers ERROR_UNKNOWN during the call.
    static bool ShowAd(const std::string& placementID, DAdResultCallback onResult);

    std::string _pAdSystemId() const override { return "QuorinAds"; }
    bool _pWantActive() const override { return false; }
    void Add_pOnAdRevenue(const DOnAdRevenue& callback) override;
    void Remove_pOnAdRevenue(const DOnAdRevenue& callback) override;
    // Returns false without calling the completion callback, so a caller must not wait for it.
    bool Initialise(std::function<void()>) override { return false; }
    void SetUserAge(int) override {}
    void SetUserConsent(UserTrackingFacade::EUserConsentState) override {}
    bool SupportsAdType(EAdType) override { return false; }
    EAdState GetAdState(const AdPlacementDefinition&) override { return EAdState::NOT_READY; }
    // True does not promise an ad: GetAdState still answers NOT_READY afterwards.
    bool PreparePlacement(const AdPlacementDefinition&) override { return true; }
    bool ShowPlacement(const AdPlacementDefinition& def, DAdResultCallback onResult) override {
        // By the time false comes back, the callback has already run. A caller that reports its
        // own error on false would report the failure twice.
        return ShowAd(def._placementID, std::move(onResult));
    }
    bool HideBanner(const AdPlacementDefinition&) override { return false; }
    void OnPlacementError(const AdPlacementDefinition&) override {}
};

}  // namespace VeltoEngine::Ads

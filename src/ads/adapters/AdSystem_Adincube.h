/*
 * Declares an ad system that stays switched off: it declines to be active, fails to initialise and
 * supports no ad type. Its event methods still work when called, recording consent answers and
 * passing ad errors to the base class. The editor fields are only stored and reflected; no method
 * here reads them.
 */
#pragma once
#include <string>

#include "ads/AdSystemBase.h"

namespace VeltoEngine::Ads {

// The AdinCube adapter. Not connected to its network: it never wants to be active.
class AdSystem_Adincube : public ControllerAdSystem {
    PLATFORM_REFLECT(AdSystem_Adincube, AdSystemBase, f.Field("_androidAppKey", &Self::_androidAppKey);
                     f.Field("_iosAppKey", &Self::_iosAppKey); f.Field("_bannerSize", &Self::_bannerSize);
                     f.Field("_bannerPos", &Self::_bannerPos));

public:
    static constexpr const char* LOG_TAG = "[AdSystem_Adincube] ";

    // Set in the editor.
    std::string _androidAppKey;
    std::string _iosAppKey;
    std::string _bannerSize;
    std::string _bannerPos;

    // True after either answer, so it must not be read as consent given.
    bool _pHasAskedUserConsent() const { return _hasAskedUserConsent; }

    std::string _pAdSystemId() const override { return "AdinCube"; }
    bool _pWantActive() const override { return false; }
    void Add_pOnAdRevenue(const DOnAdRevenue& callback) override;
    void Remove_pOnAdRevenue(const DOnAdRevenue& callback) override;
    // The completion callback is discarded without being called; the false return is the only
    // answer a caller gets.
    bool Initialise(std::function<void()>) override { return false; }
    void SetUserAge(int) override {}
    void SetUserConsent(UserTrackingFacade::EUserConsentState) override {}
    bool SupportsAdType(EAdType) override { return false; }

    // The network's events.
    void OnUserConsentAccepted();
    void OnUserConsentDeclined();
    void OnUserConsentError(const std::string& code);
    // This and the banner version take the code alone and hide the base methods of the same name,
    // which also take an optional value.
    void OnInterstitialAdError(const std::string& code);
    void OnBannerAdError(const std::string& code);
    void OnRewardVideoFetchError(const std::string& code);
    void OnRewardVideoError(const std::string& code);
    void CheckAskUserConsent() {}
    // The network behind an ad type; none here.
    const char* GetAdNetwork(EAdType) const { return nullptr; }

private:
    // Not among the reflected fields, and it starts as false in each new instance.
    bool _hasAskedUserConsent = false;
};

}  // namespace VeltoEngine::Ads

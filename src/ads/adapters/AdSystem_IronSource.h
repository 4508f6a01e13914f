/*
 * Declares an adapter that sits between AdSystemBase and the network's events. Editor fields
 * supply the keys, age limit and banner options, and _pAppKey derives the key in use from them.
 * The public event methods are the way in for the network: they feed the base handlers, and the
 * availability event also updates the private cached state. The answers to _pWantActive and
 * SupportsAdType are fixed at false, whatever the fields hold.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ads/AdSystemBase.h"

namespace VeltoEngine::Ads {

// The ironSource adapter. Not connected to its network: it never wants to be active.
class AdSystem_IronSource : public ControllerAdSystem {
public:
    enum class EBannerSize { BANNER = 0, LARGE = 1, RECTANGLE = 2, SMART = 3 };

    // The strings are the names the fields are registered under. They are written apart from the
    // members, so renaming a member leaves its registered name as it was until the string is
    // changed too.
    PLATFORM_REFLECT(AdSystem_IronSource, AdSystemBase, f.Field("_appKeyAndroid", &Self::_appKeyAndroid);
                     f.Field("_appKey_iOS", &Self::_appKey_iOS);
                     f.Field("_isEnableChildAppKeys", &Self::_isEnableChildAppKeys);
                     f.Field("_appKeyAndroid_Child", &Self::_appKeyAndroid_Child);
                     f.Field("_appKey_iOS_Child", &Self::_appKey_iOS_Child);
                     f.Field("_maxChildAge", &Self::_maxChildAge); f.Field("_adTypes", &Self::_adTypes);
                     f.Field("_bannerSize", &Self::_bannerSize); f.Field("_bannerPos", &Self::_bannerPos));

    static constexpr const char* LOG_TAG = "[AdSystem_IronSource] ";

    // Set in the editor.
    std::string _appKeyAndroid;
    std::string _appKey_iOS;
    // While this is off, _maxChildAge and the child key have no effect on _pAppKey.
    bool _isEnableChildAppKeys = false;
    std::string _appKeyAndroid_Child;
    std::string _appKey_iOS_Child;
    // The highest age that still counts as a child, itself included.
    int _maxChildAge = 0;
    std::vector<EAdType> _adTypes;
    EBannerSize _bannerSize = EBannerSize::BANNER;
    std::string _bannerPos;

    // The child key while child keys are on and the user is young enough.
    const std::string& _pAppKey() const;
    // Empty until the first availability event, because RefreshRvAdState is what fills it.
    std::optional<EAdState> _pRvAdStateCached() const { return _rvAdStateCached; }

    std::string _pAdSystemId() const override { return "IronSource"; }
    bool _pWantActive() const override { return false; }
    void Add_pOnAdRevenue(const DOnAdRevenue& callback) override;
    void Remove_pOnAdRevenue(const DOnAdRevenue& callback) override;
    bool Initialise(std::function<void()> onComplete) override;
    void SetUserAge(int) override {}
    void SetUserConsent(UserTrackingFacade::EUserConsentState consentState) override;
    bool SupportsAdType(EAdType) override { return false; }

    // The network's events.
    void OnInterstitialAdReady();
    void OnInterstitialAdShown();
    void OnInterstitialAdClicked();
    void OnInterstitialAdClosed();
    void OnBannerAdReady();
    void OnBannerAdClicked();
    void OnRewardVideoAdShown();
    void OnRewardVideoAdClosed();
    void OnInterstitialAdShowSucceededEvent();
    void OnRewardVideoAdStarted();
    void OnRewardVideoAdEnded();
    void OnRewardVideoAvailabilityChanged(bool isAvailable);

private:
    void RefreshRvAdState();

    // The starting value lies below the default _maxChildAge of 0, so turning child keys on is
    // enough to select the child key at this age.
    int _userAge = -1;
    std::optional<EAdState> _rvAdStateCached;
    // Removal finds entries by comparing them, so DOnAdRevenue has to support ==.
    std::vector<DOnAdRevenue> _onAdRevenue;
};

}  // namespace VeltoEngine::Ads

#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ads/AdSystemBase.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/gui/GuiStyle.h"
#include "platform/reflection/Registry.h"

namespace VeltoEngine::Ads {

// Simulated ads for development and test runs: a full-screen button in place of an interstitial
// or rewarded video, dismissible after a countdown, and a button along the bottom for a banner.
class FakeAds : public Platform::Component {
    PLATFORM_REFLECT(FakeAds, Platform::Component, f.Field("_adPrepareTime", &Self::_adPrepareTime));

public:
    static constexpr const char* LOG_TAG = "[FakeAds] ";
    static constexpr float FULL_SCREEN_AD_GUI_COUNTDOWN = 2.0f;
    static constexpr float BANNER_HEIGHT = 64.0f;
    static constexpr int FULL_SCREEN_AD_FONT_SIZE = 30;

    using Action = std::function<void()>;

    static FakeAds* _pInstance();

    // Set in the editor: how long a simulated ad takes to load, in game time.
    float _adPrepareTime = 0;

    bool _pInterstitialReady() const { return _interstitialState == EAdState::READY; }
    bool _pBannerReady() const { return _bannerState == EAdState::READY; }
    bool _pRewardVideoReady() const { return _rewardVideoState == EAdState::READY; }
    bool _pInterstitialShowing() const { return _interstitialState == EAdState::SHOWING; }
    bool _pBannerShowing() const { return _bannerState == EAdState::SHOWING; }
    bool _pRewardVideoShowing() const { return _rewardVideoState == EAdState::SHOWING; }
    bool _pIsShowingFullScreenAdGUI() const { return _isShowingFullScreenAdGUI; }

    void PrepareInterstitial(Action onReady);
    void PrepareBanner(Action onReady);
    void PrepareRewardVideo(Action onReady);
    // The click callbacks of full-screen ads are never called: only the banner can be clicked.
    void ShowInterstitial(Action onShown, Action onClick, Action onContinue);
    void ShowRewardVideo(Action onShown, Action onClick, Action onContinue, Action onComplete);
    void ShowBanner(Action onShown, Action onClick);
    void HideBanner();

    void BeginFullScreenAdGUI(const std::string& text, Action onOpened, Action onClosed);
    void EndFullScreenAdGUI();
    void BlockGameInput(bool wantBlocked);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnGui() override;

private:
    Platform::Routine PrepareAd(EAdState* state, Action onReady);
    void ShowFullScreen(EAdState& state, const char* caption, const char* notReadyError, Action onShown,
                        Action onClosed);

    EAdState _interstitialState = EAdState::NOT_READY;
    EAdState _bannerState = EAdState::NOT_READY;
    EAdState _rewardVideoState = EAdState::NOT_READY;
    Action _onBannerClick;
    bool _isShowingFullScreenAdGUI = false;
    std::string _fullScreenAdGUIText;
    float _fullScreenAdGUITimer = 0;
    Action _onFullScreenAdGUIOpened;
    Action _onFullScreenAdGUIClosed;
    std::unique_ptr<Platform::GuiStyle> _fullScreenAdGUIButtonStyle;
    bool _isOwnInstance = false;
};

// The IAdSystem over the simulated ads, through the controllers; it uses no placement ids.
class AdSystem_FakeAds : public ControllerAdSystem {
    PLATFORM_REFLECT(AdSystem_FakeAds, AdSystemBase, f.Field("_fakeAdsOnDevice", &Self::_fakeAdsOnDevice));

public:
    static constexpr const char* LOG_TAG = "[AdSystem_FakeAds] ";

    // Set in the editor: off, the system stays out of the facade.
    bool _fakeAdsOnDevice = true;

    std::string _pAdSystemId() const override { return "FakeAds"; }
    bool _pWantActive() const override { return _fakeAdsOnDevice; }
    void Add_pOnAdRevenue(const DOnAdRevenue& callback) override;
    void Remove_pOnAdRevenue(const DOnAdRevenue& callback) override;
    bool Initialise(std::function<void()> onComplete) override;
    void SetUserAge(int) override {}
    void SetUserConsent(UserTrackingFacade::EUserConsentState) override {}
    bool SupportsAdType(EAdType) override { return _fakeAdsOnDevice; }
    // By placement, so the facade sees the simulated ad on screen.
    EAdState GetAdState(const AdPlacementDefinition& placementDef) override {
        return AdSystemBase::GetAdState(placementDef);
    }

protected:
    void OnCreate() override;
};

}  // namespace VeltoEngine::Ads

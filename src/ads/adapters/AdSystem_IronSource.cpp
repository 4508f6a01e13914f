/*
 * Takes the network's events and passes them to the shared handlers in AdSystemBase, logging each
 * one first. The interstitial, banner and reward video handlers with a base counterpart call it
 * with std::nullopt; three others end at the log line. A change in reward video availability also
 * refreshes a cached ad state before readiness is passed on. Revenue callbacks are kept in a list,
 * and the app key is chosen from the configured age limit.
 */
#include "ads/adapters/AdSystem_IronSource.h"

#include <algorithm>

#include "platform/Log.h"

PLATFORM_REGISTER_ENUM(VeltoEngine::Ads::AdSystem_IronSource::EBannerSize, BANNER, LARGE, RECTANGLE, SMART);

namespace VeltoEngine::Ads {

namespace {
// LOG_TAG is a plain character pointer, so the joining works because text is a std::string.
void Info(const std::string& text, const Platform::Object* context) {
    Platform::Log::Info(AdSystem_IronSource::LOG_TAG + text, context);
}
}  // namespace

// The limit is inclusive: with _maxChildAge 12, age 12 takes the child key and 13 the ordinary
// one. The result refers to a member, so it lives no longer than the adapter.
const std::string& AdSystem_IronSource::_pAppKey() const {
    return _isEnableChildAppKeys && _maxChildAge >= _userAge ? _appKeyAndroid_Child : _appKeyAndroid;
}

void AdSystem_IronSource::Add_pOnAdRevenue(const DOnAdRevenue& callback) { _onAdRevenue.push_back(callback); }
// std::erase drops all equal entries, so a callback added twice is gone after one removal; an
// unknown one changes nothing.
void AdSystem_IronSource::Remove_pOnAdRevenue(const DOnAdRevenue& callback) { std::erase(_onAdRevenue, callback); }

// The completion callback is left unnamed and is not called; false is the whole answer.
bool AdSystem_IronSource::Initialise(std::function<void()>) {
    Info("Init", this);
    return false;
}

void AdSystem_IronSource::SetUserConsent(UserTrackingFacade::EUserConsentState consentState) {
    Info("SetUserConsent: " + UserTrackingFacade::ToString(consentState), this);
}

void AdSystem_IronSource::OnInterstitialAdReady() {
    Info("OnInterstitialAdReady", this);
    AdSystemBase::OnInterstitialAdReady(std::nullopt);
}
void AdSystem_IronSource::OnInterstitialAdShown() {
    Info("OnInterstitialAdShown", this);
    AdSystemBase::OnInterstitialAdShown(std::nullopt);
}
void AdSystem_IronSource::OnInterstitialAdClicked() {
    Info("OnInterstitialAdClicked", this);
    AdSystemBase::OnInterstitialAdClicked(std::nullopt);
}
void AdSystem_IronSource::OnInterstitialAdClosed() {
    Info("OnInterstitialAdClosed", this);
    AdSystemBase::OnInterstitialAdClosed(std::nullopt);
}
void AdSystem_IronSource::OnBannerAdReady() {
    Info("OnBannerAdReady", this);
    AdSystemBase::OnBannerAdReady(std::nullopt);
}
void AdSystem_IronSource::OnBannerAdClicked() {
    Info("OnBannerAdClicked", this);
    AdSystemBase::OnBannerAdClicked(std::nullopt);
}
void AdSystem_IronSource::OnRewardVideoAdShown() {
    Info("OnRewardVideoAdShown", this);
    AdSystemBase::OnRewardVideoAdShown(std::nullopt);
}
void AdSystem_IronSource::OnRewardVideoAdClosed() {
    Info("OnRewardVideoAdClosed", this);
    AdSystemBase::OnRewardVideoAdClosed(std::nullopt);
}
void AdSystem_IronSource::OnInterstitialAdShowSucceededEvent() { Info("OnInterstitialAdShowSucceededEvent", this); }
void AdSystem_IronSource::OnRewardVideoAdStarted() { Info("OnRewardVideoAdStarted", this); }
void AdSystem_IronSource::OnRewardVideoAdEnded() { Info("OnRewardVideoAdEnded", this); }

void AdSystem_IronSource::OnRewardVideoAvailabilityChanged(bool isAvailable) {
    // The leading std::string is needed, as two character pointers cannot be joined with +.
    Info(std::string("OnRewardVideoAvailabilityChanged: ") + (isAvailable ? "True" : "False"), this);
    // Runs before the ready handler, so code reached from there reads the fresh state in
    // _pRvAdStateCached. It runs for false too, so the cache also follows a loss of availability.
    RefreshRvAdState();
    if (isAvailable) AdSystemBase::OnRewardVideoAdReady(std::nullopt);
}

void AdSystem_IronSource::RefreshRvAdState() {
    Info("RefreshRvAdState", this);
    _rvAdStateCached = AdSystemBase::GetAdState(EAdType::REWARD_VIDEO);
}

}  // namespace VeltoEngine::Ads

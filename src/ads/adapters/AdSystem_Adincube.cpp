/*
 * Turns consent and error events into log lines, a consent flag and calls to the base class. Each
 * ad error is logged here first and then passed on by its code alone, with the optional second
 * argument left empty. Failures to fetch and to play a rewarded video end in the same base call.
 */
#include "ads/adapters/AdSystem_Adincube.h"

#include "ads/adapters/AdapterLog.h"

namespace VeltoEngine::Ads {

namespace {
void Info(const std::string& text, const Platform::Object* context) {
    Platform::Log::Info(AdSystem_Adincube::LOG_TAG + text, context);
}
}  // namespace

// The callback is dropped, so adding or removing one only logs.
void AdSystem_Adincube::Add_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(LOG_TAG, this); }
void AdSystem_Adincube::Remove_pOnAdRevenue(const DOnAdRevenue&) { WarnRevenueNotImplemented(LOG_TAG, this); }

void AdSystem_Adincube::OnUserConsentAccepted() {
    Info("OnUserConsentAccepted", this);
    // Declining sets this as well: it records that an answer came, not which one. An error leaves
    // it unchanged.
    _hasAskedUserConsent = true;
}
void AdSystem_Adincube::OnUserConsentDeclined() {
    Info("OnUserConsentDeclined", this);
    _hasAskedUserConsent = true;
}
void AdSystem_Adincube::OnUserConsentError(const std::string& code) { Info("OnUserConsentError: " + code, this); }

void AdSystem_Adincube::OnInterstitialAdError(const std::string& code) {
    Info("OnInterstitialAdError: " + code, this);
    // The class name is required: the one-argument method here hides the base overload.
    AdSystemBase::OnInterstitialAdError(code, std::nullopt);
}
void AdSystem_Adincube::OnBannerAdError(const std::string& code) {
    Info("OnBannerAdError: " + code, this);
    AdSystemBase::OnBannerAdError(code, std::nullopt);
}
void AdSystem_Adincube::OnRewardVideoFetchError(const std::string& code) {
    Info("OnRewardVideoFetchError: " + code, this);
    AdSystemBase::OnRewardVideoAdError(code, std::nullopt);
}
void AdSystem_Adincube::OnRewardVideoError(const std::string& code) {
    Info("OnRewardVideoError: " + code, this);
    AdSystemBase::OnRewardVideoAdError(code, std::nullopt);
}

}  // namespace VeltoEngine::Ads

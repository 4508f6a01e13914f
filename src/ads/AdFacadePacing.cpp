// Interstitial pacing, the remove-ads setting and the facade's debug pages.
#include <algorithm>

#include "ads/AdFacade.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/text/Regional.h"
#include "services/InternetTime.h"
#include "startup/AppSessionEvents.h"

namespace VeltoEngine::Ads {

namespace {
// Returns a std::string because LOG_TAG is a plain character pointer, and two of those cannot be
// joined with a plus sign.
std::string Tag() { return AdFacade::LOG_TAG; }
// The delays here are both set and tested against this one clock. Mixing in another clock would
// shift every stored time by the difference between the two.
Platform::DateTime TrustedNow() { return InternetTime::_pFallbackNow(); }
Platform::DateTime TrustedToday() { return InternetTime::_pFallbackToday(); }
// Lets callers skip the null test: before settings are loaded they get the defaults, with zero
// delays and no caps. The fallback is static because a reference to it is returned.
const AdFacade::InterstitialSettings& Pacing() {
    static const AdFacade::InterstitialSettings none;
    const AdFacade::Settings* settings = AdFacade::_pSettings();
    return settings ? settings->_interstitialSettings : none;
}
}  // namespace

// The default branch covers NULL_ and also any number outside the enum, so a text always comes
// back.
std::string AdFacade::ToString(EInterstitialBlockedReason reason) {
    switch (reason) {
        case EInterstitialBlockedReason::NOT_ACTIVATED: return "NOT_ACTIVATED";
        case EInterstitialBlockedReason::FTUE_ACTIVE: return "FTUE_ACTIVE";
        case EInterstitialBlockedReason::ADS_REMOVED: return "ADS_REMOVED";
        case EInterstitialBlockedReason::FULL_SCREEN_AD: return "FULL_SCREEN_AD";
        case EInterstitialBlockedReason::MAKING_PURCHASE: return "MAKING_PURCHASE";
        case EInterstitialBlockedReason::PER_DAY_COUNT: return "PER_DAY_COUNT";
        case EInterstitialBlockedReason::PER_SESSION_COUNT: return "PER_SESSION_COUNT";
        case EInterstitialBlockedReason::DELAY: return "DELAY";
        default: return "NULL";
    }
}

// The order of the tests decides which reason is reported, with the standing states first and the
// delay last. Caps compare with "at least": with _perDayMax at 3, a count of 2 passes and a count
// of 3 gives PER_DAY_COUNT. The delay test is strict, so an interstitial is allowed at the exact
// stored time.
AdFacade::EInterstitialBlockedReason AdFacade::_pInterstitialBlockedReason() {
    using R = EInterstitialBlockedReason;
    const InterstitialSettings& pacing = Pacing();
    R reason = R::NULL_;
    if (!_pHaveInterstitialsBeenActivated())
        reason = R::NOT_ACTIVATED;
    else if (_pIsFtueActive())
        reason = R::FTUE_ACTIVE;
    else if (_pHaveAdsBeenRemoved())
        reason = R::ADS_REMOVED;
    else if (_isShowingFullScreenAd)
        reason = R::FULL_SCREEN_AD;
    else if (pacing._perDayMax >= 0 && _interstitialPerDayCount._pValue() >= pacing._perDayMax)
        reason = R::PER_DAY_COUNT;
    else if (pacing._perSessionMax >= 0 && _interstitialPerSessionCount._pValue() >= pacing._perSessionMax)
        reason = R::PER_SESSION_COUNT;
    else if (TrustedNow() < _nextInterstitialTime._pValue())
        reason = R::DELAY;
    // Stored on success too, so an allowed check wipes out the reason left by an earlier refusal.
    _lastInterstitialBlockedReason = reason;
    return reason;
}

// When blocked, the callback runs with OK_BLOCKED before this returns false. A caller that
// continues its flow in the callback must therefore not continue again on seeing false.
bool AdFacade::CheckShowInterstitial(const std::string& placementID, DAdResultCallback onContinue) {
    if (_pIsInterstitialAdBlocked()) {
        if (onContinue) onContinue(EAdResult::OK_BLOCKED);
        return false;
    }
    return ShowPlacement(placementID, std::move(onContinue));
}

// Goes negative once the time has passed: with the next time at 12:00:30, it gives 30 at 12:00:00
// and -15 at 12:00:45. It covers the delay only, so a result below zero does not mean that caps or
// flags allow an ad.
double AdFacade::_pSecondsUntilNextInterstitial() {
    return (_nextInterstitialTime._pValue() - TrustedNow()).TotalSeconds();
}

void AdFacade::ActivateInterstitials() {
    Platform::Log::Info(Tag() + "ActivateInterstitials", this);
    // The flag is saved and can also be set by Init_Extras, so a game that calls this on every
    // launch lands here from the second launch on. Nothing is changed in that case.
    if (_pHaveInterstitialsBeenActivated()) {
        Platform::Log::Error(Tag() + "ActivateInterstitials: Interstitials have already been activated", this);
        return;
    }
    _pHaveInterstitialsBeenActivated(true);
}

void AdFacade::DelayNextInterstitial(double seconds) {
    Platform::Log::Info(Tag() + "DelayNextInterstitial: By " + Platform::Numbers::ToText(seconds) + " secs", this);
    DelayNextInterstitial(TrustedNow().AddSeconds(seconds));
}

void AdFacade::DelayNextInterstitial(Platform::DateTime time) {
    Platform::Log::Info(Tag() + "DelayNextInterstitial: Until " + time.ToString(), this);
    // Delays overlap instead of adding up, and the latest end wins. With 12:05 stored, a request
    // until 12:02 is ignored and one until 12:07 replaces it.
    if (time > _nextInterstitialTime._pValue()) _nextInterstitialTime._pValue(time);
    Platform::Log::Info(Tag() + "DelayNextInterstitial: Delayed until: " + _nextInterstitialTime._pValue().ToString(),
                        this);
}

void AdFacade::RemoveAds() {
    Platform::Log::Info(Tag() + "RemoveAds", this);
    _pHaveAdsBeenRemoved(true);
}

void AdFacade::DebugUnremoveAds() {
    Platform::Log::Info(Tag() + "DebugUnremoveAds", this);
    _pHaveAdsBeenRemoved(false);
}

void AdFacade::OnPurchaseComplete(const std::string& productID) {
    Platform::Log::Info(Tag() + "OnPurchaseComplete: " + productID, this);
    // Applies to a purchase of any product, not just one that removes ads.
    DelayNextInterstitial(static_cast<double>(Pacing()._delayAfterMakePurchase));
    CheckRemoveAdsPurchase(productID);
}

// Unlike a new purchase, a restored one adds no delay, since the player has not just paid.
void AdFacade::OnPurchaseRestored(const std::string& productID) {
    Platform::Log::Info(Tag() + "OnPurchaseRestored: " + productID, this);
    CheckRemoveAdsPurchase(productID);
}

// Only ever sets the flag. An unlisted product, an empty id or absent settings leave it as it was,
// so buying something else cannot bring ads back.
void AdFacade::CheckRemoveAdsPurchase(const std::string& productID) {
    const Settings* settings = _pSettings();
    if (productID.empty() || !settings) return;
    const auto& ids = settings->_removeAdsPurchaseIDs;
    if (std::find(ids.begin(), ids.end(), productID) == ids.end()) return;
    Platform::Log::Info(Tag() + "CheckRemoveAdsPurchase: Remove ads product ID: " + productID, this);
    _pHaveAdsBeenRemoved(true);
}

// --- FTUE ---

void AdFacade::OnBeginFtue(const BooleanStateRequests::Source& source) {
    Platform::Log::Info(Tag() + "OnBeginFtue: " + source.ToString());
    FtueRequests().RequestState(true, source, 0, true);
}

void AdFacade::OnEndFtue(const BooleanStateRequests::Source& source) {
    Platform::Log::Info(Tag() + "OnEndFtue: " + source.ToString());
    FtueRequests().RequestState(false, source);
}

// --- steps ---

void AdFacade::Init_Extras() {
    Platform::Log::Info(Tag() + "Init_Extras", this);
    if (Pacing()._activatedFromStart) _pHaveInterstitialsBeenActivated(true);
    if (AppSessionEvents::_pHasAlreadyBegunNewSession()) OnBeginSession();
    AppSessionEvents::_pOnBeginSession() += Platform::Callback<void()>(this, &AdFacade::OnBeginSession);
    Platform::Log::Info(Tag() + "CheckRemoveAdsPurchase", this);
}

// The start delay goes through DelayNextInterstitial, so a longer wait saved in the previous
// session still holds.
void AdFacade::OnBeginSession() {
    Platform::Log::Info(Tag() + "OnBeginSession", this);
    DelayNextInterstitial(static_cast<double>(Pacing()._delayAfterSessionStart));
    _interstitialPerSessionCount._pValue(0);
    CheckBeginDay();
}

// A new day whenever the date differs from the stored one: a clock set back must not freeze
// the day's count until the stored date comes round again.
void AdFacade::CheckBeginDay() {
    Platform::Log::Info(Tag() + "CheckBeginDay", this);
    const Platform::DateTime today = TrustedToday();
    // Date() drops the time of day from the stored value, so a stored 14:30 on the same date still
    // counts as today.
    if (today == _dayStartTime._pValue().Date()) return;
    Platform::Log::Info(Tag() + "OnBeginDay: " + today.ToString(), this);
    // The date has to be stored along with the reset. Otherwise every later session on the same
    // day would look like a new day and zero the count again.
    _dayStartTime._pValue(today);
    _interstitialPerDayCount._pValue(0);
}

// Both counts rise here, on completion. With _perSessionMax at 2, the second completed ad brings
// the count to 2 and the next check returns PER_SESSION_COUNT, even after the delay has run out.
void AdFacade::OnInterstitialAdComplete() {
    Platform::Log::Info(Tag() + "OnInterstitialAdComplete", this);
    DelayNextInterstitial(static_cast<double>(Pacing()._delayAfterPreviousAd));
    _interstitialPerSessionCount._pValue(_interstitialPerSessionCount._pValue() + 1);
    _interstitialPerDayCount._pValue(_interstitialPerDayCount._pValue() + 1);
}

// Touches the delay alone, so rewarded videos do not use up the interstitial caps.
void AdFacade::OnRewardVideoAdComplete() {
    Platform::Log::Info(Tag() + "OnRewardVideoAdComplete", this);
    DelayNextInterstitial(static_cast<double>(Pacing()._delayAfterRewardVideo));
}

// --- debug pages ---

namespace {
using Page = std::shared_ptr<VeltoDebugMenu>;
using Button = VeltoDebugMenuButton;
std::string YesNo(bool value) { return value ? "YES" : "NO"; }

// Every press reaches the facade through its handle, so a page outliving it does nothing.
template <class F>
std::function<void()> OnFacade(Platform::Ref<AdFacade> ref, F f) {
    return [ref, f] {
        if (AdFacade* facade = ref.Get()) f(*facade);
    };
}
// The text is worked out anew at each call, so a label follows the current state. It turns empty
// once the facade is gone.
template <class F>
std::function<std::string()> TextOf(Platform::Ref<AdFacade> ref, F f) {
    return [ref, f]() -> std::string {
        AdFacade* facade = ref.Get();
        return facade ? f(*facade) : std::string();
    };
}
}  // namespace

// Placement buttons are made from the records present at this moment, and a placement added later
// gets none. The records should therefore be filled in before this is called.
void AdFacade::CreateDebugMenu() {
    if (_debugMenu) return;
    const Platform::Ref<AdFacade> self(this);
    _debugMenu = std::make_shared<VeltoDebugMenu>("AdFacade", false);

    auto placements = std::make_shared<VeltoDebugMenu>("Placements", false);
    if (const auto* records = _pRuntimePlacementDataList()) {
        for (const RuntimePlacementData& record : *records) {
            // Copied because the button callbacks run long after this loop, when a reference into
            // the record list might no longer be valid.
            const std::string id = record._placementDef._placementID;
            placements->AddButton(std::make_shared<Button>(
                *placements,
                TextOf(self, [id](AdFacade& f) { return id + ": " + (f.IsPlacementReady(id) ? "Ready" : "Not ready"); }),
                OnFacade(self, [id](AdFacade& f) {
                    // Readiness is tested at the press, not when the page is built: one press can
                    // prepare the ad and a later one show it.
                    if (f.IsPlacementReady(id))
                        f.ShowPlacement(id);
                    else
                        f.PreparePlacement(id);
                })));
        }
    }
    _debugMenu->AddButton(std::make_shared<Button>(*_debugMenu, placements));

    auto interstitials = std::make_shared<VeltoDebugMenu>("Interstitials", false);
    // Reads the stored reason instead of running the test, so looking at the page does not disturb
    // what it reports. Until the first check it shows NULL.
    interstitials->AddInfoTextFunction(TextOf(self,
                                              [](AdFacade& f) {
                                                  return "Last interstitial blocked reason: " +
                                                         ToString(f._lastInterstitialBlockedReason);
                                              }),
                                       true);
    // Flips the saved flag in both directions, which ActivateInterstitials cannot do.
    interstitials->AddButton(std::make_shared<Button>(
        *interstitials, TextOf(self, [](AdFacade& f) { return "Activated: " + YesNo(f._pHaveInterstitialsBeenActivated()); }),
        OnFacade(self, [](AdFacade& f) { f._pHaveInterstitialsBeenActivated(!f._pHaveInterstitialsBeenActivated()); })));
    // Assigns the time directly because DelayNextInterstitial refuses to move it earlier. Setting
    // it to now ends the wait at once.
    interstitials->AddButton(std::make_shared<Button>(
        *interstitials, TextOf(self, [](AdFacade& f) { return "Next: " + f._nextInterstitialTime._pValue().ToString("t"); }),
        OnFacade(self, [](AdFacade& f) { f._nextInterstitialTime._pValue(TrustedNow()); })));
    interstitials->AddButton(std::make_shared<Button>(
        *interstitials,
        TextOf(self, [](AdFacade& f) { return "This Session: " + std::to_string(f._interstitialPerSessionCount._pValue()); }),
        OnFacade(self, [](AdFacade& f) { f._interstitialPerSessionCount._pValue(0); })));
    // Zeroes the count but leaves the stored day alone, so the next CheckBeginDay still sees the
    // same day.
    interstitials->AddButton(std::make_shared<Button>(
        *interstitials,
        TextOf(self, [](AdFacade& f) { return "Today: " + std::to_string(f._interstitialPerDayCount._pValue()); }),
        OnFacade(self, [](AdFacade& f) { f._interstitialPerDayCount._pValue(0); })));
    _debugMenu->AddButton(std::make_shared<Button>(*_debugMenu, interstitials));

    _debugMenu->AddButton(std::make_shared<Button>(
        *_debugMenu, TextOf(self, [](AdFacade& f) { return "Ads Removed: " + YesNo(f._pHaveAdsBeenRemoved()); }),
        OnFacade(self, [](AdFacade& f) { f._pHaveAdsBeenRemoved(!f._pHaveAdsBeenRemoved()); })));
    // Registered last, when the sub-pages are already attached, so the manager receives a finished
    // page.
    VeltoDebugMenuManager::RegisterRootDebugMenu(_debugMenu);
}

}  // namespace VeltoEngine::Ads

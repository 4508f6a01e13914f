/*
 * Works out age and data-use settings, logs them, and runs a start-up that can end by time-out.
 * Initialise applies the settings first, then either completes at once or stores the callback, and
 * OnFrame counts down while a time-out is pending. The placement methods log an error and report
 * failure.
 */
#include "ads/adapters/AdSystem_FacebookAudienceNetwork.h"

#include <utility>

#include "ads/AdFacade.h"
#include "platform/SceneObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace VeltoEngine::Ads {

namespace {
const std::string kTag = AdSystem_FacebookAudienceNetwork::LOG_TAG;
const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

std::string AdSystem_FacebookAudienceNetwork::DataProcessingOptions::ToString() const {
    std::string text = "DataProcessingOptions: ";
    if (!_options.empty()) {
        // Separators go before every option but the first, so A and B give "A", a new line, a tab
        // and "B". Without options, country and state are left out too.
        for (std::size_t i = 0; i < _options.size(); ++i) text += (i ? "\n\t" : "") + _options[i];
        text += "\ncountry: " + std::to_string(_country) + "\nstate: " + std::to_string(_state);
    }
    return text;
}

bool AdSystem_FacebookAudienceNetwork::Initialise(std::function<void()> onComplete) {
    Platform::Log::Info(kTag + "Init", this);
    _initState = InitialisationState::INITIALISING;
    // Without a known age, -1 is below the minimum and so selects a mixed audience.
    if (!AdFacade::_pHasUserAge()) SetUserAge(-1);
    SetLimitDataUsage(_enableLimitedDataUsage, _lduGeolocate, _lduSpecificCountry, _lduSpecificState);
    if (_initTimeoutSecs == 0) {
        if (onComplete) onComplete();
        return true;
    }
    // Copied here because the same callback may be moved into the time-out slot just below.
    _onInitialized = onComplete;
    if (_initTimeoutSecs > 0) {
        _onInitTimeout = std::move(onComplete);
        _initTimer = _initTimeoutSecs;
    }
    return true;
}

void AdSystem_FacebookAudienceNetwork::OnFrame() {
    // A timer at or below 0 means no time-out was asked for or it has already fired, so it cannot
    // fire twice.
    if (_initState != InitialisationState::INITIALISING || _initTimer <= 0) return;
    _initTimer -= Platform::Time::UnscaledDeltaTime();
    // Reaching 0 counts: a time-out that used up the time exactly would otherwise never end.
    if (_initTimer > 0) return;
    Platform::Log::Info(kTag + "CheckUpdateInit: Audience Network init timed out", this);
    // Both slots hold the same callback; clearing this one leaves a single copy to run.
    _onInitialized = nullptr;
    // Emptied before the call, so the callback can start Initialise again without losing what that
    // stores.
    if (std::function<void()> onTimeout = std::exchange(_onInitTimeout, nullptr)) onTimeout();
}

// A known child is treated as a mixed audience, as an unknown age is.
void AdSystem_FacebookAudienceNetwork::SetUserAge(int age) {
    Platform::Log::Info(kTag + "SetUserAge: " + std::to_string(age), this);
    // Ages 12 and -1 give true, 13 gives false.
    SetMixedAudience(age < MIN_AGE_FOR_ADS);
}

void AdSystem_FacebookAudienceNetwork::SetMixedAudience(bool mixedAudience) {
    Platform::Log::Info(kTag + "SetMixedAudience: " + BoolText(mixedAudience), this);
}

void AdSystem_FacebookAudienceNetwork::SetLimitDataUsage(bool enabled, bool geolocate, int country, int state) {
    Platform::Log::Info(kTag + "SetLimitDataUsage: " + BoolText(enabled) + ", geo=" + BoolText(geolocate) +
                            ", country=" + std::to_string(country) + ", state=" + std::to_string(state),
                        this);
    DataProcessingOptions options;
    if (enabled) {
        options._options = {"LDU"};
        // Geolocation overrides the given values: country 5 and state 7 both become 0. With
        // limited use off, the options stay empty and the arguments are ignored.
        options._country = geolocate ? 0 : country;
        options._state = geolocate ? 0 : state;
    }
    Platform::Log::Info(kTag + "SetDataProcessingOptions: " + options.ToString(), this);
}

// Shared by the placement methods, which pass their own name for the log and then return their
// failure value.
void AdSystem_FacebookAudienceNetwork::NotImplemented(const char* operation) const {
    Platform::Log::Error(kTag + operation + ": Not implemented", this);
}

EAdState AdSystem_FacebookAudienceNetwork::GetAdState(const AdPlacementDefinition&) {
    NotImplemented("GetAdState");
    return EAdState::NOT_READY;
}
bool AdSystem_FacebookAudienceNetwork::PreparePlacement(const AdPlacementDefinition&) {
    NotImplemented("PreparePlacement");
    return false;
}
// The result callback is not called; the false return alone tells the caller that no ad was shown.
bool AdSystem_FacebookAudienceNetwork::ShowPlacement(const AdPlacementDefinition&, DAdResultCallback) {
    NotImplemented("ShowPlacement");
    return false;
}
bool AdSystem_FacebookAudienceNetwork::HideBanner(const AdPlacementDefinition&) {
    NotImplemented("HideBanner");
    return false;
}

}  // namespace VeltoEngine::Ads

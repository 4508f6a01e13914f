#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Callback.h"
#include "platform/Object.h"
#include "services/user/UserTrackingFacade.h"

namespace VeltoEngine::Ads {

enum class EAdType { NULL_ = 0, INTERSTITIAL = 1, BANNER = 2, REWARD_VIDEO = 3, OFFERWALL = 4 };

// Positive values are successes, negative ones errors; above 1 the ad was shown.
enum class EAdResult {
    NULL_ = 0,
    OK_BLOCKED = 1,
    OK_SKIPPED = 2,
    OK_COMPLETED = 3,
    OK_CLICKED = 4,
    ERROR_UNKNOWN = -1,
    ERROR_NO_AD = -2,
    ERROR_STATE = -3,
    ERROR_NOT_INITIALIZED = -4,
    ERROR_PLACEMENT_ID = -5,
    ERROR_NO_INTERNET = -6,
};

enum class EAdState { NOT_READY = 0, PREPARING = 1, READY = 2, SHOW_REQUESTED = 3, SHOWING = 4 };

using DAdResultCallback = std::function<void(EAdResult result)>;

std::string ToString(EAdType type);
std::string ToString(EAdResult result);
std::string ToString(EAdState state);

class IAdSystem;

struct AdPlacementDefinition {
    std::string _placementID;
    EAdType _adType = EAdType::NULL_;
    bool _prepareOnInit = false;
    // Run time only: when set it always serves this placement.
    Platform::Ref<IAdSystem> _pPreferredAdSystem;

    // "<id> [<type>]".
    std::string ToString() const;
};

struct AdRevenueExtraData {
    std::string _instanceId;
    std::string _instanceName;
    std::string _impressionId;
    std::string _adUnitId;
    std::string _adUnitName;
    std::string _adNetwork;
};

// (adPlatform, currency, value, extraData); compared by identity, so it can be removed again.
using DOnAdRevenue = Platform::Callback<void(const std::string&, const std::string&, std::optional<double>,
                                             const AdRevenueExtraData&)>;

// An ad system: a component on the facade's object or below it. Callbacks may come during the
// call or on a later frame.
class IAdSystem {
public:
    virtual ~IAdSystem() = default;
    virtual std::string _pAdSystemId() const = 0;
    // False makes the facade deactivate the system's object at start-up.
    virtual bool _pWantActive() const = 0;
    virtual void Add_pOnAdRevenue(const DOnAdRevenue& callback) = 0;
    virtual void Remove_pOnAdRevenue(const DOnAdRevenue& callback) = 0;
    // True: onComplete will run, perhaps during the call; false: it never will.
    virtual bool Initialise(std::function<void()> onComplete) = 0;
    virtual void SetUserAge(int age) = 0;
    virtual void SetUserConsent(UserTrackingFacade::EUserConsentState consentState) = 0;
    virtual bool SupportsAdType(EAdType adType) = 0;
    virtual EAdState GetAdState(const AdPlacementDefinition& placementDef) = 0;
    // False reports a problem.
    virtual bool PreparePlacement(const AdPlacementDefinition& placementDef) = 0;
    // False: the show did not start.
    virtual bool ShowPlacement(const AdPlacementDefinition& placementDef, DAdResultCallback onResult) = 0;
    virtual bool HideBanner(const AdPlacementDefinition& placementDef) = 0;
    // An error seen from outside: a time-out or a caller's report.
    virtual void OnPlacementError(const AdPlacementDefinition& placementDef) = 0;
};

struct AdState {
    static bool IsReady(EAdState state) { return state == EAdState::READY; }
    static constexpr std::array<EAdState, 5> AD_STATES{EAdState::NOT_READY, EAdState::PREPARING, EAdState::READY,
                                                       EAdState::SHOW_REQUESTED, EAdState::SHOWING};
};

struct AdType {
    static bool IsFullscreen(EAdType type) {
        return type == EAdType::INTERSTITIAL || type == EAdType::REWARD_VIDEO || type == EAdType::OFFERWALL;
    }
    static constexpr std::array<EAdType, 4> AD_TYPES{EAdType::INTERSTITIAL, EAdType::BANNER, EAdType::REWARD_VIDEO,
                                                     EAdType::OFFERWALL};
};

struct AdResult {
    static bool IsOk(EAdResult r) { return static_cast<int>(r) > 0; }
    static bool IsError(EAdResult r) { return static_cast<int>(r) < 0; }
    static bool WasAdShown(EAdResult r) { return static_cast<int>(r) > 1; }
    static bool WasAdBlocked(EAdResult r) { return r == EAdResult::OK_BLOCKED; }
    static bool WasAdClicked(EAdResult r) { return r == EAdResult::OK_CLICKED; }
    static bool ShouldReward(EAdResult r, bool shouldRewardAdNotReady) {
        return r == EAdResult::OK_COMPLETED || (shouldRewardAdNotReady && r == EAdResult::ERROR_NO_AD);
    }
};

struct AdSystemExtensions {
    static bool IsAdReady(IAdSystem& system, const AdPlacementDefinition& def) {
        return system.GetAdState(def) == EAdState::READY;
    }
    static bool IsAdShowing(IAdSystem& system, const AdPlacementDefinition& def) {
        return system.GetAdState(def) == EAdState::SHOWING;
    }
};

}  // namespace VeltoEngine::Ads

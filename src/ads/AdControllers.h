#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdTypes.h"

namespace VeltoEngine::Ads {

// A placement id as networks report it: none means the placement being served.
using PlacementID = std::optional<std::string>;
std::string ToString(const PlacementID& id);

// Puts a rewarded video's close and complete events, which networks send in either order, into
// one result.
class RvResultHandler {
public:
    static constexpr const char* LOG_TAG = "[RvResultHandler] ";
    static constexpr float FALLBACK_ON_CONTINUE_TIME_DEFAULT = 1.0f;

    float _fallbackOnContinueTime = FALLBACK_ON_CONTINUE_TIME_DEFAULT;
    bool _isPausingForAd = false;
    bool _isWaitingForOnContinue = false;
    bool _giveRewardOnClose = false;
    bool _isDelayingOnContinue = false;
    float _waitingForOnContinueTimer = 0;
    DAdResultCallback _OnContinue;
    std::function<void()> _OnMissingOnContinue;

    // Arms the handler for a show; false while a previous show is still being processed.
    bool PreShowRewardVideo();
    void OnRewardVideoClosed();
    void OnRewardVideoComplete();
    void Update(float dt);
    void OnApplicationPause(bool paused);
    // Forgets whatever an earlier show left, so the next one arms clean.
    void ResetState();

private:
    void CheckHandleMissingOnContinue();
    void Continue(EAdResult result);
};

// One ad type's state machine over a network's loose events: serves one placement at a time (or
// one fixed placement) and hands each show exactly one result.
class AdControllerBase {
public:
    static constexpr const char* LOG_TAG = "[AdController] ";

    using DAdReady = std::function<bool(const PlacementID& placementID)>;
    using DAdAction = std::function<void(const PlacementID& placementID)>;

    AdControllerBase() = default;
    explicit AdControllerBase(std::string specificPlacementID);
    virtual ~AdControllerBase() = default;
    AdControllerBase(const AdControllerBase&) = delete;
    AdControllerBase& operator=(const AdControllerBase&) = delete;

    PlacementID _specificPlacementID;
    PlacementID _currentPlacementID;
    EAdState _currentPlacementState = EAdState::NOT_READY;
    bool _isShowAdOnReady = false;
    bool _wasShown = false;
    bool _wasClicked = false;
    // Absent: always ready; nothing to load; shown at once.
    DAdReady _pAdReady;
    DAdAction _pPrepareAd;
    DAdAction _pShowAd;
    std::vector<DAdResultCallback> _pOnNextResult;

    virtual EAdType _pAdType() const = 0;

    PlacementID _pCurrentPlacementID() const { return _specificPlacementID ? _specificPlacementID : _currentPlacementID; }
    EAdState _pCurrentPlacementState() const { return _currentPlacementState; }
    EAdResult _pCompletedResult() const { return _wasClicked ? EAdResult::OK_CLICKED : EAdResult::OK_COMPLETED; }

    bool ShowAd(const PlacementID& placementID, DAdResultCallback onResult);
    bool PrepareAd(const PlacementID& placementID);
    EAdState GetAdState(const PlacementID& placementID);
    // The network's answer; ready without a check.
    bool IsAdReady(const PlacementID& placementID) const;

    void OnReady(const PlacementID& placementID);
    void OnShown(const PlacementID& placementID);
    void OnClicked(const PlacementID& placementID);
    void OnError(const PlacementID& placementID, const std::string& errorMessage);
    void OnResult(EAdResult result);
    void ResetEvents();

protected:
    virtual void OnPreShowAd() {}
    virtual void OnResetEvents() { _pOnNextResult.clear(); }

    // A non-null id other than the current placement.
    bool IsMismatch(const PlacementID& placementID) const;
    void _pCurrentPlacementID(const PlacementID& placementID);
    void SetState(EAdState state);
    void RefreshState();
    void ShowNow();
};

class InterstitialAdController : public AdControllerBase {
public:
    static constexpr const char* LOG_TAG = "[InterstitialAdController] ";
    using AdControllerBase::AdControllerBase;
    EAdType _pAdType() const override { return EAdType::INTERSTITIAL; }
    void OnClosed(const PlacementID& placementID);
};

class BannerAdController : public AdControllerBase {
public:
    static constexpr const char* LOG_TAG = "[BannerAdController] ";
    using AdControllerBase::AdControllerBase;
    EAdType _pAdType() const override { return EAdType::BANNER; }
    DAdAction _pHideBanner;
    // False while the show is only requested, or for another placement.
    bool HideBanner(const PlacementID& placementID);
};

class RewardVideoAdController : public AdControllerBase {
public:
    static constexpr const char* LOG_TAG = "[RewardVideoAdController] ";
    using AdControllerBase::AdControllerBase;
    EAdType _pAdType() const override { return EAdType::REWARD_VIDEO; }
    RvResultHandler _rvResultHandler;

    void OnClosed(const PlacementID& placementID);
    void OnCompleted(const PlacementID& placementID);
    void Update(float dt) { _rvResultHandler.Update(dt); }
    void OnApplicationPause(bool paused) { _rvResultHandler.OnApplicationPause(paused); }

protected:
    void OnPreShowAd() override;
    void OnResetEvents() override;
};

}  // namespace VeltoEngine::Ads

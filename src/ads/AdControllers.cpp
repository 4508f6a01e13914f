/*
 * Turns an ad network's loosely ordered callbacks into a state machine that serves one placement
 * at a time. A show queues the caller's callback, prepares the ad when it is not ready, and asks
 * the network to show it through optional hooks; the network answers through the On methods.
 * OnResult ends a show: it takes the queue, resets the controller and then calls back. Rewarded
 * videos pass their close and complete events through RvResultHandler first, which needs Update
 * and OnApplicationPause to settle a close without a reward or a close that never arrives.
 */
#include "ads/AdControllers.h"

#include <utility>

#include "ads/AdFacade.h"
#include "platform/SceneObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace VeltoEngine::Ads {

std::string ToString(const PlacementID& id) { return id ? *id : std::string("null"); }

namespace {
const std::string kTag = AdControllerBase::LOG_TAG;
std::string Frame() { return std::to_string(Platform::Time::FrameCount()); }
}  // namespace

// --- rewarded-video results ---

bool RvResultHandler::PreShowRewardVideo() {
    Platform::Log::Info(std::string(LOG_TAG) + "PreShowRewardVideo");
    // Waiting means the earlier show has had no close yet; delaying means it has closed and the
    // next Update will settle it. Either way its result is still open, so the new show is turned
    // away.
    if (_isWaitingForOnContinue) {
        Platform::Log::Error(std::string(LOG_TAG) +
                             "PreShowRewardVideo: The previous reward ad is still being processed (fallback)");
        return false;
    }
    if (_isDelayingOnContinue) {
        Platform::Log::Error(std::string(LOG_TAG) +
                             "ShowRewardVideo: The previous reward ad is still being processed (delayed)");
        return false;
    }
    _isWaitingForOnContinue = true;
    // A complete event left over from an earlier show must not reward this one.
    _giveRewardOnClose = false;
    _isDelayingOnContinue = false;
    return true;
}

void RvResultHandler::OnRewardVideoClosed() {
    Platform::Log::Info(std::string(LOG_TAG) + "OnRewardVideoClosed @ " + Frame());
    // The close has arrived, so the missing-close timer in Update and OnApplicationPause no longer
    // applies.
    if (_isWaitingForOnContinue) {
        Platform::Log::Info(std::string(LOG_TAG) + "OnRewardVideoClosed: Cancelling _isWaitingForOnContinue");
        _isWaitingForOnContinue = false;
    }
    // Complete came first, so the reward is due now. Otherwise the result is held open until the
    // next Update, which gives a complete event arriving just after the close time to count.
    if (_giveRewardOnClose) {
        Platform::Log::Info(std::string(LOG_TAG) + "OnRewardVideoClosed: Giving reward on close");
        Continue(EAdResult::OK_COMPLETED);
    } else {
        Platform::Log::Info(std::string(LOG_TAG) + "OnRewardVideoClosed: Delaying onContinue");
        _isDelayingOnContinue = true;
    }
}

void RvResultHandler::OnRewardVideoComplete() {
    Platform::Log::Info(std::string(LOG_TAG) + "OnRewardVideoComplete @ " + Frame());
    // Close came first and Update has not settled it yet, so the reward still goes out. Without a
    // close, the complete event is just remembered for OnRewardVideoClosed.
    if (_isDelayingOnContinue) {
        Platform::Log::Info(std::string(LOG_TAG) + "OnRewardVideoComplete: Giving reward while delaying onContinue");
        Continue(EAdResult::OK_COMPLETED);
    } else {
        Platform::Log::Info(std::string(LOG_TAG) + "OnRewardVideoComplete: Will give reward on continue");
        _giveRewardOnClose = true;
    }
}

void RvResultHandler::Update(float dt) {
    // A timer of 0 means no countdown is running, so a video that is simply still playing is not
    // taken for a missing close. Only a return from an ad pause starts the countdown.
    if (_isWaitingForOnContinue && _waitingForOnContinueTimer > 0) {
        _waitingForOnContinueTimer -= dt;
        CheckHandleMissingOnContinue();
    }
    // No complete event came between the close and this update, so the video counts as skipped.
    if (_isDelayingOnContinue) {
        Platform::Log::Info(std::string(LOG_TAG) + "Update: Stop delaying onContinue, no reward given");
        Continue(EAdResult::OK_SKIPPED);
    }
}

void RvResultHandler::OnApplicationPause(bool paused) {
    if (paused) {
        AdFacade* facade = AdFacade::_pInstance();
        // Only a pause during a full-screen ad counts; leaving the app at other times must not
        // start the countdown on return.
        _isPausingForAd = facade && facade->_pIsShowingFullScreenAd();
        if (_isPausingForAd) _waitingForOnContinueTimer = 0;
        return;
    }
    // The app is back from the ad but no close has been heard. With the default of 1 second, the
    // close has that long to arrive before the show is reported as missing; a configured time of 0
    // reports it at once.
    if (_isPausingForAd && _isWaitingForOnContinue) {
        _waitingForOnContinueTimer = _fallbackOnContinueTime;
        CheckHandleMissingOnContinue();
    }
    _isPausingForAd = false;
}

void RvResultHandler::ResetState() {
    _isWaitingForOnContinue = false;
    _giveRewardOnClose = false;
    _isDelayingOnContinue = false;
    _waitingForOnContinueTimer = 0;
}

void RvResultHandler::CheckHandleMissingOnContinue() {
    if (!_isWaitingForOnContinue || _waitingForOnContinueTimer > 0) return;
    Platform::Log::Info(std::string(LOG_TAG) + "CheckHandleMissingOnContinue: Handling missing onContinue");
    _isWaitingForOnContinue = false;
    // A copy: the receiver's result step clears the handler's callbacks while this one runs.
    if (std::function<void()> onMissing = _OnMissingOnContinue) onMissing();
}

// Settles the show once. The delay flag is cleared and the callback moved out before the call, so
// a second event finds nothing to call, and a receiver that starts a new show is not refused by
// PreShowRewardVideo.
void RvResultHandler::Continue(EAdResult result) {
    Platform::Log::Info(std::string(LOG_TAG) + "Continue: " + ToString(result) + (_OnContinue ? "" : " (ignored)"));
    _isDelayingOnContinue = false;
    if (DAdResultCallback onContinue = std::exchange(_OnContinue, nullptr)) onContinue(result);
}

// --- controllers ---

AdControllerBase::AdControllerBase(std::string specificPlacementID)
    : _specificPlacementID(std::move(specificPlacementID)) {}

// No id stands for the current placement and so matches. With no current placement any id
// mismatches, which keeps late events for a finished show from touching the state.
bool AdControllerBase::IsMismatch(const PlacementID& placementID) const {
    return placementID && placementID != _pCurrentPlacementID();
}

void AdControllerBase::_pCurrentPlacementID(const PlacementID& placementID) {
    // A fixed placement never changes; a different id is logged and dropped.
    if (_specificPlacementID) {
        if (placementID != _specificPlacementID)
            Platform::Log::Error(kTag + "_pCurrentPlacementID: Cannot serve " + ToString(placementID) +
                                 " with the fixed placement ID " + *_specificPlacementID);
        return;
    }
    _currentPlacementID = placementID;
}

void AdControllerBase::SetState(EAdState state) {
    if (state == _currentPlacementState) return;
    Platform::Log::Info(kTag + "SetState: " + ToString(_pCurrentPlacementID()) + ": " +
                        ToString(_currentPlacementState) + " --> " + ToString(state));
    _currentPlacementState = state;
}

// Asks the network again and overwrites the state, so it is called only where no show or
// preparation is under way, or once one has been reset.
void AdControllerBase::RefreshState() {
    SetState(IsAdReady(_pCurrentPlacementID()) ? EAdState::READY : EAdState::NOT_READY);
}

bool AdControllerBase::IsAdReady(const PlacementID& placementID) const {
    return !_pAdReady || _pAdReady(placementID);
}

EAdState AdControllerBase::GetAdState(const PlacementID& placementID) {
    if (placementID && placementID == _pCurrentPlacementID()) {
        // Readiness can change between calls, so these two states are asked afresh. The in-flight
        // states are left alone, since a refresh would lose the running show.
        if (_currentPlacementState == EAdState::NOT_READY || _currentPlacementState == EAdState::READY)
            RefreshState();
        return _currentPlacementState;
    }
    return IsAdReady(placementID) ? EAdState::READY : EAdState::NOT_READY;
}

bool AdControllerBase::ShowAd(const PlacementID& placementID, DAdResultCallback onResult) {
    Platform::Log::Info(kTag + "ShowAd: " + ToString(placementID));
    const PlacementID current = _pCurrentPlacementID();
    // For a different id OnError just logs, because the id mismatches, so the running show goes on
    // undisturbed.
    if (current && current != placementID) {
        OnError(placementID, "ShowAd: Already processing other placement ID: " + *current);
        return false;
    }
    _pCurrentPlacementID(placementID);
    switch (GetAdState(placementID)) {
        case EAdState::NOT_READY:
            // Callback and flag are set before PrepareAd, as the network may report ready or fail
            // inside that call. On failure OnResult has already told the caller and put the state
            // back to NOT_READY, hence the false return.
            _pOnNextResult.push_back(std::move(onResult));
            _isShowAdOnReady = true;
            PrepareAd(placementID);
            return _currentPlacementState != EAdState::NOT_READY;
        case EAdState::PREPARING:
            _pOnNextResult.push_back(std::move(onResult));
            _isShowAdOnReady = true;
            return true;
        case EAdState::READY:
            _pOnNextResult.push_back(std::move(onResult));
            ShowNow();
            return true;
        // The ad is already on its way, so this caller joins the queue and hears the same result.
        case EAdState::SHOW_REQUESTED:
        case EAdState::SHOWING:
            _pOnNextResult.push_back(std::move(onResult));
            return true;
    }
    return false;
}

bool AdControllerBase::PrepareAd(const PlacementID& placementID) {
    Platform::Log::Info(kTag + "PrepareAd: " + ToString(placementID));
    const EAdState state = GetAdState(placementID);
    switch (state) {
        case EAdState::NOT_READY:
            // Set before the hook runs, because OnReady starts the waiting show only from
            // PREPARING. An id that is not current is prepared without touching the state.
            if (placementID && placementID == _pCurrentPlacementID()) SetState(EAdState::PREPARING);
            if (_pPrepareAd) {
                _pPrepareAd(placementID);
                return true;
            }
            if (!IsAdReady(placementID)) {
                OnError(placementID, "PrepareAd: Unable to prepare ad");
                return false;
            }
            OnReady(placementID);
            return true;
        case EAdState::READY:
            OnReady(placementID);
            return true;
        case EAdState::PREPARING:
        case EAdState::SHOW_REQUESTED:
        case EAdState::SHOWING:
            return true;
    }
    OnError(placementID, "PrepareAd: Unexpected placement state: " + ToString(state));
    return false;
}

// The state changes before the hook, so a network that calls OnShown at once moves on to SHOWING
// and is not set back. With no show hook the ad counts as shown straight away.
void AdControllerBase::ShowNow() {
    SetState(EAdState::SHOW_REQUESTED);
    OnPreShowAd();
    if (_pShowAd)
        _pShowAd(_pCurrentPlacementID());
    else
        OnShown(_pCurrentPlacementID());
}

void AdControllerBase::OnReady(const PlacementID& placementID) {
    Platform::Log::Info(kTag + "OnReady: " + ToString(placementID));
    if (IsMismatch(placementID)) return;
    if (_currentPlacementState == EAdState::PREPARING) {
        SetState(EAdState::READY);
        if (_isShowAdOnReady) {
            // Cleared first, so a second ready event cannot start the same show again.
            _isShowAdOnReady = false;
            ShowNow();
        }
        return;
    }
    if (_currentPlacementState == EAdState::NOT_READY) RefreshState();
}

void AdControllerBase::OnShown(const PlacementID& placementID) {
    Platform::Log::Info(kTag + "OnShown: " + ToString(placementID));
    // OnError makes the same mismatch test, so a stray event is logged and the current show keeps
    // its result.
    if (IsMismatch(placementID)) {
        OnError(placementID, "OnShown: Not supposed to be showing placement");
        return;
    }
    SetState(EAdState::SHOWING);
    _wasShown = true;
}

void AdControllerBase::OnClicked(const PlacementID& placementID) {
    Platform::Log::Info(kTag + "OnClicked: " + ToString(placementID));
    if (IsMismatch(placementID)) {
        OnError(placementID, "OnClicked: Not supposed to be showing placement");
        return;
    }
    _wasClicked = true;
}

void AdControllerBase::OnError(const PlacementID& placementID, const std::string& errorMessage) {
    Platform::Log::Error(kTag + "OnError: " + ToString(placementID) + ", error: " + errorMessage);
    if (IsMismatch(placementID)) return;
    OnResult(EAdResult::ERROR_UNKNOWN);
}

void AdControllerBase::OnResult(EAdResult result) {
    // Idle and up to date before anyone hears the result, so a caller may show again at once.
    std::vector<DAdResultCallback> callbacks = std::exchange(_pOnNextResult, {});
    // Also clears the queue, which is why the callbacks were taken out above. For rewarded videos
    // this disarms the result handler too.
    OnResetEvents();
    _isShowAdOnReady = false;
    _wasShown = false;
    _wasClicked = false;
    _currentPlacementID.reset();
    RefreshState();
    for (DAdResultCallback& callback : callbacks)
        if (callback) callback(result);
}

// Drops the waiting callbacks without a result and leaves state and placement as they are; an ad
// still preparing then becomes ready without being shown.
void AdControllerBase::ResetEvents() {
    OnResetEvents();
    _isShowAdOnReady = false;
}

void InterstitialAdController::OnClosed(const PlacementID& placementID) {
    Platform::Log::Info(std::string(LOG_TAG) + "OnClosed: " + ToString(placementID));
    if (IsMismatch(placementID)) {
        OnError(placementID, "OnClosed: Not supposed to be showing placement");
        return;
    }
    // The argument is worked out before OnResult clears the click, so a clicked ad reports
    // OK_CLICKED.
    OnResult(_pCompletedResult());
}

bool BannerAdController::HideBanner(const PlacementID& placementID) {
    Platform::Log::Info(std::string(LOG_TAG) + "HideBanner: " + ToString(placementID));
    if (IsMismatch(placementID)) {
        OnError(placementID, "HideBanner: Not supposed to be showing placement");
        return false;
    }
    // A requested banner cannot be hidden yet. A showing one is hidden and its show ends here, so
    // the callers of ShowAd hear their result now. In the other states there is nothing to hide.
    switch (_currentPlacementState) {
        case EAdState::SHOW_REQUESTED: return false;
        case EAdState::SHOWING:
            if (_pHideBanner) _pHideBanner(placementID);
            OnResult(_pCompletedResult());
            return true;
        default: return true;
    }
}

void RewardVideoAdController::OnClosed(const PlacementID& placementID) {
    Platform::Log::Info(std::string(LOG_TAG) + "OnClosed: " + ToString(placementID));
    if (IsMismatch(placementID)) {
        OnError(placementID, "OnClosed: Not supposed to be showing placement");
        return;
    }
    // The result waits for the handler, since a complete event may follow the close. A click does
    // not change it: the handler sends OK_COMPLETED or OK_SKIPPED.
    _rvResultHandler.OnRewardVideoClosed();
}

void RewardVideoAdController::OnCompleted(const PlacementID& placementID) {
    Platform::Log::Info(std::string(LOG_TAG) + "OnCompleted: " + ToString(placementID));
    if (IsMismatch(placementID)) {
        OnError(placementID, "OnCompleted: Not supposed to be showing placement");
        return;
    }
    _rvResultHandler.OnRewardVideoComplete();
}

void RewardVideoAdController::OnPreShowAd() {
    // Set before arming, so both ways a show can end lead to OnResult. They capture this, which
    // holds because the handler is a member of the controller.
    _rvResultHandler._OnContinue = [this](EAdResult result) { OnResult(result); };
    _rvResultHandler._OnMissingOnContinue = [this] { OnResult(EAdResult::ERROR_UNKNOWN); };
    _rvResultHandler.PreShowRewardVideo();
}

void RewardVideoAdController::OnResetEvents() {
    AdControllerBase::OnResetEvents();
    _rvResultHandler._OnContinue = nullptr;
    _rvResultHandler._OnMissingOnContinue = nullptr;
    // Without this, flags left by a show that ended in an error would make the next
    // PreShowRewardVideo refuse.
    _rvResultHandler.ResetState();
}

}  // namespace VeltoEngine::Ads

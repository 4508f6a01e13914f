/*
 * Carries a press on a rewarded-video button through to a single result for the caller. A press
 * counts only between OnButtonShown and OnButtonGone; its callback waits in _onNextResult while
 * the press either completes for free or goes through ShowAd and OnAdResult, and both routes end
 * in Deliver. The ad handler and analytics receiver are plain pointers shared by all buttons, and
 * either may be null. The id must be set before Initialize, because the saved press count is
 * looked up under a key built from it.
 */
#include "ads/RewardVideoAdButtonHelper.h"

#include <utility>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"

namespace VeltoEngine::Ads {

namespace {
struct Handlers {
    RewardVideoAdButtonHelper::IRewardVideoAdHandler* ad = nullptr;
    RewardVideoAdButtonHelper::IAnalyticsEventHandler* analytics = nullptr;
};
// Both statics are set up on the first call, so the reset callback is registered once. When it
// runs, both pointers return to null and must be set again.
Handlers& H() {
    static Handlers handlers;
    static const bool registered = Platform::ResetRegistry::Add([] { handlers = Handlers(); });
    (void)registered;
    return handlers;
}
}  // namespace

void RewardVideoAdButtonHelper::SetRewardVideoAdHandler(IRewardVideoAdHandler* handler) { H().ad = handler; }
void RewardVideoAdButtonHelper::SetAnalyticsEventHandler(IAnalyticsEventHandler* eventHandler) {
    H().analytics = eventHandler;
}

void RewardVideoAdButtonHelper::Setup(const std::string& rvAdButtonId, bool useFTUEMode,
                                      const std::string& analyticsId) {
    _rvAdButtonId = rvAdButtonId;
    _useFTUEMode = useFTUEMode;
    _analyticsId = analyticsId;
}

void RewardVideoAdButtonHelper::Initialize() {
    Platform::Log::Info(_pLogTag() + "Initialize", this);
    _button.Reset(GetComponent<Platform::Button>());
    // The current count doubles as the default for a button with nothing saved.
    _pressedCount = Platform::PlayerPrefs::GetInt(SaveKey(), _pressedCount);
}

bool RewardVideoAdButtonHelper::_pIsRewardVideoAdReady() const {
    return H().ad && H().ad->IsRewardVideoAdReady(_placementID);
}

void RewardVideoAdButtonHelper::_pPressedCount(int value) {
    if (value == _pressedCount) return;
    _pressedCount = value;
    Platform::PlayerPrefs::SetInt(SaveKey(), value);
}

void RewardVideoAdButtonHelper::OnButtonShown() {
    Platform::Log::Info(_pLogTag() + "OnButtonShown", this);
    if (_isShowingButton) Platform::Log::Error(_pLogTag() + "OnButtonShown: Button already marked as shown", this);
    _isShowingButton = true;
    if (H().analytics) H().analytics->OnRewardVideoAdButtonShown(*this);
    _otherUserActionId.clear();
    _userAction = EAnalyticsUserAction::NONE;
}

void RewardVideoAdButtonHelper::OnOtherUserAction(const std::string& actionId) {
    if (!_isShowingButton) return;
    Platform::Log::Info(_pLogTag() + "OnOtherUserAction: " + actionId, this);
    _otherUserActionId = actionId;
    // The latest action wins: a press followed by another action is reported as OTHER when the
    // button goes.
    _userAction = EAnalyticsUserAction::OTHER;
}

void RewardVideoAdButtonHelper::OnButtonGone() {
    if (!_isShowingButton) return;
    Platform::Log::Info(_pLogTag() + "OnButtonGone", this);
    // Cleared before the report, so a receiver that calls OnButtonGone again returns at once.
    _isShowingButton = false;
    if (H().analytics) H().analytics->OnRewardVideoAdButtonGone(*this, _userAction, _otherUserActionId);
}

void RewardVideoAdButtonHelper::OnButtonPressed(DAdResultCallback onResult) {
    Platform::Log::Info(_pLogTag() + "OnButtonPressed", this);
    if (!_isShowingButton) {
        Platform::Log::Error(_pLogTag() + "OnButtonPressed: Button not marked as shown", this);
        if (onResult) onResult(EAdResult::ERROR_STATE);
        return;
    }
    // A press during an ad is answered through its own callback and not counted; the first press
    // keeps its waiting callback.
    if (_isShowingAd) {
        if (onResult) onResult(EAdResult::OK_BLOCKED);
        return;
    }
    _onNextResult = std::move(onResult);
    _userAction = EAnalyticsUserAction::PRESS;
    if (_pIsFTUEMode())
        Deliver(EAdResult::OK_COMPLETED);
    else
        ShowAd();
    // Counted after the free-press check, which needs a count of 0: raised earlier, the first
    // press would already see 1 and show an ad. Presses that end in an error count too.
    _pPressedCount(_pressedCount + 1);
}

void RewardVideoAdButtonHelper::ShowAd() {
    IRewardVideoAdHandler* handler = H().ad;
    if (!handler) {
        Deliver(EAdResult::ERROR_STATE);
        return;
    }
    if (!handler->IsRewardVideoAdReady(_placementID)) {
        Deliver(EAdResult::ERROR_NO_AD);
        return;
    }
    // Set before the call, since a handler may answer at once and OnAdResult must be the one to
    // clear it.
    _isShowingAd = true;
    const Platform::Ref<RewardVideoAdButtonHelper> self(this);
    handler->ShowRewardVideoAd(_placementID, [self](EAdResult result) {
        if (RewardVideoAdButtonHelper* button = self.Get()) button->OnAdResult(result);
    });
}

void RewardVideoAdButtonHelper::OnAdResult(EAdResult result) {
    _isShowingAd = false;
    // Analytics hears of the start only once the result is in, followed by the reward, if any, and
    // the completion.
    if (IAnalyticsEventHandler* analytics = H().analytics; analytics && AdResult::WasAdShown(result)) {
        analytics->OnRewardVideoAdStarted(*this);
        if (AdResult::ShouldReward(result, true)) {
            analytics->OnRewardVideoAdRewarded(*this);
            analytics->OnRewardVideoAdComplete(*this, true);
        } else {
            analytics->OnRewardVideoAdComplete(*this, false);
        }
    }
    Deliver(result);
}

void RewardVideoAdButtonHelper::Deliver(EAdResult result) {
    // The field is emptied before the call, so a receiver can start a new press without its
    // callback being wiped, and no callback runs twice.
    if (DAdResultCallback receiver = std::exchange(_onNextResult, nullptr)) receiver(result);
}

}  // namespace VeltoEngine::Ads

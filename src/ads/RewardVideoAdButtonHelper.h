#pragma once
#include <string>

#include "ads/AdTypes.h"
#include "platform/Component.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Button.h"

namespace VeltoEngine::Ads {

// A button offering a reward for a rewarded video: tracks whether it is on screen, what the user
// did with it and how often it was pressed, shows the ad through a pluggable handler (the first
// press may be free) and reports its life to a pluggable analytics receiver.
class RewardVideoAdButtonHelper : public Platform::Component {
    PLATFORM_REFLECT(RewardVideoAdButtonHelper, Platform::Component,
                     f.Field("_rvAdButtonId", &Self::_rvAdButtonId);
                     f.Field("_useFTUEMode", &Self::_useFTUEMode); f.Field("_analyticsId", &Self::_analyticsId);
                     f.Field("_placementID", &Self::_placementID));

public:
    static constexpr const char* SAVE_KEY_PREFIX = "RVABC_";

    enum class EAnalyticsUserAction { NONE = 0, PRESS = 1, OTHER = 2 };

    class IRewardVideoAdHandler {
    public:
        virtual ~IRewardVideoAdHandler() = default;
        virtual bool IsRewardVideoAdReady(const std::string& placementID) = 0;
        virtual void ShowRewardVideoAd(const std::string& placementID, DAdResultCallback onResult) = 0;
    };

    class IAnalyticsEventHandler {
    public:
        virtual ~IAnalyticsEventHandler() = default;
        virtual void OnRewardVideoAdButtonShown(RewardVideoAdButtonHelper& button) = 0;
        virtual void OnRewardVideoAdButtonGone(RewardVideoAdButtonHelper& button, EAnalyticsUserAction userAction,
                                               const std::string& otherUserActionId) = 0;
        virtual void OnRewardVideoAdStarted(RewardVideoAdButtonHelper& button) = 0;
        virtual void OnRewardVideoAdRewarded(RewardVideoAdButtonHelper& button) = 0;
        virtual void OnRewardVideoAdComplete(RewardVideoAdButtonHelper& button, bool wasRewarded) = 0;
    };

    // Shared by every button; the caller keeps them alive while set.
    static void SetRewardVideoAdHandler(IRewardVideoAdHandler* handler);
    static void SetAnalyticsEventHandler(IAnalyticsEventHandler* eventHandler);

    void Setup(const std::string& rvAdButtonId, bool useFTUEMode, const std::string& analyticsId);
    void Initialize();

    Platform::Button* _pButton() const { return _button.Get(); }
    const std::string& _pRewardVideoAdButtonId() const { return _rvAdButtonId; }
    const std::string& _pAnalyticsId() const { return _analyticsId; }
    bool _pIsFTUEMode() const { return _useFTUEMode && _pressedCount == 0; }
    bool _pIsRewardVideoAdReady() const;
    int _pPressedCount() const { return _pressedCount; }
    void _pPressedCount(int value);
    std::string _pLogTag() const { return "[RewardVideoAdButtonHelper (" + _rvAdButtonId + ")] "; }

    void OnButtonShown();
    void OnButtonGone();
    void OnOtherUserAction(const std::string& actionId);
    void OnButtonPressed(DAdResultCallback onResult);
    void OnFTUEModeChanged() {}

    // Set in the editor.
    std::string _rvAdButtonId;
    bool _useFTUEMode = false;
    std::string _analyticsId;
    std::string _placementID;

private:
    void ShowAd();
    void OnAdResult(EAdResult result);
    void Deliver(EAdResult result);
    std::string SaveKey() const { return SAVE_KEY_PREFIX + _rvAdButtonId; }

    bool _isShowingButton = false;
    int _pressedCount = 0;
    EAnalyticsUserAction _userAction = EAnalyticsUserAction::NONE;
    std::string _otherUserActionId;
    bool _isShowingAd = false;
    DAdResultCallback _onNextResult;
    Platform::Ref<Platform::Button> _button;
};

}  // namespace VeltoEngine::Ads

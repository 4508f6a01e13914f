#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/reflection/Registry.h"
#include "ui/screens/IScreenTweener.h"

// A screen tweener that plays named clips of the clip player on its object: one to show, one to
// exit. It counts as tweening from the Play call until the clip player stops.
class ScreenAnimations : public Platform::Component, public IScreenTweener {
    PLATFORM_REFLECT(ScreenAnimations, Platform::Component,
        f.Field("_showScreenAnimID", &ScreenAnimations::_showScreenAnimID);
        f.Field("_exitScreenAnimID", &ScreenAnimations::_exitScreenAnimID);
        f.Field("_isExitScreenAnimBlocking", &ScreenAnimations::_isExitScreenAnimBlocking));

    static constexpr const char* LOG_TAG = "[ScreenAnimations] ";
    enum class EAnimState { NULL_ = 0, SHOW = 1, EXIT = 2 };

    bool _pIsAutoTweenIn() const override { return !_showScreenAnimID.empty(); }
    bool _pIsAutoTweenOut() const override { return !_exitScreenAnimID.empty(); }
    bool _pIsAutoTweenOutBlocking() const override { return _isExitScreenAnimBlocking; }
    bool _pIsTweeningIn() const override;
    bool _pIsTweeningOut() const override;
    void BeginAutoTweenIn() override;
    void BeginAutoTweenOut() override;
    void ForceEndTween() override;

    EAnimState _pAnimState() const { return _animState; }

    std::string _showScreenAnimID;
    std::string _exitScreenAnimID;
    bool _isExitScreenAnimBlocking = true;

protected:
    void OnCreate() override;

private:
    // The clip player; one not yet taken (an object never activated) is taken now. Without one
    // the error is logged once.
    Platform::ClipPlayer* Player() const;

    mutable Platform::Ref<Platform::ClipPlayer> _animation;
    EAnimState _animState = EAnimState::NULL_;
    mutable bool _reportedMissing = false;
};

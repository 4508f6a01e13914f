/*
 * Asks a yes-or-no question and leaves the answer in a static, where it can be read after the
 * popup has closed. Showing clears the answer and fades the joystick away; a button stores its
 * answer and ends the flow; the exit fades the joystick back.
 */
#include "game/screens/ScreenOverlayAssignHelper.h"

#include "game/ftue/FtueController.h"
#include "game/world/GameManager.h"
#include "game/world/GlobalDefines.h"
#include "platform/Reset.h"
#include "ui/audio/AudioHelper.h"

using EBehaviour = BehaviourBase::EBehaviour;

PLATFORM_REGISTER_ENUM(ScreenOverlayAssignHelper::EDecision, NONE, YES, NO);

ScreenOverlayAssignHelper::EDecision ScreenOverlayAssignHelper::_decision = ScreenOverlayAssignHelper::EDecision::NONE;

namespace {

// Exists for its initializer, which registers the reset at program start. The static answer
// outlives any one screen, so it needs clearing separately.
[[maybe_unused]] const bool kReset =
    Platform::ResetRegistry::Add([] { ScreenOverlayAssignHelper::_decision = ScreenOverlayAssignHelper::EDecision::NONE; });

void ShowIf(const Platform::Ref<Platform::SceneObject>& icon, bool show) {
    if (Platform::SceneObject* o = icon.Get()) o->SetActive(show);
}

}  // namespace

void ScreenOverlayAssignHelper::OnShowScreen() {
    ScreenBase::OnShowScreen();
    // Clears the answer of an earlier showing; an exit without either button then reads as NONE.
    _decision = EDecision::NONE;
    GameManager::FadeJoystick(0, JOYSTICK_FADE_DURATION, true);
    ToggleFtueHand(FtueController::_pIsFtueActive());
}

void ScreenOverlayAssignHelper::OnExitScreen() {
    ScreenBase::OnExitScreen();
    GameManager::FadeJoystick(1, JOYSTICK_FADE_DURATION, true);
}

void ScreenOverlayAssignHelper::SetIcon(EBehaviour behaviour) {
    ShowIf(_netIcon, behaviour == EBehaviour::HELPER_WORK_CLAW);
    ShowIf(_wheelIcon, behaviour == EBehaviour::HELPER_WORK_WHEEL);
    // Two behaviours share this icon. A behaviour matching none of the three tests hides them all.
    ShowIf(_armoryIcon, behaviour == EBehaviour::HELPER_WORK_ARMORY || behaviour == EBehaviour::HELPER_RESET_LEAF_PILE);
}

void ScreenOverlayAssignHelper::OnBtnAssign() {
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_ASSIGN);
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_BUTTON_CLICK);
    // Stored before EndFlow, so the answer is in place for whoever acts on the end of the flow.
    _decision = EDecision::YES;
    EndFlow();
}

void ScreenOverlayAssignHelper::OnBtnClose() {
    AudioHelper::PlaySfx(GlobalDefines::AUDIO_SFX_BUTTON_CLICK);
    _decision = EDecision::NO;
    EndFlow();
}

void ScreenOverlayAssignHelper::ToggleFtueHand(bool isActive) { ShowIf(_ftueHand, isActive); }

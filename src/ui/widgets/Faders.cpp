/*
 * Both faders pass their canvas group to one shared fade, which replaces any running tween, moves
 * the alpha and switches input. They differ in how a fade requested before the first frame fares
 * against the initial hiding.
 */
#include "ui/widgets/Faders.h"

#include "platform/reflection/Registry.h"
#include "platform/tween/Tweens.h"

PLATFORM_REGISTER(HueFader, Platform::Component, f.Field("_canvasGroup", &Self::_canvasGroup));
PLATFORM_REGISTER(JoystickFader, Platform::Component, f.Field("_canvasGroup", &Self::_canvasGroup);
                  f.Field("_dontDestroyOnLoad", &Self::_dontDestroyOnLoad);
                  f.Field("_isAutoInitialise", &Self::_isAutoInitialise);
                  f.Field("_allowBeingDestroyed", &Self::_allowBeingDestroyed));

void CanvasGroupFade::Fade(Platform::CanvasGroup* group, float finalAlpha, float duration, bool isInteractable) {
    if (group == nullptr) return;
    // A fade still running would overwrite the alpha asked for now.
    Platform::Tweens::Current().Kill(group);
    // A zero duration sets the alpha within the call, so the first-frame hiding needs no tween to
    // run.
    if (duration != 0.0f) {
        Platform::Tweens::Current().Fade(group, finalAlpha, duration);
    } else {
        group->SetAlpha(finalAlpha);
    }
    group->SetInteractable(isInteractable);
    group->SetBlocksRaycasts(isInteractable);
}

void HueFader::OnFirstFrame() {
    Component::OnFirstFrame();
    if (!_fadeRequested) Fade(0, 0, false);
}

void HueFader::Fade(float finalAlpha, float duration, bool isInteractable) {
    // Set before the group is looked up, so the request counts even when there is no group.
    _fadeRequested = true;
    CanvasGroupFade::Fade(_canvasGroup.Get(), finalAlpha, duration, isInteractable);
}

void JoystickFader::OnFirstFrame() {
    VeltoMonoSingleton<JoystickFader>::OnFirstFrame();
    // Hides unconditionally, so a fade that is meant to last has to be requested after this.
    Fade(0, 0, false);
}

void JoystickFader::Fade(float finalAlpha, float duration, bool isInteractable) {
    CanvasGroupFade::Fade(_canvasGroup.Get(), finalAlpha, duration, isInteractable);
}

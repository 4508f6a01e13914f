/*
 * Drives the overlay's opacity through one tween at a time. The public calls stop the running fade
 * before they change the alpha or start another, and show the popup only if it is hidden.
 */
#include "game/screens/ScreenOverlayFadeToBlack.h"

#include "game/world/GameManager.h"

void ScreenOverlayFadeToBlack::ShowIfNotShowing() {
    if (!_pIsShowing()) ShowPopupOverlay(this);
}

void ScreenOverlayFadeToBlack::StopFade() {
    _fade.Kill(false);
    _fade = {};
}

void ScreenOverlayFadeToBlack::FadeTo(float alpha, bool endFlowAfter) {
    _fade = Platform::Tweens::Current().Fade(_canvasGroup.Get(), alpha, FADE_DURATION);
    if (endFlowAfter) {
        // The overlay may be destroyed while the fade runs, so the callback checks a Ref instead
        // of using this.
        Platform::Ref<ScreenOverlayFadeToBlack> self(this);
        _fade.OnComplete([self] {
            if (self) self->EndFlow();
        });
    }
}

void ScreenOverlayFadeToBlack::SetBlack() {
    if (!_canvasGroup) return;
    StopFade();
    ShowIfNotShowing();
    _canvasGroup->SetAlpha(1.0f);
}

void ScreenOverlayFadeToBlack::ShowAndFade(float from, float to, bool endFlowAfter) {
    if (!_canvasGroup) return;
    StopFade();
    ShowIfNotShowing();
    // The starting alpha must be set before FadeTo, which is given only the target.
    _canvasGroup->SetAlpha(from);
    FadeTo(to, endFlowAfter);
}

void ScreenOverlayFadeToBlack::FadeIn() { ShowAndFade(1.0f, 0.0f, true); }

void ScreenOverlayFadeToBlack::FadeOut() { ShowAndFade(0.0f, 1.0f, false); }

void ScreenOverlayFadeToBlack::CreateFadeInIfNeeded() {
    if (!_canvasGroup || GameManager::IsAtHomeSafeArea()) return;
    // A hidden overlay becomes clear here, so the test below fails and no fade starts. One left at
    // 1 by SetBlack or FadeOut passes it and fades away.
    if (!_pIsShowing()) {
        StopFade();
        _canvasGroup->SetAlpha(0.0f);
        ShowPopupOverlay(this);
    }
    // A partly opaque overlay, fading or not, is left as it is.
    if (_canvasGroup->Alpha() >= 1.0f) {
        StopFade();
        FadeTo(0.0f, true);
    }
}

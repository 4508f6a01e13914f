#pragma once
#include "platform/Object.h"
#include "platform/reflection/Registry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/screens/ScreenBase.h"

// The full-screen black overlay shown as a popup over a level start and faded away, so the level
// fades in from black. Nothing happens without its canvas group.
class ScreenOverlayFadeToBlack : public ScreenBaseT<ScreenOverlayFadeToBlack> {
    PLATFORM_REFLECT(ScreenOverlayFadeToBlack, ScreenBase, f.Field("_canvasGroup", &Self::_canvasGroup));

public:
    static constexpr float FADE_DURATION = 1.0f;

    // Set in the editor: its alpha is the overlay's opacity.
    Platform::Ref<Platform::CanvasGroup> _canvasGroup;

    // Shown, fully black; stays.
    void SetBlack();
    // Shown black, faded out over a second, then its flow ends.
    void FadeIn();
    // Shown clear, faded to black over a second; stays.
    void FadeOut();
    // Away from home: shows a hidden overlay clear, and fades out one that is fully black.
    void CreateFadeInIfNeeded();

    bool _pIsFading() const { return _fade.IsActive(); }

private:
    void ShowIfNotShowing();
    // A fade started during another takes over its alpha, so only one ever ends the flow.
    void StopFade();
    void FadeTo(float alpha, bool endFlowAfter);
    void ShowAndFade(float from, float to, bool endFlowAfter);

    Platform::Tween _fade;
};

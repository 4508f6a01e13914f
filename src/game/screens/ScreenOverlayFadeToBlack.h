#pragma once
#include "platform/reflection/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/screens/ScreenBase.h"

// The full-screen black overlay over a level start. Here only what the game manager calls;
// the fades come with their own issue.
class ScreenOverlayFadeToBlack : public ScreenBaseT<ScreenOverlayFadeToBlack> {
    PLATFORM_REFLECT(ScreenOverlayFadeToBlack, ScreenBase, f.Field("_canvasGroup", &Self::_canvasGroup));

    Platform::Ref<Platform::CanvasGroup> _canvasGroup;

    void SetBlack() {}
    void FadeIn() {}
};

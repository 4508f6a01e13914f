#pragma once
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/screens/ScreenBase.h"

// A loading screen whose splash picture zooms slowly while it fades in over a second and out
// over the next.
class ScreenLoading : public ScreenBaseT<ScreenLoading> {
    PLATFORM_REFLECT(ScreenLoading, ScreenBase,
                     f.Field("TARSK_SplashBackground", &Self::TARSK_SplashBackground);
                     f.Field("TARSK_CanvasGroup", &Self::TARSK_CanvasGroup);
                     f.Field("animTime", &Self::animTime);
                     f.Field("fadeIn", &Self::fadeIn);
                     f.Field("zoomScale", &Self::zoomScale));

public:
    Platform::Ref<Platform::SceneObject> TARSK_SplashBackground;
    Platform::Ref<Platform::CanvasGroup> TARSK_CanvasGroup;
    // Seconds left in the current phase.
    float animTime = 1.0f;
    bool fadeIn = true;
    float zoomScale = 1.0f;

    // Ends at once while the picture is inactive.
    Platform::Routine TARSKSplashScreen();

protected:
    void OnCreate() override;
    void OnFirstFrame() override {}
};

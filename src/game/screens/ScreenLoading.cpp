/*
 * Hides the splash at creation, then animates it frame by frame in TARSKSplashScreen. The routine
 * does nothing unless the picture was activated after OnCreate. Its progress lives in animTime,
 * fadeIn and zoomScale, which are fields, not locals, so they keep their values after it ends.
 */
#include "game/screens/ScreenLoading.h"

#include "platform/Time.h"
#include "platform/Transform.h"

void ScreenLoading::OnCreate() {
    // The framework's step first, so the screen has its canvas and group like any other.
    ScreenBaseT::OnCreate();
    if (Platform::SceneObject* splash = TARSK_SplashBackground.Get()) splash->SetActive(false);
    if (Platform::CanvasGroup* group = TARSK_CanvasGroup.Get()) group->SetAlpha(0.0f);
}

Platform::Routine ScreenLoading::TARSKSplashScreen() {
    if (!TARSK_SplashBackground || !TARSK_SplashBackground->ActiveSelf()) co_return;
    co_await Platform::NextFrame();
    while (true) {
        Platform::SceneObject* splash = TARSK_SplashBackground.Get();
        if (splash == nullptr) co_return;
        const float dt = Platform::Time::DeltaTime();
        Platform::Transform* picture = splash->GetTransform();
        picture->SetLocalScale({zoomScale, zoomScale, zoomScale});
        // Growth speeds up slightly with size: at scale 1 it is (0.00382 + 0.0382) * 0.75, about
        // 0.0315 per second.
        zoomScale += dt * (picture->LocalScale().x * 0.00382f + 0.0382f) * 0.75f;

        if (animTime > 0.0f) {
            animTime -= dt;
            if (animTime < 0.0f) {
                if (fadeIn) {
                    // The second phase starts from a full second; the overshoot of the first is
                    // dropped.
                    fadeIn = false;
                    animTime = 1.0f;
                } else {
                    splash->SetActive(false);
                    animTime = 0.0f;
                }
            }
        }
        if (Platform::CanvasGroup* group = TARSK_CanvasGroup.Get()) {
            const float t = 1.0f - animTime;
            // Fading in eases out: t of 0, 0.5 and 1 give alpha 0, 0.75 and 1. Fading out is
            // linear and starts at animTime 1, so the alpha does not jump between phases.
            group->SetAlpha(fadeIn ? -t * (t - 2.0f) : animTime);
        }
        if (!splash->ActiveSelf()) co_return;
        co_await Platform::NextFrame();
    }
}

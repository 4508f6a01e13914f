/*
 * Drives the loading screen's splash routine frame by frame and checks its hiding, fading and
 * zooming. Splash wires the picture and its canvas group into the screen before activation, so
 * that creation finds them. Whether the picture is active when the routine starts then decides
 * between a full fade and an immediate end.
 */
#include <gtest/gtest.h>

#include "game/screens/ScreenLoading.h"
#include "platform/Routine.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "support/TestRuntime.h"

using Platform::SceneObject;
using Testing::RT;

namespace {

struct Splash {
    ScreenLoading* screen = nullptr;
    SceneObject* picture = nullptr;
    Platform::CanvasGroup* group = nullptr;

    Splash() {
        SceneObject* root = SceneObject::Create("ScreenLoading");
        root->SetActive(false);
        picture = SceneObject::Create("Splash");
        picture->GetTransform()->SetParent(root->GetTransform(), false);
        group = picture->AddComponent<Platform::CanvasGroup>();
        group->SetAlpha(1.0f);
        screen = root->AddComponent<ScreenLoading>();
        // Both references go in while the root is inactive, because creation uses them to hide the
        // picture and clear its alpha.
        screen->TARSK_SplashBackground.Reset(picture);
        screen->TARSK_CanvasGroup.Reset(group);
        root->SetActive(true);  // creation runs now, as for a loaded template
    }
};

}  // namespace

TEST(ScreenLoading, CreationHidesTheSplashAndItsRoutineThenEndsAtOnce) {
    Splash s;
    EXPECT_FALSE(s.picture->ActiveSelf());
    EXPECT_EQ(s.group->Alpha(), 0.0f);
    EXPECT_EQ(s.screen->animTime, 1.0f);
    EXPECT_TRUE(s.screen->fadeIn);
    EXPECT_EQ(s.screen->zoomScale, 1.0f);
    Platform::RoutineHandle h = Platform::StartRoutine(*s.screen, s.screen->TARSKSplashScreen());
    EXPECT_FALSE(h.IsRunning());
}

TEST(ScreenLoading, SplashFadesInEasedThenOutLinearlyAndHides) {
    Splash s;
    // Creation has just hidden the picture, and with it hidden the routine would end at once.
    s.picture->SetActive(true);
    Platform::RoutineHandle h = Platform::StartRoutine(*s.screen, s.screen->TARSKSplashScreen());
    // 0.3 s frames: the fade-in is ease-out quadratic over 1 - animTime, the fade-out animTime.
    const float alphas[] = {0.51f, 0.84f, 0.99f, 1.0f, 0.7f, 0.4f, 0.1f, 0.0f};
    float lastScale = 1.0f;
    for (int i = 0; i < 8; ++i) {
        // Frame 1 leaves animTime at 0.7, giving 1 - 0.7 * 0.7 = 0.51; frame 5 is already fading
        // out and shows 0.7 itself.
        RT().Step(0.3);
        EXPECT_NEAR(s.group->Alpha(), alphas[i], 1e-4f) << "frame " << i;
        const float scale = s.picture->GetTransform()->LocalScale().x;
        if (i > 0) {
            EXPECT_GT(scale, lastScale);
        }
        lastScale = scale;
    }
    EXPECT_FALSE(s.picture->ActiveSelf());
    EXPECT_FALSE(h.IsRunning());
    // Zoom: scale 1 grows by 0.3 * (1 * 0.00382 + 0.0382) * 0.75 after the first frame.
    EXPECT_GT(s.screen->zoomScale, 1.0f + 7 * 0.3f * 0.042f * 0.75f);
}

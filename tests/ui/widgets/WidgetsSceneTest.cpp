/*
 * Loads the sample widgets scene and runs its bounce, pop, progress bar and spinner together on
 * one simulated clock. A first step runs before the widgets are looked up, then the three triggers
 * go off between two frames, so the later checks share one starting moment. They read the widgets
 * after 1, 11 and 50 frames of 0.02 s.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/assets/SceneManager.h"
#include "platform/ui/Image.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/widgets/ColorChangingProgressBar.h"
#include "ui/widgets/Motions.h"
#include "ui/widgets/Reactions.h"
#include "ui/widgets/ScalePopper.h"

using Platform::Vector3;
using Testing::RT;

TEST(WidgetsScene, BounceAndPopSettleTheBarShowsTheCentreColourAndTheSpinnerTurns) {
    ASSERT_NE(Platform::SceneManager::LoadSceneFromFile(std::string(CARRIAGES_SOURCE_ASSETS) +
                                                        "/Samples/Widgets.scene.json"),
              nullptr);
    Platform::Time::SetFixedDeltaTime(0.02f);
    RT().Step(0.02);
    auto* bounce = RT().FindFirstObjectOfType<ReactBounce>();
    auto* popper = RT().FindFirstObjectOfType<ScalePopper>();
    auto* bar = RT().FindFirstObjectOfType<ColorChangingProgressBar>();
    auto* spinner = RT().FindFirstObjectOfType<RotateUIElement>();
    ASSERT_TRUE(bounce && popper && bar && spinner);
    ASSERT_NE(bar->_progressSlider.Get(), nullptr);
    ASSERT_NE(bar->_progressBarImage.Get(), nullptr);
    ASSERT_NE(bar->_terminatorImage.Get(), nullptr);
    // Taken after the first step, so exactly 1 + 10 + 39 = 50 frames lie between the two rotation
    // readings.
    const Platform::Quaternion spinStart = spinner->GetTransform()->Rotation();

    bounce->Bounce(1, false);
    popper->TriggerPop();
    bar->SetProgress(0.561f);
    RT().Step(0.02);
    Testing::ExpectVecNear(bounce->GetTransform()->LocalScale(), Vector3(2, 2, 2) * 0.618f, 1e-4f);
    // One frame in, the shrink has barely begun: x must still exceed 2.85, close to twice the base
    // of 1.5.
    EXPECT_GT(popper->GetTransform()->LocalScale().x, 1.5f * 1.9f);

    RT().StepFrames(10, 0.02);  // 0.22 s since the pop
    Testing::ExpectVecNear(popper->GetTransform()->LocalScale(), Vector3(1.5f, 1.5f, 1.5f), 1e-5f);
    EXPECT_FALSE(popper->_isPopping);

    RT().StepFrames(39, 0.02);  // one second of frames since the triggers
    Testing::ExpectVecNear(bounce->GetTransform()->LocalScale(), Vector3(2, 2, 2), 0.02f);
    float h = 0, s = 0, v = 0, ch = 0, cs = 0, cv = 0;
    Platform::Color::RGBToHSV(bar->_progressBarImage->GetColor(), h, s, v);
    Platform::Color::RGBToHSV(ColorChangingProgressBar::CENTER_BAR_COLOR, ch, cs, cv);
    EXPECT_NEAR(h, ch, 1e-3f);
    EXPECT_NEAR(s, cs, 1e-4f);
    // A second of physics steps at a quarter turn a second.
    const float turned = Platform::Quaternion::Angle(spinStart, spinner->GetTransform()->Rotation());
    // 90 degrees in 50 steps is 1.8 degrees a step, so the tolerance of 2 absorbs one physics step
    // more or less.
    EXPECT_NEAR(turned, 360.0f * 0.25f * 50 * 0.02f, 2.0f);
}

/*
 * Drives each widget on small hand-built objects, stepping the runtime by chosen times and
 * comparing scale, alpha, colour or position with values worked out from the widget's curve. The
 * tests follow one order: build the object, wire its references, step the runtime, then read the
 * result. Step lengths are picked to land just inside or just past a phase boundary. Both fader
 * types share one typed test through FaderCase, and the progress bar tests share MakeBar. Several
 * checks run on well past the end of an animation to show that nothing fires or moves again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "support/MathExpect.h"
#include "support/TestRuntime.h"
#include "ui/widgets/ColorChangingProgressBar.h"
#include "ui/widgets/Faders.h"
#include "ui/widgets/Motions.h"
#include "ui/widgets/ScalePopper.h"
#include "ui/widgets/WorldSpaceUI.h"

using Platform::SceneObject;
using Platform::Vector3;
using Testing::RT;

namespace {

// ---------------------------------------------------------------- ScalePopper

TEST(ScalePopper, WithTheDefaultsShrinksFromTwiceItsSizeToItsBaseInAFifthOfASecond) {
    SceneObject* o = SceneObject::Create("coin");
    o->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.5f});
    auto* popper = o->AddComponent<ScalePopper>();
    int ended = 0;
    popper->TriggerPop([&] { ++ended; });
    // The ease-in curve is almost flat at its start: 0.001 s into 0.2 s it has lost under 0.0001
    // of the 3.0, well within the tolerance.
    RT().Step(0.001);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(3, 3, 3), 1e-3f);
    RT().Step(0.099);
    EXPECT_TRUE(popper->_isPopping);
    EXPECT_GT(o->GetTransform()->LocalScale().x, 1.5f);
    EXPECT_LT(o->GetTransform()->LocalScale().x, 3.0f);
    // Brings the total to 0.001 + 0.099 + 0.101 = 0.201 s, just past the 0.2 s shrink, so the
    // scale must be back at its base.
    RT().Step(0.101);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(1.5f, 1.5f, 1.5f), 1e-5f);
    EXPECT_FALSE(popper->_isPopping);
    // Extra frames after the end show that the callback ran once and is not repeated.
    RT().StepFrames(3, 0.1);
    EXPECT_EQ(ended, 1);
}

TEST(ScalePopper, AnUnpopTimeOfZeroEndsThePopAtItsBase) {
    SceneObject* o = SceneObject::Create("coin");
    auto* popper = o->AddComponent<ScalePopper>();
    // With a zero duration, dividing elapsed time by it could give NaN, which would then spread
    // into the scale; hence the isnan check below.
    popper->_unpopTime = 0;
    int ended = 0;
    popper->TriggerPop([&] { ++ended; });
    RT().Step(0.02);
    EXPECT_FALSE(popper->_isPopping);
    EXPECT_EQ(ended, 1);
    const Vector3 s = o->GetTransform()->LocalScale();
    EXPECT_FALSE(std::isnan(s.x));
    Testing::ExpectVecNear(s, Vector3(1, 1, 1));
}

TEST(ScalePopper, APopTimeGrowsAlongItsCurveBeforeTheShrink) {
    SceneObject* o = SceneObject::Create("coin");
    auto* popper = o->AddComponent<ScalePopper>();
    popper->_popTime = 0.2f;
    popper->_popScale = 3;
    popper->_popEasing = Easing::EaseType::Linear;
    popper->TriggerPop();
    // Halfway through a linear growth from 1 to 3, so the scale is 2.
    RT().Step(0.1);
    EXPECT_NEAR(o->GetTransform()->LocalScale().x, 2.0f, 1e-4f);
    // This step crosses from growth to shrink: 0.3 s in total less the 0.2 s growth. The overrun
    // has to carry into the shrink, which gives 3 - 2 x (1 - cos 45°), about 2.414; starting the
    // shrink afresh would give 3.
    RT().Step(0.2);  // 0.1 into the shrink
    EXPECT_NEAR(o->GetTransform()->LocalScale().x, Easing::Ease(Easing::EaseType::EaseInSine, 0.1f, 0.2f, 3, 1), 1e-4f);
}

TEST(ScalePopper, PopTwiceReusesItsPopperKeepsTheBaseAndRemovesItAfterwards) {
    SceneObject* o = SceneObject::Create("coin");
    o->GetTransform()->SetLocalScale({2, 2, 2});
    std::vector<int> ends;
    ScalePopper::Pop(o, 2, 0, 0.2f, Easing::EaseType::EaseInSine, Easing::EaseType::EaseInSine,
                     [&] { ends.push_back(1); });
    RT().Step(0.05);
    EXPECT_GT(o->GetTransform()->LocalScale().x, 2.0f);
    // Called while the first pop still has the object enlarged. The base must stay at 2: taking
    // the current scale of about 3.85 as the base would give about 11.5 below instead of 6.
    ScalePopper::Pop(o, 3, 0, 0.3f, Easing::EaseType::EaseInSine, Easing::EaseType::EaseInSine,
                     [&] { ends.push_back(2); });
    ASSERT_EQ(o->GetComponents<ScalePopper>().size(), 1u);
    EXPECT_FLOAT_EQ(o->GetComponent<ScalePopper>()->_popScale, 3.0f);
    RT().Step(0.001);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(6, 6, 6), 1e-2f);  // 3 x the first base
    RT().StepFrames(4, 0.1);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(2, 2, 2), 1e-5f);
    // The interrupted pop's callback still runs, once and ahead of the second one's.
    EXPECT_EQ(ends, (std::vector<int>{1, 2}));
    EXPECT_EQ(o->GetComponent<ScalePopper>(), nullptr);
}

// ---------------------------------------------------------------- Faders

template <class F>
struct FaderCase {
    // Has no general body, so a fader type added to FaderTypes also needs its own specialisation
    // or the test will not link.
    static F* Make(Platform::CanvasGroup* group);
};
template <>
HueFader* FaderCase<HueFader>::Make(Platform::CanvasGroup* group) {
    auto* f = group->GetSceneObject()->AddComponent<HueFader>();
    f->_canvasGroup.Reset(group);
    return f;
}
template <>
JoystickFader* FaderCase<JoystickFader>::Make(Platform::CanvasGroup* group) {
    // Unlike HueFader, this one comes from a static accessor rather than being added to the
    // group's object, so it has to be pointed at the group of the current test.
    JoystickFader* f = JoystickFader::_pInstance();
    f->_canvasGroup.Reset(group);
    return f;
}

template <class F>
class Faders : public testing::Test {};
using FaderTypes = testing::Types<HueFader, JoystickFader>;
TYPED_TEST_SUITE(Faders, FaderTypes);

TYPED_TEST(Faders, StartHiddenSetFlagsAtOnceAndEndAtTheLastAlphaAskedFor) {
    auto* group = SceneObject::Create("joystick")->template AddComponent<Platform::CanvasGroup>();
    // The group is wired before the first step because the hidden starting state is checked
    // straight after it.
    TypeParam* fader = FaderCase<TypeParam>::Make(group);
    RT().Step(0.02);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(group->Interactable());
    EXPECT_FALSE(group->BlocksRaycasts());

    // The arguments are target alpha, seconds and the flag value. Both flags change inside the
    // call, while alpha waits for frames: 25 of them reach 0.5 s, and 30 more pass the end at 1.1
    // s.
    fader->Fade(1, 1, true);
    EXPECT_TRUE(group->Interactable());
    EXPECT_TRUE(group->BlocksRaycasts());
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    RT().StepFrames(25, 0.02);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    RT().StepFrames(30, 0.02);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);

    // A fade-out under way, then shown at once: it stays shown.
    fader->Fade(0, 1, false);
    RT().StepFrames(10, 0.02);
    fader->Fade(1, 0, true);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    // The replaced fade had 0.8 s left. Running 1.2 s would let it drag alpha down if it were
    // still alive.
    RT().StepFrames(60, 0.02);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->Interactable());

    // A new timed fade replaces the running one.
    fader->Fade(0, 1, false);
    RT().StepFrames(10, 0.02);
    fader->Fade(0.5f, 0.2f, true);
    RT().StepFrames(60, 0.02);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
}

TEST(Faders, WithoutACanvasGroupDoNothingAndHueFadeOutIsAQuarterSecond) {
    auto* lone = SceneObject::Create("lone")->AddComponent<HueFader>();
    RT().Step(0.02);
    // There is no assertion here: the test passes as long as the call returns normally without a
    // group.
    lone->Fade(1, 1, true);  // nothing to fade

    auto* group = SceneObject::Create("layer")->AddComponent<Platform::CanvasGroup>();
    auto* fader = FaderCase<HueFader>::Make(group);
    RT().Step(0.02);
    fader->Fade(1, 0, true);
    fader->FadeOut();
    EXPECT_FALSE(group->Interactable());
    // 10 frames make 0.2 s, short of the quarter second; 3 more make 0.26 s, just past it.
    RT().StepFrames(10, 0.02);
    EXPECT_GT(group->Alpha(), 0.0f);
    RT().StepFrames(3, 0.02);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

// ---------------------------------------------------------------- ColorChangingProgressBar

struct Bar {
    // Plain pointers into the objects MakeBar creates; the struct does not own them.
    ColorChangingProgressBar* bar;
    Platform::Slider* slider;
    Platform::Image* fillImage;
    Platform::Image* terminator;
    Platform::RectTransform* fill;
};

// Builds a 400 wide bar centred on x 10, so it spans -190 to 210. The fill and terminator are
// children of the root, and the references are wired by hand before any frame is stepped.
Bar MakeBar() {
    SceneObject* root = SceneObject::Create("bar");
    root->AddComponent<Platform::RectTransform>()->SetSizeDelta({400, 40});
    root->GetTransform()->SetPosition({10, 20, 0});
    SceneObject* fillObject = SceneObject::Create("fill");
    fillObject->GetTransform()->SetParent(root->GetTransform(), false);
    auto* fill = fillObject->AddComponent<Platform::RectTransform>();
    fill->SetSizeDelta({0, 0});
    auto* fillImage = fillObject->AddComponent<Platform::Image>();
    SceneObject* termObject = SceneObject::Create("terminator");
    termObject->GetTransform()->SetParent(root->GetTransform(), false);
    // The separate depth shows later that moving the terminator along the bar leaves its z alone.
    termObject->GetTransform()->SetLocalPosition({0, 0, -3});
    auto* terminator = termObject->AddComponent<Platform::Image>();
    auto* slider = root->AddComponent<Platform::Slider>();
    slider->SetFillRect(fill);
    auto* bar = root->AddComponent<ColorChangingProgressBar>();
    bar->_progressSlider.Reset(slider);
    bar->_progressBarImage.Reset(fillImage);
    bar->_terminatorImage.Reset(terminator);
    bar->_fillBarRectTransform.Reset(fill);
    return {bar, slider, fillImage, terminator, fill};
}

float HueOf(const Platform::Color& c) {
    float h = 0, s = 0, v = 0;
    Platform::Color::RGBToHSV(c, h, s, v);
    return h;
}

TEST(ColorChangingProgressBar, TheHueFollowsTheSliderAroundTheCentreColour) {
    constexpr float kCentre = 0.13406f;
    EXPECT_NEAR(HueOf(ColorChangingProgressBar::CENTER_BAR_COLOR), kCentre, 1e-4f);
    // Progress asked for, value the slider should show, and hue as a fraction of a full turn. The
    // slider stays within 0.2 to 0.98, while _progressFrac keeps the unclamped request.
    struct Case {
        float progress, slider, hue;
    };
    const std::vector<Case> cases = {
        {0.561f, 0.561f, kCentre},
        {0.2f, 0.2f, kCentre + 0.1625f},
        {0.05f, 0.2f, kCentre + 0.1625f},        // clamped up
        {0.98f, 0.98f, kCentre - 0.15f + 1.0f},  // below red: wrapped round
        {1.0f, 0.98f, kCentre - 0.15f + 1.0f},
    };
    Bar b = MakeBar();
    for (const Case& c : cases) {
        b.bar->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(b.bar->_progressFrac, c.progress);
        EXPECT_FLOAT_EQ(b.slider->Value(), c.slider);
        RT().Step(0.02);
        EXPECT_NEAR(HueOf(b.fillImage->GetColor()), c.hue, 2e-3f) << c.progress;
        EXPECT_FLOAT_EQ(b.fillImage->GetColor().a, 1.0f);
    }
    // Only the hue may shift. After the last case, saturation and value must still match the
    // centre colour.
    float h = 0, s = 0, v = 0, h2 = 0, s2 = 0, v2 = 0;
    Platform::Color::RGBToHSV(ColorChangingProgressBar::CENTER_BAR_COLOR, h, s, v);
    Platform::Color::RGBToHSV(b.fillImage->GetColor(), h2, s2, v2);
    EXPECT_NEAR(s2, s, 1e-4f);
    EXPECT_NEAR(v2, v, 1e-4f);
}

TEST(ColorChangingProgressBar, TheTerminatorRidesOnTheFillsRightEdgeOnceItHasASprite) {
    Bar b = MakeBar();
    b.bar->SetProgress(0.5f);
    RT().Step(0.02);
    Testing::ExpectVecNear(b.terminator->GetTransform()->Position(), Vector3(10, 20, -3));  // no sprite yet

    b.bar->SetTerminatorSprite(Platform::Resources::CreateDataAsset<Platform::Sprite>());
    ASSERT_NE(b.terminator->GetSprite(), nullptr);
    RT().Step(0.02);
    // Corner 2 supplies the right edge. The bar starts at 10 - 200 = -190, and half of its 400
    // width brings the edge to 10.
    const float right = b.fill->GetWorldCorners()[2].x;
    EXPECT_NEAR(right, 10 - 200 + 200, 1e-3f);  // half of the 400 wide bar filled
    Testing::ExpectVecNear(b.terminator->GetTransform()->Position(),
                           Vector3(right - 0.09375f, b.fill->GetTransform()->Position().y, -3));
}

// ---------------------------------------------------------------- Motions

TEST(SlideInFromLeft, WaitsToTheLeftThenSlidesBackAlongTheExpoCurve) {
    SceneObject* o = SceneObject::Create("panel");
    // Set before the first frame, since this is the place the slide returns to; the panel waits 2
    // units to its left.
    o->GetTransform()->SetPosition({4, 1, 0});
    auto* slide = o->AddComponent<SlideInFromLeft>();
    RT().StepFrames(5, 0.1);
    Testing::ExpectVecNear(o->GetTransform()->Position(), Vector3(2, 1, 0));
    EXPECT_FLOAT_EQ(slide->_fadeInTimeFrac, 2.0f);

    slide->StartSlide();
    // The rate of 2 means a half-second slide, so 0.1 s is progress 0.2. Expo-out leaves 2^(-10 x
    // 0.2) = 0.25 of the way to go, which puts x at 3.5.
    RT().Step(0.1);  // progress 0.2: expo-out(1, 0, 0.2) = 0.25
    Testing::ExpectVecNear(o->GetTransform()->Position(), Vector3(0.25f * 2 + 0.75f * 4, 1, 0));
    // 0.7 s in total, beyond the half second, so the panel is home at x 4 and its clock rests at
    // 0.
    RT().StepFrames(6, 0.1);
    Testing::ExpectVecNear(o->GetTransform()->Position(), Vector3(2 + 2 * (1 - 0.0f), 1, 0), 1e-3f);
    EXPECT_EQ(slide->_fadeInAnimTime, 0.0f);
}

TEST(FadeInUpandOut, WaitsBelowThenBouncesUpHoldsAndRisesWhileFading) {
    SceneObject* o = SceneObject::Create("floating");
    o->GetTransform()->SetPosition({1, 5, 0});
    auto* image = o->AddComponent<Platform::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1});
    auto* fade = o->AddComponent<FadeInUpandOut>();
    RT().StepFrames(20, 0.1);
    Testing::ExpectVecNear(o->GetTransform()->Position(), Vector3(1, 3, 0));
    EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);  // untouched until started

    fade->Reset();
    auto y = [&] { return o->GetTransform()->Position().y; };
    RT().Step(0.1);  // fade-in
    EXPECT_GT(y(), 3.0f);
    // Alpha is the square of the share of the 2 unit rise covered so far, so y 4 would give 0.25.
    // Deriving it from the measured height keeps the check independent of the bounce curve.
    EXPECT_NEAR(image->GetColor().a, std::pow((y() - 3) / 2, 2.0f), 1e-4f);
    RT().StepFrames(6, 0.1);  // in the hold
    EXPECT_NEAR(y(), 5.0f, 1e-4f);
    EXPECT_NEAR(image->GetColor().a, 1.0f, 1e-4f);
    EXPECT_GT(fade->_textHoldAnimTime, 0.0f);
    RT().StepFrames(10, 0.1);  // the one-second hold ends: into the fade-out
    ASSERT_GT(fade->_fadeOutAnimTime, 0.0f);
    EXPECT_GT(y(), 5.0f);
    // The fade-out mirrors this: one unit above _holdPos leaves half the climb, hence alpha 0.25.
    EXPECT_NEAR(image->GetColor().a, std::pow(1 - (y() - fade->_holdPos.y) / 2, 2.0f), 1e-4f);
    RT().StepFrames(10, 0.1);
    EXPECT_NEAR(y(), 7.0f, 1e-3f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.2f);
    EXPECT_FLOAT_EQ(image->GetColor().g, 0.4f);
    EXPECT_FLOAT_EQ(image->GetColor().b, 0.6f);
    EXPECT_FLOAT_EQ(o->GetTransform()->Position().x, 1.0f);
}

TEST(FadeInUpandOut, AClockLandingExactlyOnZeroStillMovesToTheNextPhase) {
    SceneObject* o = SceneObject::Create("floating");
    o->AddComponent<Platform::Image>();
    auto* fade = o->AddComponent<FadeInUpandOut>();
    // 0.25 and 0.125 are exact in binary, so the clock loses exactly 0.5 a frame and reaches 0
    // without rounding. If that zero were taken for a phase that never started, the animation
    // would stall before its hold.
    fade->_fadeInLength = 0.25f;
    RT().Step(0.125);
    fade->Reset();
    RT().StepFrames(2, 0.125);  // 1 - 2 x 0.5 is exactly 0
    EXPECT_EQ(fade->_fadeInAnimTime, 0.0f);
    EXPECT_FLOAT_EQ(fade->_textHoldAnimTime, 1.0f - 0.125f);  // the hold runs in the same frame
}

TEST(RotateUIElement, TurnsAboutItsZAxisOnPhysicsStepsOnly) {
    SceneObject* o = SceneObject::Create("spinner");
    o->AddComponent<RotateUIElement>()->speed = 0.25f;
    // Matching the physics step to the frame length gives about one turn step a frame: 0.25 x 360
    // x 0.02 = 1.8 degrees.
    Platform::Time::SetFixedDeltaTime(0.02f);
    RT().StepFrames(50, 0.02);  // one second: a quarter turn
    Testing::ExpectSameRotation(o->GetTransform()->Rotation(), Platform::Quaternion::Euler(0, 0, 90), 0.05f);
    Platform::Time::SetTimeScale(0);  // no physics steps while time stands still
    RT().StepFrames(50, 0.02);
    Testing::ExpectSameRotation(o->GetTransform()->Rotation(), Platform::Quaternion::Euler(0, 0, 90), 0.05f);
}

TEST(WorldSpaceUI, GivesItsCanvasTheMainCameraOnCreation) {
    SceneObject* camObject = SceneObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<Platform::Camera>();
    SceneObject* o = SceneObject::Create("label");
    auto* canvas = o->AddComponent<Platform::Canvas>();
    canvas->SetRenderMode(Platform::Canvas::RenderMode::WorldSpace);
    // Deactivated first so that adding the component does not yet run its start-up code. That
    // leaves time to assign _canvas, and activation then hands over the camera.
    o->SetActive(false);
    auto* ui = o->AddComponent<WorldSpaceUI>();
    ui->_canvas.Reset(canvas);
    EXPECT_EQ(canvas->WorldCamera(), nullptr);
    o->SetActive(true);
    EXPECT_EQ(canvas->WorldCamera(), camera);
}

}  // namespace

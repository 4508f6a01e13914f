// Widgets that answer the UI's pointer events, driven through the event dispatcher by taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Application.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/MathExpect.h"
#include "support/PointerCanvas.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenFacade.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/HyperlinkHandler.h"

using namespace Platform;
using VeltoEngine::HyperlinkHandler;

namespace {

constexpr double kFrame = 0.02;

// Each test gets an event system, which turns the fed touches into pointer events, and a screen
// canvas to hit. Tap positions are canvas coordinates here, so a rectangle placed at (50, 0) is
// hit by a tap at (60, 10).
struct PointerWidgets : ::testing::Test {
    void SetUp() override {
        Testing::MakePointerEventSystem();
        canvas = Testing::MakeScreenCanvas();
    }
    // A rectangle placed by its bottom-left corner from the canvas's bottom left.
    SceneObject* Element(const std::string& name, const Vector2& at, const Vector2& size) {
        return Testing::PlaceRect(canvas, name, at, size)->GetSceneObject();
    }
    // Press and release are fed in separate frames so the dispatcher sees one after the other. A
    // tap therefore takes two frames, 0.04 s, and the click is delivered in the second.
    static void Tap(const Vector2& at) {
        InputFeed::TouchDown(1, at);
        Testing::RT().Step(kFrame);
        InputFeed::TouchUp(1);
        Testing::RT().Step(kFrame);
    }
    static void Run(double seconds) {
        // The small margin keeps rounding in the summed t from adding a frame: 0.1 s is five
        // steps, and 0.1 - kFrame is four.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Testing::RT().Step(kFrame);
    }
    SceneObject* canvas = nullptr;
};

// ---------------------------------------------------------------- ScaleOnPressUI

TEST_F(PointerWidgets, ScaleOnPressPressesInAndSpringsBackBesideItsButtonUnlessTheButtonIsOff) {
    SceneObject* o = Element("Play", {0, 0}, {40, 40});
    o->AddComponent<Image>();
    o->GetTransform()->SetLocalScale({2, 2, 2});
    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    auto* press = o->AddComponent<ScaleOnPressUI>();
    EXPECT_FLOAT_EQ(press->_scale, 0.9f);
    Testing::RT().Step(kFrame);
    o->GetTransform()->SetLocalScale({3, 3, 3});  // after the first frame: the kept scale stays 2

    Tap({10, 10});
    EXPECT_EQ(clicks, 1);  // both handlers on the object hear the click
    Run(0.1 - kFrame);     // the click's frame was the first of the press
    // Four frames after the click's own make 0.1 s, the deepest point: 2 * 0.9 = 1.8. Working from
    // the current scale of 3 would give 2.7.
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(1.8f, 1.8f, 1.8f), 1e-3f);
    Run(0.1);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(2, 2, 2), 1e-4f);

    // With the button off the press must not play at all. Any start of it would write a scale
    // based on 2, so an untouched 3 proves that it was skipped.
    button->SetInteractable(false);
    o->GetTransform()->SetLocalScale({3, 3, 3});
    Tap({10, 10});
    Run(0.1);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(3, 3, 3));
}

// A missing button must not count as one that is off. The scale falls to 1 * 0.5 after 0.1 s and
// is back at 1 after another 0.1 s.
TEST_F(PointerWidgets, ScaleOnPressPlaysOnAnObjectWithoutAButton) {
    SceneObject* o = Element("Badge", {50, 0}, {40, 40});
    o->AddComponent<Image>();
    o->AddComponent<ScaleOnPressUI>()->_scale = 0.5f;
    Testing::RT().Step(kFrame);
    Tap({60, 10});
    Run(0.1 - kFrame);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(0.5f, 0.5f, 0.5f), 1e-3f);
    Run(0.1);
    Testing::ExpectVecNear(o->GetTransform()->LocalScale(), Vector3(1, 1, 1), 1e-4f);
}

// The child's small image sits over the tapped point. While it has no handler of its own the click
// passes up to the panel's Button; once ButtonUI is added the child takes it, so the second tap
// leaves the parent's count at 1.
TEST_F(PointerWidgets, AButtonUITakesThePressSoItsParentsHandlersHearNothing) {
    SceneObject* panel = Element("Panel", {0, 0}, {100, 100});
    panel->AddComponent<Image>();
    int parentClicks = 0;
    panel->AddComponent<Button>()->onClick.Add([&] { ++parentClicks; });
    SceneObject* child = SceneObject::Create("Icon");
    child->GetTransform()->SetParent(panel->GetTransform(), false);
    auto* rect = child->AddComponent<RectTransform>();
    rect->SetSizeDelta({10, 10});
    rect->SetAnchoredPosition({0, 0});
    child->AddComponent<Image>();
    Tap({50, 50});
    EXPECT_EQ(parentClicks, 1);
    child->AddComponent<ButtonUI>();
    Tap({50, 50});
    EXPECT_EQ(parentClicks, 1);
}

// ---------------------------------------------------------------- HyperlinkHandler

// "See terms": 20-point text, each character 10 pixels wide, the line 24 pixels high from the
// top of a 200 x 24 rectangle at (100, 100); "terms" covers x 140 to 190.
struct LinkClicks : PointerWidgets {
    void SetUp() override {
        PointerWidgets::SetUp();
        SceneObject* o = Element("Terms", {100, 100}, {200, 24});
        auto* text = o->AddComponent<RichText>();
        text->SetFontSize(20);
        // "See " is four characters, so the link starts at 100 + 4 * 10 = 140 and its five
        // characters end at 190.
        text->SetText("See <link=\"https://example.org/terms\">terms</link>");
        handler = o->AddComponent<HyperlinkHandler>();
    }
    HyperlinkHandler* handler = nullptr;
};

TEST_F(LinkClicks, AClickOnALinkHandlesItsIdAndOneBesideItDoesNothing) {
    std::vector<std::string> got;
    handler->_OnHandleLink.Add([&](const std::string& link) { got.push_back(link); });
    Tap({150, 110});
    EXPECT_EQ(got, std::vector<std::string>{"https://example.org/terms"});
    Tap({110, 110});  // on "See"
    // Still inside the 200-wide rectangle, so the handler gets this click and has to find no link
    // there.
    Tap({250, 110});  // past the end of the line
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(Application::OpenedURLs().empty());  // the subscriber alone got it
}

TEST_F(LinkClicks, ThroughTheScreenFacadesUICameraOnACameraCanvas) {
    auto* camObject = SceneObject::Create("UICamera");
    auto* camera = camObject->AddComponent<Camera>();
    camera->SetOrthographic(true);
    // Orthographic size is half the height seen, so this makes one world unit one pixel and the
    // tap positions of the other test still hold.
    camera->SetOrthographicSize(static_cast<float>(camera->PixelHeight()) * 0.5f);
    auto* c = canvas->GetComponent<Canvas>();
    c->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    c->SetWorldCamera(camera);
    c->FollowScreen();
    // The camera is looked up in order: the handler's own override, then the facade's UI camera,
    // then null.
    EXPECT_EQ(handler->_pCamera(), nullptr);
    auto* facade = SceneObject::Create("ScreenFacade")->AddComponent<ScreenFacade>();
    facade->_qguiUICamera.Reset(camera);
    EXPECT_EQ(handler->_pCamera(), camera);
    auto* other = SceneObject::Create("Other")->AddComponent<Camera>();
    handler->_uiCameraOverride.Reset(other);
    EXPECT_EQ(handler->_pCamera(), other);
    // Cleared before the tap so that the link is looked up through the camera the canvas uses.
    handler->_uiCameraOverride.Reset(nullptr);

    Tap({150, 110});
    EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"https://example.org/terms"});
    Tap({110, 110});
    EXPECT_EQ(Application::OpenedURLs().size(), 1u);
}

}  // namespace

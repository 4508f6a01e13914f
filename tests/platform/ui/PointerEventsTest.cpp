/*
 * Feeds touches into the input system, steps the runtime and checks which objects hear which
 * pointer events, and in what order. The fixture builds two screen canvases with recording
 * elements that write to one shared log, so the order across objects can be compared as well.
 * Further tests cover button clicks, selection and the change of dispatcher. The last test stands
 * apart: it checks camera rays against planes and screen points against a canvas rectangle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/math/Plane.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/PointerCanvas.h"
#include "support/TestRuntime.h"

using namespace Platform;
using Strings = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Writes "<object>:<event>" for every pointer event it takes.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Shared with the fixture and the other recorders, so events of different objects end up in
    // one ordered list. It has to be set before the first event, because Note uses it unchecked.
    std::shared_ptr<Strings> log;
    void Note(const char* what) { log->push_back(Name() + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
};

// The scene holds one situation per area: A and B touch at x = 20, Over covers Under on the higher
// canvas, and Glass covers Beneath but lets rays through.
struct PointerEventsTest : ::testing::Test {
    void SetUp() override {
        Testing::MakePointerEventSystem();
        low = Testing::MakeScreenCanvas("Low", 0);
        high = Testing::MakeScreenCanvas("High", 5);
        Element("A", low, {0, 0, 20, 20});
        Element("B", low, {20, 0, 20, 20});
        Element("Under", low, {100, 100, 50, 50});
        Element("Over", high, {100, 100, 50, 50});
        Element("Beneath", low, {200, 200, 50, 50});
        SceneObject* glass = Element("Glass", low, {200, 200, 50, 50});
        // Glass has the same rectangle as Beneath and a recorder of its own, so a touch it caught
        // by mistake would appear in the log.
        glass->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
        // A child without a handler passes the events to its parent's.
        SceneObject* label = SceneObject::Create("Label");
        label->GetTransform()->SetParent(FindObject("A")->GetTransform(), false);
        auto* rect = label->AddComponent<RectTransform>();
        rect->SetSizeDelta({4, 4});
        // The image makes the label something a ray can hit, and the missing recorder leaves the
        // event to A.
        label->AddComponent<Image>();
    }
    // With recorded false the element gets an image but no recorder, which leaves room for a test
    // to add a Button as its handler.
    SceneObject* Element(const std::string& name, SceneObject* parent, const Rect& r, bool recorded = true) {
        SceneObject* o = Testing::PlaceRect(parent, name, {r.x, r.y}, {r.width, r.height})->GetSceneObject();
        o->AddComponent<Image>();
        if (recorded) o->AddComponent<Recorder>()->log = log;
        return o;
    }
    SceneObject* FindObject(const std::string& name) { return Runtime::Get().FindObjectByName(name); }
    // Created with the fixture object, before SetUp runs, so the elements made there copy a
    // pointer that is already valid.
    std::shared_ptr<Strings> log = std::make_shared<Strings>();
    SceneObject* low = nullptr;
    SceneObject* high = nullptr;
};

// One touch action. The position is not used for Up: the finger lifts where it last was.
struct Op {
    enum Kind { Down, Move, Up } kind;
    int finger;
    Vector2 at;
};

TEST_F(PointerEventsTest, EventTable) {
    // The outer list of frames holds one entry per step, the inner one the actions fed before that
    // step.
    struct Case {
        const char* name;
        std::vector<std::vector<Op>> frames;
        Strings expected;
    };
    // In the drag row, moving from 2 to 8 is 6 pixels and stays silent; 13 is 11 pixels away, so
    // beginDrag and drag come in the same frame and the lift gives no click. In "lift elsewhere"
    // the finger moves 6 pixels from A onto B: A, which took the press, still gets the up, but
    // there is no click. With two fingers, all events of the first come before those of the second
    // in each frame.
    const Case cases[] = {
        {"tap", {{{Op::Down, 1, {5, 5}}}, {{Op::Up, 1, {}}}}, {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
        {"tap on a child without handlers",
         {{{Op::Down, 1, {10, 10}}}, {{Op::Up, 1, {}}}},
         {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
        {"drag past 10 pixels",
         {{{Op::Down, 1, {2, 2}}}, {{Op::Move, 1, {8, 2}}}, {{Op::Move, 1, {13, 2}}}, {{Op::Up, 1, {}}}},
         {"A:enter", "A:down", "A:beginDrag", "A:drag", "A:up", "A:endDrag", "A:exit"}},
        {"lift elsewhere",
         {{{Op::Down, 1, {18, 5}}}, {{Op::Move, 1, {24, 5}}}, {{Op::Up, 1, {}}}},
         {"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}},
        {"two fingers",
         {{{Op::Down, 1, {5, 5}}, {Op::Down, 2, {25, 5}}}, {{Op::Up, 1, {}}, {Op::Up, 2, {}}}},
         {"A:enter", "A:down", "B:enter", "B:down", "A:up", "A:click", "A:exit", "B:up", "B:click", "B:exit"}},
        {"a group that lets rays through",
         {{{Op::Down, 1, {210, 210}}}, {{Op::Up, 1, {}}}},
         {"Beneath:enter", "Beneath:down", "Beneath:up", "Beneath:click", "Beneath:exit"}},
        {"the higher canvas wins",
         {{{Op::Down, 1, {110, 110}}}, {{Op::Up, 1, {}}}},
         {"Over:enter", "Over:down", "Over:up", "Over:click", "Over:exit"}},
        {"nothing hit", {{{Op::Down, 1, {500, 5}}}, {{Op::Up, 1, {}}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is kept from case to case and only the log is emptied, so every case has to
        // lift the fingers it puts down.
        log->clear();
        for (const auto& frame : c.frames) {
            for (const Op& op : frame) {
                if (op.kind == Op::Down) InputFeed::TouchDown(op.finger, op.at);
                if (op.kind == Op::Move) InputFeed::TouchMove(op.finger, op.at);
                if (op.kind == Op::Up) InputFeed::TouchUp(op.finger);
            }
            Testing::RT().Step(kFrame);
        }
        // One more frame without input, so that an event arriving late or twice would be in the
        // log before it is compared.
        Testing::RT().Step(kFrame);
        EXPECT_EQ(*log, c.expected);
    }
}

TEST_F(PointerEventsTest, EveryHandlerOnTheHitObjectHearsTheEvent) {
    // A already has a recorder from SetUp, so this is its second. Both must hear one event before
    // either hears the next, which is why the entries come in pairs.
    FindObject("A")->AddComponent<Recorder>()->log = log;
    InputFeed::TouchDown(1, {5, 5});
    Testing::RT().Step(kFrame);
    InputFeed::TouchUp(1);
    Testing::RT().Step(kFrame);
    EXPECT_EQ(*log, (Strings{"A:enter", "A:enter", "A:down", "A:down", "A:up", "A:up", "A:click", "A:click",
                             "A:exit", "A:exit"}));
}

TEST_F(PointerEventsTest, ButtonsClickWhileInteractableAndOnlyTheCurrentDispatcherRuns) {
    SceneObject* target = Element("Btn", low, {0, 40, 20, 20}, false);
    auto* button = target->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // Press and lift go into separate frames, so the dispatcher sees the finger down before it
    // sees it go up. The point lies inside the button, which spans 0 to 20 across and 40 to 60 up.
    auto tap = [] {
        InputFeed::TouchDown(1, {5, 45});
        Testing::RT().Step(kFrame);
        InputFeed::TouchUp(1);
        Testing::RT().Step(kFrame);
        Testing::RT().Step(kFrame);
    };
    tap();
    EXPECT_EQ(clicks, 1);
    // The group sits on the canvas above the button, so a group further up the tree is enough to
    // block the click. It is switched back on before the button's own flag is tested, to keep the
    // two causes apart.
    low->AddComponent<CanvasGroup>()->SetInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    low->GetComponent<CanvasGroup>()->SetInteractable(true);
    button->SetInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);

    // A newer dispatcher without a module takes over; disabling it hands back to the first.
    auto* other = SceneObject::Create("Other")->AddComponent<UiEventDispatcher>();
    // The newest enabled dispatcher is the current one. It has no input module and the first no
    // longer runs, so the tap reaches nobody and the count stays at 1.
    EXPECT_EQ(UiEventDispatcher::Current(), other);
    tap();
    EXPECT_EQ(clicks, 1);
    other->SetEnabled(false);
    tap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEventsTest, APressOnAnInteractableButtonSelectsItAndAnyOtherPressClearsIt) {
    SceneObject* target = Element("Btn", low, {0, 40, 20, 20}, false);
    auto* button = target->AddComponent<Button>();
    // A label on the button passes the press to it.
    SceneObject* label = Element("BtnLabel", target, {2, 2, 5, 5}, false);
    UiEventDispatcher* dispatcher = UiEventDispatcher::Current();
    ASSERT_NE(dispatcher, nullptr);
    // Only the press matters for the selection; the lift is there so that the next press starts
    // with the finger up.
    auto press = [](Vector2 at) {
        InputFeed::TouchDown(1, at);
        Testing::RT().Step(kFrame);
        InputFeed::TouchUp(1);
        Testing::RT().Step(kFrame);
    };
    press({5, 45});
    EXPECT_EQ(dispatcher->CurrentSelected(), target);
    // The point falls on Over, which has a recorder but no button. Being handled is not enough to
    // keep the selection.
    press({120, 120});  // a handler that is not a button
    EXPECT_EQ(dispatcher->CurrentSelected(), nullptr);
    // The point lies on the label, but the selected object must be the button's, not the label
    // that was hit.
    press({3, 43});
    EXPECT_EQ(dispatcher->CurrentSelected(), target) << label->Name();
    press({500, 5});  // nothing at all
    EXPECT_EQ(dispatcher->CurrentSelected(), nullptr);
    // A button that is not interactable still lies under the finger, yet the press must leave
    // nothing selected.
    button->SetInteractable(false);
    press({5, 45});
    EXPECT_EQ(dispatcher->CurrentSelected(), nullptr);
}

TEST(Rays, CameraRaysPlanesAndRectanglesThroughACamera) {
    auto* camObject = SceneObject::Create("Cam");
    auto* camera = camObject->AddComponent<Camera>();
    const float w = static_cast<float>(camera->PixelWidth()), h = static_cast<float>(camera->PixelHeight());
    Ray centre = camera->ScreenPointToRay({w * 0.5f, h * 0.5f, 0});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    // The ray starts on the near plane, not at the camera itself, so distances along it are
    // shorter by that amount: the plane at z = 10 is met after 10 minus the near distance.
    EXPECT_NEAR(centre.origin.z, camera->NearClipPlane(), 1e-4f);
    Ray corner = camera->ViewportPointToRay({1, 1, 0});
    EXPECT_GT(corner.direction.x, 0.0f);
    EXPECT_GT(corner.direction.y, 0.0f);

    float enter = 0;
    const Plane ahead(Vector3::Back(), Vector3{0, 0, 10});
    EXPECT_TRUE(ahead.Raycast(centre, enter));
    EXPECT_NEAR(enter, 10.0f - camera->NearClipPlane(), 1e-4f);
    const Plane behind(Vector3::Back(), Vector3{0, 0, -10});
    // A plane behind the origin is no hit, but enter still receives the signed distance, which is
    // negative here.
    EXPECT_FALSE(behind.Raycast(centre, enter));
    EXPECT_LT(enter, 0.0f);
    // The normal points right and the ray runs along z, so the two are parallel and never meet.
    // Enter is then set to exactly 0, not left at its old value.
    EXPECT_FALSE(Plane(Vector3::Right(), Vector3::Zero()).Raycast(centre, enter));
    EXPECT_EQ(enter, 0.0f);

    auto* canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    // Fits the canvas to the camera's view at once, so the rectangle can be tested without
    // stepping a frame.
    canvas->FollowScreen();
    auto* rect = canvasObject->GetComponent<RectTransform>();
    Vector2 local;
    // Local points count from the middle of the rectangle, so three quarters of the width is 0.75w
    // - 0.5w = 0.25w to the right, and half the height is 0.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {w * 0.75f, h * 0.5f}, camera, local));
    EXPECT_NEAR(local.x, w * 0.25f, 0.05f);
    EXPECT_NEAR(local.y, 0.0f, 0.05f);
    // One pixel inside the lower left corner counts as contained, one pixel beyond the left edge
    // does not.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {1, 1}, camera));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {-1, 1}, camera));
}

}  // namespace

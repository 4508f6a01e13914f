/*
 * Tests the helpers that block, override or imitate input: the back key, the switch that turns off
 * the interface's event dispatcher, and simulated button presses. The back key and the dispatcher
 * are both blocked by requests made in the name of a context, and they stay blocked until the
 * requests behind it have been withdrawn. Input fed to the platform takes effect when a frame
 * runs, so the key and touch tests step frames between feeding and checking. Log messages are
 * compared in full, so changing their wording breaks these tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "core/seams/BooleanStateRequests.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/input/BackButtonHandler.h"
#include "ui/input/OverridableInput.h"
#include "ui/input/QGUIInputBlocker.h"
#include "ui/input/SimulateButtonPress.h"

using Platform::LogLevel;
using VeltoEngine::QGUIInputBlocker;

namespace {

constexpr double kFrame = 1.0 / 60.0;
void Frame() { Testing::RT().Step(kFrame); }
// Makes a new context on each call. A test has to keep the pointer, because the same context is
// needed to withdraw the request.
std::shared_ptr<BooleanStateRequests::Context> Who(const std::string& name) {
    return std::make_shared<BooleanStateRequests::Context>(name);
}

struct BackKeyTest : ::testing::Test {
    void SetUp() override {
        Platform::Input::Attach();
        handler = Platform::SceneObject::Create("Back")->AddComponent<BackButtonHandler>();
        // Counts how often the event is raised and checks that the flag passed with it is still
        // false on arrival.
        BackButtonHandler::_pOnDeviceBackButtonPressed().Add([this](bool& handled) {
            ++raised;
            EXPECT_FALSE(handled);
        });
    }
    // Down and up fall in separate frames, so a complete press takes two frames and may raise the
    // event only once.
    void Press() {
        Platform::InputFeed::KeyDown(Platform::KeyCode::Escape);
        Frame();
        Platform::InputFeed::KeyUp(Platform::KeyCode::Escape);
        Frame();
    }
    BackButtonHandler* handler = nullptr;
    int raised = 0;
};

TEST_F(BackKeyTest, RaisedOncePerPressAndIgnoredWhileBlocked) {
    Press();
    EXPECT_EQ(raised, 1);
    auto a = Who("A"), b = Who("B");
    Testing::LogCapture cap;
    BackButtonHandler::BlockBackButton(true, a);
    BackButtonHandler::BlockBackButton(true, b);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[BackButtonHandler] BlockBackButton: True, A"));
    Press();
    // The second context still blocks, so this withdrawal changes nothing yet: the count stays at
    // 1 through two presses and rises only after both are gone.
    BackButtonHandler::BlockBackButton(false, a);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[BackButtonHandler] BlockBackButton: False, A"));
    Press();
    EXPECT_EQ(raised, 1);
    BackButtonHandler::BlockBackButton(false, b);
    Press();
    EXPECT_EQ(raised, 2);
}

TEST_F(BackKeyTest, ASecondHandlerDestroysItselfAndNoHandlerWarns) {
    Testing::LogCapture cap;
    // Held through a reference that reads as null once the object is gone; a plain pointer could
    // not be checked after that.
    Platform::Ref<BackButtonHandler> second(Platform::SceneObject::Create("Back2")->AddComponent<BackButtonHandler>());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[BackButtonHandler] Instance already exists"));
    // The error comes as soon as the component is added, but the duplicate is checked for removal
    // only after a frame. The first handler stays the instance and raises the event once, not
    // twice.
    Frame();
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(BackButtonHandler::_pInstance(), handler);
    Press();
    EXPECT_EQ(raised, 1);
    // Destroying the instance clears the static pointer, so a later block request finds no handler
    // and only logs a warning.
    Platform::Runtime::Get().DestroyImmediate(handler);
    EXPECT_EQ(BackButtonHandler::_pInstance(), nullptr);
    BackButtonHandler::BlockBackButton(true, Who("A"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[BackButtonHandler] BlockBackButton: No handler"));
}

struct BlockerTest : ::testing::Test {
    void SetUp() override {
        dispatcherObject = Platform::SceneObject::Create("EventSystem");
        dispatcher = dispatcherObject->AddComponent<Platform::UiEventDispatcher>();
    }
    Platform::SceneObject* dispatcherObject = nullptr;
    Platform::UiEventDispatcher* dispatcher = nullptr;
};

TEST_F(BlockerTest, SwitchesTheCurrentDispatcherOffAndOnWithItsLog) {
    EXPECT_EQ(Platform::UiEventDispatcher::Current(), dispatcher);
    auto ads = Who("Ads");
    Testing::LogCapture cap;
    QGUIInputBlocker::RequestInputBlocked(true, ads, 0);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[QGUIInputBlocker] RequestInputBlocked: True from: Ads, priority: 0"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[QGUIInputBlocker] SetInputBlocked: True"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[QGUIInputBlocker] SetInputBlocked: Blocking /EventSystem"));
    EXPECT_TRUE(QGUIInputBlocker::_pIsInputBlocked());
    EXPECT_FALSE(dispatcher->Enabled());
    // Blocking works by disabling the dispatcher, which also means that none is current any more.
    // Unblocking therefore cannot look up the current one and has to remember which one it
    // disabled.
    EXPECT_EQ(Platform::UiEventDispatcher::Current(), nullptr);
    // A dispatcher that becomes current while blocked is left alone.
    auto* later = Platform::SceneObject::Create("Later")->AddComponent<Platform::UiEventDispatcher>();
    // Another dispatcher has been added by now, yet the one that was blocked is the one switched
    // back on.
    QGUIInputBlocker::RequestInputBlocked(false, ads, 0);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[QGUIInputBlocker] SetInputBlocked: Unblocking /EventSystem"));
    EXPECT_TRUE(dispatcher->Enabled());
    EXPECT_TRUE(later->Enabled());
    EXPECT_FALSE(QGUIInputBlocker::_pIsInputBlocked());
    // The page went in once, with the first request.
    EXPECT_TRUE(VeltoDebugMenuManager::HasRootDebugMenu("INPUT BLOCKER"));
    // The page is removed by hand so that a further request would reveal a second registration.
    VeltoDebugMenuManager::UnregisterRootDebugMenu("INPUT BLOCKER");
    QGUIInputBlocker::RequestInputBlocked(true, ads, 0);
    EXPECT_FALSE(VeltoDebugMenuManager::HasRootDebugMenu("INPUT BLOCKER"));
    QGUIInputBlocker::RequestInputBlocked(false, ads, 0);
}

// The rows build on one another: each adds or withdraws a request and leaves the earlier ones
// standing.
TEST_F(BlockerTest, PriorityTable) {
    auto a = Who("A"), b = Who("B"), c = Who("C");
    struct Step {
        bool want;
        std::shared_ptr<BooleanStateRequests::Context> who;
        int priority;
        bool blocked;
    };
    // Requests for blocking add up, so the input is freed only when both contexts have withdrawn.
    // The last two rows leave two requests of priority 1 in force for the checks after the loop.
    const Step steps[] = {
        {true, a, 0, true},   {true, b, 0, true},  {false, a, 0, true},  // two blockers: one withdraws
        {false, b, 0, false}, {true, a, 1, true},  {true, b, 1, true},
    };
    for (const Step& s : steps) {
        QGUIInputBlocker::RequestInputBlocked(s.want, s.who, s.priority);
        EXPECT_EQ(QGUIInputBlocker::_pIsInputBlocked(), s.blocked) << s.who->ToString();
    }
    // A higher request for the unblocked state wins over blocking ones.
    QGUIInputBlocker::_pBlockRequests().RequestState(true, c, 5, false);
    EXPECT_FALSE(QGUIInputBlocker::_pIsInputBlocked());
    EXPECT_TRUE(dispatcher->Enabled());
    QGUIInputBlocker::_pBlockRequests().RequestState(false, c);
    EXPECT_TRUE(QGUIInputBlocker::_pIsInputBlocked());
}

// Uses no fixture, so at first there is no dispatcher to switch off.
TEST(Blocker, WithoutADispatcherItLogsAndTriesAgainAtTheNextChange) {
    auto a = Who("A"), b = Who("B");
    Testing::LogCapture cap;
    QGUIInputBlocker::RequestInputBlocked(true, a, 0);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[QGUIInputBlocker] SetInputBlocked: No current event dispatcher to block"));
    // The request is on record, but nothing has been disabled, so the blocker reports the input as
    // not blocked.
    EXPECT_FALSE(QGUIInputBlocker::_pIsInputBlocked());
    auto* d = Platform::SceneObject::Create("ES")->AddComponent<Platform::UiEventDispatcher>();
    // Adding the dispatcher alone does not block it; the next request makes the blocker try again,
    // and this time it succeeds.
    QGUIInputBlocker::RequestInputBlocked(true, b, 0);
    EXPECT_TRUE(QGUIInputBlocker::_pIsInputBlocked());
    EXPECT_FALSE(d->Enabled());
    // Called directly, past the requests. The first call frees the dispatcher, and the second
    // finds nothing left to free and logs an error; the log is cleared in between so the message
    // must come from the second.
    QGUIInputBlocker::SetInputBlocked(false);
    cap.Clear();
    QGUIInputBlocker::SetInputBlocked(false);
    EXPECT_TRUE(
        cap.HasExact(LogLevel::Error, "[QGUIInputBlocker] SetInputBlocked: No blocked event dispatcher to unblock"));
}

// A screen-sized button on an overlay canvas, with the dispatcher and the overridable module.
struct SimulatedPressTest : ::testing::Test {
    void SetUp() override {
        Platform::Input::Attach();
        auto* canvasObject = Platform::SceneObject::Create("Canvas");
        canvasObject->AddComponent<Platform::RectTransform>();
        canvasObject->AddComponent<Platform::Canvas>();
        auto* buttonObject = Platform::SceneObject::Create("Button");
        buttonObject->GetTransform()->SetParent(canvasObject->GetTransform(), false);
        auto* rect = buttonObject->AddComponent<Platform::RectTransform>();
        rect->SetSizeDelta({200, 100});
        buttonObject->AddComponent<Platform::Image>();
        button = buttonObject->AddComponent<Platform::Button>();
        // Counts real clicks on the button, so a test can tell a press that arrived from one that
        // was only attempted.
        button->onClick.Add([this] { ++clicks; });
    }
    Platform::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(SimulatedPressTest, WithoutAnOverridableInputItLogs) {
    Testing::LogCapture cap;
    SimulateButtonPress::SimulateButtonPressAttempt(button);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SimulateButtonPress] Cannot simulate button press without OverridableInput"));
    // This call clicks the button without needing the overridable input. The total of 1 also shows
    // that the failed attempt before it did not click.
    SimulateButtonPress::SimulateButtonPressSuccess(button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SimulatedPressTest, PressesTheButtonInTwoFramesAndClearsBothOverrides) {
    auto* es = Platform::SceneObject::Create("EventSystem");
    es->AddComponent<Platform::UiEventDispatcher>();
    es->AddComponent<VeltoEngine::OverridableInputModule>();
    // Only the module was added above, yet the input instance must exist and be the one the module
    // reads from.
    VeltoEngine::OverridableInput* input = VeltoEngine::OverridableInput::_pInstance();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(es->GetComponent<VeltoEngine::OverridableInputModule>()->InputOverride(), input);
    Frame();
    // The press is spread over two frames: after the first the touch override is in place and
    // nothing has been clicked, and after the second the click has arrived and both overrides are
    // gone.
    SimulateButtonPress::SimulateButtonPressAttempt(button);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(input->_pGetTouchOverride() != nullptr);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input->_pGetTouchCountOverride());
    EXPECT_FALSE(input->_pGetTouchOverride());
    // The device's touches are read again.
    Platform::InputFeed::TouchDown(3, {5, 5});
    Frame();
    EXPECT_EQ(input->TouchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).fingerId, 3);
}

}  // namespace

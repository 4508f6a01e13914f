/*
 * Loads the first scene, lets its screens finish loading, checks that the parts of the user
 * interface are there and linked, and then presses escape to see that the press is announced once
 * and leaves the screen state alone.
 */
#include <gtest/gtest.h>

#include "core/seams/Facades.h"
#include "platform/Runtime.h"
#include "platform/assets/SceneManager.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/input/BackButtonHandler.h"
#include "ui/input/OverridableInput.h"
#include "ui/screens/ScreenFacade.h"
#include "ui/screens/ScreenLoader.h"

using Platform::LogLevel;

// The game's first scene carries the screen facade with its canvases and UI camera, the back-key
// handler and the UI event dispatcher; an escape press reaches the facade and changes nothing.
TEST(FirstSceneScreens, TheFacadeStartsAndTheBackKeyIsRaisedWithNothingHandled) {
    Testing::LogCapture cap;
    Platform::Input::Attach();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    // The screen loader takes a frame per screen and one more.
    Testing::RT().StepFrames(10, 1.0 / 60.0);
    // Read after the frames above, when the loader is expected to have finished.
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    ASSERT_NE(facade, nullptr);
    ASSERT_NE(facade->_pMainUICamera(), nullptr);
    EXPECT_TRUE(facade->_pMainUICamera()->Orthographic());
    // The interface is drawn by its own camera, separate from the scene's main one.
    EXPECT_NE(facade->_pMainUICamera(), Platform::Camera::Main());
    ASSERT_NE(facade->_pMainCanvas(), nullptr);
    EXPECT_EQ(facade->_pMainCanvas()->WorldCamera(), facade->_pMainUICamera());
    EXPECT_NE(facade->_pSecondaryCanvas(), nullptr);
    EXPECT_TRUE(facade->GetSceneObject()->IsKeptAcrossScenes());
    EXPECT_EQ(facade->_pCurrentScreen(), nullptr);
    EXPECT_NE(Platform::UiEventDispatcher::Current(), nullptr);
    EXPECT_NE(VeltoEngine::OverridableInput::_pInstance(), nullptr);
    auto* loader = Platform::Runtime::Get().FindFirstObjectOfType<ScreenLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->_pInitialisationState(), InitialisationState::FINISHED);

    int raised = 0;
    // Starts as true, so the later check proves that the callback ran and was passed false.
    bool handled = true;
    BackButtonHandler::_pOnDeviceBackButtonPressed().Add([&](bool& isHandled) {
        ++raised;
        handled = isHandled;
    });
    ASSERT_NE(BackButtonHandler::_pInstance(), nullptr);
    // A copy taken before the key press, to compare with the location afterwards.
    const std::string location = facade->_pCurrentLocation();
    Platform::InputFeed::KeyDown(Platform::KeyCode::Escape);
    // The key is not released here, and the second frame shows that holding it does not raise the
    // event again.
    Testing::RT().StepFrames(2, 1.0 / 60.0);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(handled);
    EXPECT_EQ(facade->_pCurrentScreen(), nullptr);
    EXPECT_EQ(facade->_pCurrentLocation(), location);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
}

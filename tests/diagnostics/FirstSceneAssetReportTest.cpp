/*
 * Runs the shipped first scene as a development build, opens its debug menu by touch and reads the
 * asset report from the page on top. The development flag, the screen size and the diagnostics
 * pages are set before the scene loads. The audio section is then checked for the sound manager's
 * clips and their lengths.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "diagnostics/DiagnosticsDebugMenu.h"
#include "platform/Runtime.h"
#include "platform/assets/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/gui/Development.h"
#include "platform/gui/HeadlessGui.h"
#include "platform/input/Input.h"
#include "support/TestRuntime.h"

using Testing::RT;

// In a development run, the shipped first scene's debug menu reports the sound manager's clips.
TEST(FirstSceneAssetReport, ListsTheSoundManagersClipsWithTheirLengths) {
    Platform::Development::SetDevelopmentBuild(true);
    Platform::Screen::SetResolution(1000, 1536);
    VeltoEngine::DiagnosticsDebugMenu::Install();
    ASSERT_NE(Platform::SceneManager::LoadScene(0), nullptr);
    RT().StepFrames(3, 1.0 / 60.0);
    const auto managers = RT().FindObjectsOfType<VeltoDebugMenuManager>();
    ASSERT_EQ(managers.size(), 1u);

    // Three fingers held past the scene's hold time open the menu.
    for (int f = 0; f < 3; ++f) Platform::InputFeed::TouchDown(f, {100.0f * f, 100.0f});
    // Thirty steps of 0.1 s hold the fingers down for 3 seconds.
    RT().StepFrames(30, 0.1);
    Platform::InputFeed::ReleaseAllTouches();
    RT().StepFrames(2, 0.1);
    Platform::HeadlessGui& gui = *Platform::HeadlessGui::Current();
    for (const char* button : {"ASSET REPORT", "Show asset report"}) {
        ASSERT_TRUE(gui.Press(button)) << button;
        // Gives the menu time to act on the press before the next button is looked up.
        RT().StepFrames(2, 0.1);
    }
    ASSERT_FALSE(managers[0]->_navigationStack.empty());
    const std::string report = managers[0]->_navigationStack.back()->_debugText;
    const std::size_t audio = report.find("---------------------------- AudioClip ----------------------------\n\n");
    const std::size_t mesh = report.find("---------------------------- Mesh ----------------------------");
    ASSERT_NE(audio, std::string::npos) << report;
    // Cuts out the audio section. Without a mesh heading the length becomes huge and substr stops
    // at the end of the report.
    const std::string clips = report.substr(audio, mesh - audio);
    EXPECT_NE(clips.find(" length: 4      channels: 1 loadType: DecompressOnLoad   name: MUSIC\n"), std::string::npos) << clips;
    EXPECT_NE(clips.find("name: BUTTON_CLICK\n"), std::string::npos) << clips;
    // The space after the zero limits the match to a length of exactly 0.
    EXPECT_EQ(clips.find("length: 0 "), std::string::npos) << clips;
}

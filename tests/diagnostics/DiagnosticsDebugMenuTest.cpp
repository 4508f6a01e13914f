/*
 * Drives the diagnostics pages of the debug menu as a user would, by pressing buttons by their
 * label and reading the labels and the page text afterwards. The fixture installs the pages and
 * opens the menu before each test. The main page switches the shared profiler, and the asset page
 * shows, saves and compares reports, with the outcome of an action placed in the page text.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/debugmenu/DebugMenuTestSupport.h"
#include "diagnostics/AssetLogger.h"
#include "diagnostics/DiagnosticsDebugMenu.h"
#include "diagnostics/MainProfiler.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/graphics/Texture2D.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

using Testing::RT;
using Strings = std::vector<std::string>;

namespace {

class DiagnosticsDebugMenuTest : public Testing::DebugMenuTest {
protected:
    // Install comes before the base set-up and Open, so the diagnostics entries are already known
    // when the menu builds its first page.
    void SetUp() override {
        VeltoEngine::DiagnosticsDebugMenu::Install();
        DebugMenuTest::SetUp();
        Open();
    }
    // Text of the page on top, or an empty string when no page is open.
    std::string Info() const { return Top() ? Top()->_debugText : std::string(); }
};

}  // namespace

TEST_F(DiagnosticsDebugMenuTest, MainPageHasTheProfilerSwitchBeforeTheRoots) {
    EXPECT_EQ(Buttons(), (Strings{"...", "PROFILER [ ]", "ASSET REPORT"}));
    auto* profiler = VeltoEngine::MainProfiler::_pInstance();
    EXPECT_EQ(profiler->GetSceneObject()->Name(), "VeltoEngine.MainProfiler");
    EXPECT_TRUE(profiler->GetSceneObject()->IsKeptAcrossScenes());
    // The label carries the state, so each press must name the label as it currently reads.
    Press("PROFILER [ ]");
    EXPECT_EQ(Buttons()[1], "PROFILER [X]");
    EXPECT_TRUE(profiler->_pIsEnabled());
    Press("PROFILER [X]");
    EXPECT_EQ(Buttons()[1], "PROFILER [ ]");
    EXPECT_EQ(VeltoEngine::MainProfiler::_pInstance(), profiler);
}

TEST_F(DiagnosticsDebugMenuTest, AssetPageShowsSavesAndCompares) {
    Press("ASSET REPORT");
    EXPECT_EQ(Buttons(), (Strings{"...", "Show asset report", "Save asset report to file", "Unload unused assets",
                                  "Save snapshot 1", "Diff with snapshot 1", "Save snapshot 2", "Diff with snapshot 2",
                                  "Save snapshot 3", "Diff with snapshot 3"}));
    Press("Show asset report");
    EXPECT_EQ(Info().rfind("Texture:", 0), 0u) << Info();

    // Slot 2 before slot 1: slot 1 stays empty and its comparison shows nothing.
    Press("Diff with snapshot 1");
    Press("Save snapshot 2");
    EXPECT_EQ(Buttons()[4], "Save snapshot 1");
    // Slots are counted from 0 in the code and from 1 on the buttons: index 1 is snapshot 2. Its
    // button gains the time of saving on a second line, while the button of snapshot 1 stays
    // plain.
    EXPECT_EQ(Buttons()[6], "Save snapshot 2\n" + AssetLogger::GetSavedSnapshot(1)->_timeStamp.ToString());
    // Fills the page text first, so that the comparison with the empty slot can be seen to clear
    // it.
    Press("Show asset report");
    Press("Diff with snapshot 1");
    EXPECT_EQ(Info(), "");
    Press("Diff with snapshot 2");
    EXPECT_NE(Info().find("<color=#7F7F7F>"), std::string::npos);

    // The test keeps no reference of its own to this texture, so it counts as unused and is the
    // one asset unloaded.
    Platform::LoadedAssets::Add(std::make_shared<Platform::Texture2D>(1, 1, "loose"), Platform::AssetKind::Texture, 4);
    Press("Unload unused assets");
    EXPECT_EQ(Info(), "Assets unloaded: 1");
}

TEST_F(DiagnosticsDebugMenuTest, ReportFileGoesToThePersistentDataFolder) {
    Press("ASSET REPORT");
    Press("Save asset report to file");
    const std::string folder = Platform::Paths::PersistentDataPath();
    // The file name contains the time of saving, so the path is taken from the message instead of
    // being built here.
    const std::regex saved("File saved to \"(.*/asset_report_\\d\\d-\\d\\d-\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d\\.txt)\"");
    std::smatch m;
    const std::string info = Info();
    ASSERT_TRUE(std::regex_match(info, m, saved)) << info;
    EXPECT_EQ(m[1].str().rfind(folder, 0), 0u);
    const std::string text = Platform::Files::ReadAllText(m[1].str()).value_or("<unreadable>");
    EXPECT_EQ(text.find("<color"), std::string::npos);  // the plain form
    EXPECT_EQ(text.rfind("Texture:", 0), 0u);

    // A folder that cannot be written: the page says so.
    const std::string blocker = Platform::Files::Combine(folder, "not-a-folder");
    ASSERT_TRUE(Platform::Files::WriteAllText(blocker, "x"));
    // The folder would lie inside an ordinary file, so it cannot be created and saving must fail.
    Platform::Paths::SetPersistentDataPath(Platform::Files::Combine(blocker, "inside"));
    Press("Save asset report to file");
    // Only the start is compared, since the file name after the folder changes with the time.
    EXPECT_EQ(Info().rfind("Failed to save file to \"" + Platform::Paths::PersistentDataPath(), 0), 0u) << Info();
    Platform::Paths::SetPersistentDataPath(folder);
}

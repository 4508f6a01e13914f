/*
 * Drives the localisation page of the debug menu through its buttons and checks what reaches
 * LocalisationFacade and the stored preferences. Each test starts on a French device with the page
 * already open, so it presses only the buttons below that page. A chosen language travels from the
 * button into the facade and into the "LFFL" preference, which the tests then read back, once
 * across a simulated restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/Reset.h"
#include "platform/device/Device.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "tests/core/debugmenu/DebugMenuTestSupport.h"
#include "ui/localisation/LocalisationFacade.h"

namespace {
using Platform::PlayerPrefs;

// The shipped table on a French device, with the menu open on the facade's page.
class LocalisationPages : public Testing::DebugMenuTest {
protected:
    // The device language is set before the first Instance() call because the facade picks its
    // starting language when it is made; the menu is opened only after that.
    void SetUp() override {
        Platform::SystemInfo::Override().systemLanguage = Platform::SystemLanguage::French;
        LocalisationFacade::Instance();
        Testing::DebugMenuTest::SetUp();
        Open();
        Press("LOCALISATION FACADE");
    }
    std::string InfoText() const { return Top() ? Top()->_debugText : std::string(); }
};

TEST_F(LocalisationPages, ShowTheDebugSwitchTheLanguagesAndTheCurrentCode) {
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"...", "SHOW DEBUG", "LANGUAGES", "Refresh Info"}));
    EXPECT_EQ(InfoText(), "Lang: FR");
    const auto& roots = VeltoDebugMenuManager::_rootMenus();
    EXPECT_EQ(std::count_if(roots.begin(), roots.end(),
                            [](const auto& m) { return m->_debugMenuName == "LOCALISATION FACADE"; }),
              1);

    Press("SHOW DEBUG");
    EXPECT_TRUE(LocalisationFacade::SHOW_DEBUG_STRING);
    EXPECT_EQ(Buttons().at(1), "SHOW TEXT");
    EXPECT_EQ(LocalisationFacade::Instance().GetString("menu/play"), "loc_QA");
    Press("SHOW TEXT");
    EXPECT_FALSE(LocalisationFacade::SHOW_DEBUG_STRING);

    Press("LANGUAGES");
    EXPECT_EQ(Buttons(),
              (std::vector<std::string>{"...", "System", "EN", "FR", "DE", "ES", "IT", "PT", "JA", "KO", "ZH", "RU"}));
}

TEST_F(LocalisationPages, ALanguageButtonForcesItsCodeAcrossARestart) {
    Press("LANGUAGES");
    Press("DE");
    EXPECT_EQ(LocalisationFacade::Instance()._language(), "DE");
    EXPECT_EQ(LocalisationFacade::Instance().GetString("menu/play"), "Spielen");
    // Goes back up first: InfoText reads the page on top, and Refresh Info is a button of the
    // facade's page.
    Press("...");
    Press("Refresh Info");
    EXPECT_EQ(InfoText(), "Lang: DE");

    // The choice was flushed: a new run starts in it.
    const std::string dir = Platform::Paths::PersistentDataPath();
    // The reset also covers the data path, so the directory is saved before it and set again
    // before the preferences are read. The device is made French once more, so DE can come only
    // from the stored choice.
    Platform::ResetRegistry::ResetAll();
    Platform::Paths::SetPersistentDataPath(dir);
    EXPECT_EQ(PlayerPrefs::GetString("LFFL"), "DE");
    Platform::SystemInfo::Override().systemLanguage = Platform::SystemLanguage::French;
    EXPECT_EQ(LocalisationFacade::Instance()._language(), "DE");
}

TEST_F(LocalisationPages, SystemGoesBackToTheDeviceLanguage) {
    Press("LANGUAGES");
    Press("DE");
    Press("System");
    EXPECT_FALSE(PlayerPrefs::HasKey("LFFL"));
    EXPECT_EQ(LocalisationFacade::Instance()._language(), "FR");
}

}  // namespace

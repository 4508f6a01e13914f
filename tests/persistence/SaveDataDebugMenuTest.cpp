/*
 * Walks the debug menu's save data pages by pressing buttons and typing into fields, then checks
 * what reached the preference store. The fixture stores two keys in the global group, registers
 * the root page and enters it, so each page test starts one level below the menu root. Button
 * lists, stored values and logged lines are compared after the presses. Several tests then write
 * through the facade as a game would, because a debug edit leaves a lock that turns such writes
 * into logged refusals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SaveDataTestSupport.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Startup.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "tests/core/debugmenu/DebugMenuTestSupport.h"

namespace {
using Platform::LogLevel;
using Platform::PlayerPrefs;
using VeltoEngine::SaveData::SaveDataFacade;

bool gRootSeenBySecondInitialiser = false;
// Registration happens during static initialisation, before a test can run. The callback only
// notes whether the root page already existed when its turn came.
const bool kSecond = Platform::Startup::BeforeFirstScene(-999, "after the save data", [] {
    gRootSeenBySecondInitialiser = VeltoDebugMenuManager::HasRootDebugMenu("SAVE DATA FACADE");
});

TEST(SaveDataFacadeStartup, RegistersItsPageBeforeEveryOtherInitialiser) {
    // Cleared first so that a result left by an earlier run of the initialisers cannot satisfy the
    // check.
    gRootSeenBySecondInitialiser = false;
    Testing::LogCapture cap;
    Platform::Startup::RunBeforeFirstScene();
    EXPECT_TRUE(gRootSeenBySecondInitialiser);
    EXPECT_EQ(SaveDataFacade::_pDebugMenu(), VeltoDebugMenuManager::_rootMenus().at(0));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SaveDataFacade] InitDefaultBackend: PlayerPrefs"));
}

class SaveDataPages : public Testing::DebugMenuTest {
protected:
    void SetUp() override {
        Testing::DebugMenuTest::SetUp();
        // The order matters to the tests: the first write lists k and then the list's own key
        // SDGKLK, and j follows, which gives k, SDGKLK, j.
        SaveDataFacade::SetInt("k", 1);
        SaveDataFacade::SetInt("j", 2);
        SaveDataFacade::InitOnLoad();
        Open();
        Press("SAVE DATA FACADE");
    }
    const std::string kTag = "[SaveDataGroup(global)] ";
};

TEST_F(SaveDataPages, ListTheGroupsAndAGroupsKeysWithItsEntries) {
    // Pages are made at each showing: a group made now shows once the page shows again.
    SaveDataFacade::CreateSaveDataGroup("TEC");
    Press("...");
    Press("SAVE DATA FACADE");
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"...", "global", "TEC"}));
    Press("global");
    EXPECT_EQ(Buttons(),
              (std::vector<std::string>{"...", "Refresh Info", "Save", "Load", "Delete All", "k", "SDGKLK", "j"}));
    EXPECT_EQ(Top()->_debugText, "k|INT|1\nSDGKLK|STRING|k:INT;SDGKLK:STRING;j:INT\nj|INT|2\n");
}

TEST_F(SaveDataPages, AfterDeleteAllGameWritesAreRefusedForTheRun) {
    Press("global");
    Press("Delete All");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_FALSE(PlayerPrefs::HasKey("SDGKLK"));
    Testing::LogCapture cap;
    SaveDataFacade::SetInt("k", 9);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, kTag + "SetInt( k ): Group debug locked"));
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST_F(SaveDataPages, AfterSetTheKeyRefusesGameWritesUntilItIsUnlocked) {
    Press("global");
    Press("k");
    ASSERT_EQ(Title(), "k");
    Gui().Type(0, "42");
    Testing::RT().Step(0.1);
    Press("Set");
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 42);
    EXPECT_FALSE(Gui().LastPass().Find(Platform::GuiControlKind::Label, "k|INT|42").empty());

    Testing::LogCapture cap;
    SaveDataFacade::SetInt("k", 5);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, kTag + "SetInt( k ): Key debug locked"));
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 42);

    Press("Unlock");
    // The last button names the action on offer, so "Lock" means the key is now unlocked.
    EXPECT_EQ(Buttons().back(), "Lock");
    SaveDataFacade::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
}

TEST_F(SaveDataPages, CancelPutsBackTheStoredValueAndABadValueSetsNothing) {
    Press("global");
    Press("j");
    Gui().Type(0, "two");
    Testing::RT().Step(0.1);
    Testing::LogCapture cap;
    Press("Set");
    // The rejected text leaves 2 in the store, and Cancel then refills the field from there.
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, kTag + "SetValue: Failed to parse value as int: two"));
    EXPECT_EQ(PlayerPrefs::GetInt("j"), 2);
    Press("Cancel");
    EXPECT_EQ(Gui().LastPass().Find(Platform::GuiControlKind::TextField).at(0)->text, "2");
}

TEST_F(SaveDataPages, AfterDeleteTheKeyStaysListedAndLockedAndGoesAtTheNextStart) {
    Press("global");
    Press("k");
    Press("Delete");
    const auto global = SaveDataFacade::_pGlobalData();
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    ASSERT_TRUE(global->IsKeyListed("k"));
    EXPECT_TRUE(global->FindKeyData("k")->_isDebugLocked);
    EXPECT_EQ(Buttons().back(), "Unlock");
    // Before the deletion the list read k, SDGKLK, j. Finding k at the end with its type kept
    // shows that it was taken off and listed again.
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "SDGKLK:STRING;j:INT;k:INT");

    Testing::LogCapture cap;
    SaveDataFacade::SetInt("k", 3);
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, kTag + "SetInt( k ): Key debug locked"));

    // The saved list still names k but the store has no value for it, so the new run drops it and
    // writes the shorter list.
    Testing::Restart();
    EXPECT_FALSE(SaveDataFacade::_pGlobalData()->IsKeyListed("k"));
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "SDGKLK:STRING;j:INT");
}

}  // namespace

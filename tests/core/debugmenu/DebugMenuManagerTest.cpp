/*
 * Drives a started debug menu manager with touches, button presses and stepped frames, then checks
 * its state and what the headless GUI drew. The usual path is to register root pages, open the
 * menu with the fixture's three-finger gesture, press buttons by their text and read the
 * navigation stack or the last pass. Root pages, the main menu hook and the page factories are set
 * through static calls, so they are tied to no single manager object. Tests that replace the
 * manager destroy the old one first and store the new one in the fixture's pointer, because the
 * helpers read their state through it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/debugmenu/DebugMenuTestSupport.h"
#include "core/debugmenu/VeltoDebugMenu_TwoInfoColumns.h"
#include "platform/gui/Gui.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/Scene.h"
#include "platform/assets/SceneManager.h"
#include "support/LogCapture.h"

using Platform::GuiControlKind;
using Platform::InputFeed;
using Platform::LogLevel;
using Platform::Rect;
using Testing::RT;

namespace {

// The count includes the back button that a new page already has, so the loop starts at 1: a count
// of 2 adds only "b1", and a count of 30 adds "b1" to "b29".
std::shared_ptr<VeltoDebugMenu> PageWithButtons(const std::string& name, int count) {
    auto page = std::make_shared<VeltoDebugMenu>(name, false);
    for (int i = 1; i < count; ++i)
        page->AddButton(std::make_shared<VeltoDebugMenuButton>(*page, "b" + std::to_string(i), [] {}));
    return page;
}

class DebugMenuManagerTest : public Testing::DebugMenuTest {};

}  // namespace

// The area holds 6 columns by 4 rows, so the first screen has 24 cells. Two buttons leave 24 - 2 =
// 22 cells to fill; thirty overflow the screen, leaving none to fill and making the content taller
// than the view.
TEST_F(DebugMenuManagerTest, EmptyCellsFillTheFirstScreenOnly) {
    struct Case {
        int buttons;
        std::size_t emptyCells;
        bool scrolls;
    };
    for (const Case c : {Case{2, 22u, false}, Case{30, 0u, true}}) {
        SCOPED_TRACE(c.buttons);
        // The count is part of the name because the first case's page is still registered when the
        // second case presses its own.
        const std::string name = "GRID" + std::to_string(c.buttons);
        VeltoDebugMenuManager::RegisterRootDebugMenu(PageWithButtons(name, c.buttons));
        Open();
        Press(name);
        ASSERT_EQ(Title(), name);
        std::size_t empty = 0;
        for (const auto* b : Gui().LastPass().Find(GuiControlKind::Button, "")) {
            // Filler cells are drawn as disabled buttons at half opacity, so an enabled button is
            // not counted as one.
            if (b->enabled) continue;
            EXPECT_FLOAT_EQ(b->tint.a, 0.5f);
            ++empty;
        }
        EXPECT_EQ(empty, c.emptyCells);
        const auto views = Gui().LastPass().Find(GuiControlKind::ScrollView);
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views[0]->contentSize.y > views[0]->rect.height, c.scrolls);
        // The next case opens the menu by touch again, so it has to start from a closed one.
        manager->ExitAllMenus();
        RT().Step(0.1);
    }
}

// The main page's list is put together when the menu opens: back button, the hook's buttons, then
// the roots in order of registration. A root registered while the menu is open has to wait for the
// next opening.
TEST_F(DebugMenuManagerTest, MainPageListsHookButtonsThenRootsAsTheyWereAtOpening) {
    VeltoDebugMenuManager::SetMainMenuButtonsHook([](VeltoDebugMenu& main) {
        main.AddButton(std::make_shared<VeltoDebugMenuButton>(main, std::string("EXTRA"), [] {}));
    });
    VeltoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<VeltoDebugMenu>("FIRST", false));
    VeltoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<VeltoDebugMenu>("SECOND", false));
    Open();
    EXPECT_EQ(Title(), "MAIN DEBUG MENU");
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"...", "EXTRA", "FIRST", "SECOND"}));
    // The first call reads the labels out of the drawn pass and the second reads the page object,
    // so this ties the drawing to the model, order included.
    EXPECT_EQ(DrawnButtonLabels(), Buttons());

    VeltoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<VeltoDebugMenu>("LATE", false));
    RT().Step(0.1);
    // Still the back button, EXTRA and two roots: LATE is registered but not listed yet.
    EXPECT_EQ(Buttons().size(), 4u);
    Press("...");  // the main page's back button closes the menu
    EXPECT_FALSE(manager->_pIsShowing());
    EXPECT_TRUE(Gui().LastPass().controls.empty());
    Open();
    EXPECT_EQ(Buttons().back(), "LATE");
}

// Pages stack up: the main page is at depth 0, ROOT at 1 and SUB at 2. Going forward leaves the
// page below showing, while going back hides the page that is left.
TEST_F(DebugMenuManagerTest, PressRecomputesTextAndNavigatesWithoutHidingThePageBelow) {
    auto root = std::make_shared<VeltoDebugMenu>("ROOT", false);
    int presses = 0;
    root->AddButton(std::make_shared<VeltoDebugMenuButton>(
        *root, std::function<std::string()>([&presses] { return "pressed " + std::to_string(presses); }),
        [&presses] { ++presses; }));
    auto sub = std::make_shared<VeltoDebugMenu>("SUB", false);
    root->AddButton(std::make_shared<VeltoDebugMenuButton>(*root, sub));
    VeltoDebugMenuManager::RegisterRootDebugMenu(root);
    Open();
    Press("ROOT");
    Press("pressed 0");
    EXPECT_EQ(presses, 1);
    // Index 0 is the back button, so the first added button is at 1. Its text function ran again
    // after the press, which is why it already reads 1.
    EXPECT_EQ(Buttons()[1], "pressed 1");
    Press("SUB");
    EXPECT_EQ(Title(), "SUB");
    EXPECT_TRUE(root->_pIsShowing());
    EXPECT_EQ(sub->_menuDepth, 2);
    Press("...");
    EXPECT_EQ(Title(), "ROOT");
    EXPECT_FALSE(sub->_pIsShowing());

    // Leaving everything also hides ROOT, which was still marked as showing beneath the pages
    // above it.
    manager->ExitAllMenus();
    EXPECT_FALSE(root->_pIsShowing());
    manager->NavigateToPrevious();  // empty: nothing
    VeltoDebugMenuManager::NavigateBack();
    EXPECT_FALSE(manager->_pIsShowing());
}

// The right column is drawn only alongside a left text. Its value is still computed, so the field
// holds "right" while no such label is in the pass.
TEST_F(DebugMenuManagerTest, TwoColumnPageWithoutLeftTextDrawsNoInfo) {
    auto page = std::make_shared<VeltoDebugMenu_TwoInfoColumns>("COLUMNS");
    page->AddInfoTextFunction(nullptr, [] { return std::string("right"); }, false);
    VeltoDebugMenuManager::RegisterRootDebugMenu(page);
    Open();
    Press("COLUMNS");
    EXPECT_EQ(page->_secondColumnDebugInfo, "right");
    EXPECT_TRUE(Gui().LastPass().Find(GuiControlKind::Label, "right").empty());

    page->AddInfoTextFunction([] { return std::string("left"); }, [] { return std::string("right"); }, false);
    // The page is already showing, so the new functions are run here by hand, and the step then
    // draws their results.
    page->RefreshText();
    RT().Step(0.1);
    EXPECT_EQ(Gui().LastPass().Find(GuiControlKind::Label, "left").size(), 1u);
    EXPECT_EQ(Gui().LastPass().Find(GuiControlKind::Label, "right").size(), 1u);
}

// Sizes scale with the screen height against 1536: at 1000 the bar is 40 * 1000 / 1536 = 26.04,
// held as 26, and at 768 it is exactly half, 20. The width stays at 800 throughout, so it plays no
// part in the change.
TEST_F(DebugMenuManagerTest, LayoutFollowsTheScreen) {
    struct Case {
        int height;
        float scrollBar;
        int titleFont;
    };
    for (const Case c : {Case{1536, 40.0f, 40}, Case{1000, 26.0f, 26}, Case{768, 20.0f, 20}}) {
        SCOPED_TRACE(c.height);
        Platform::Screen::SetResolution(800, c.height);
        manager->RecalculateMenuSizes();
        EXPECT_FLOAT_EQ(manager->_pScrollBarWidth(), c.scrollBar);
        EXPECT_EQ(manager->_titleTextStyle.fontSize, c.titleFont);
        EXPECT_EQ(manager->_menuTitleArea, Rect(0, 0, 800, 0.06f * static_cast<float>(c.height)));
        // The skin's style has to follow the computed width too, as the bar is drawn from the
        // skin.
        const Platform::GuiStyle* bar = manager->_debugMenuSkin->FindStyle("verticalscrollbarthumb");
        EXPECT_FLOAT_EQ(bar->fixedWidth, c.scrollBar);
    }

    // With a gap of 5, the columns step by (605 - 5) / 6 = 100 and the rows by (305 - 5) / 4 = 75,
    // which leaves buttons of 95 by 70. Index 7 is therefore column 1, row 1: x = 5 + 100 and y =
    // 5 + 75.
    manager->_menuButtonArea = Rect(0, 0, 605, 305);
    EXPECT_EQ(manager->GetButtonPosition(0, nullptr), Rect(5, 5, 95, 70));
    EXPECT_EQ(manager->GetButtonPosition(7, nullptr), Rect(105, 80, 95, 70));
    VeltoDebugMenu single("SINGLE", false);
    // One column spans the area less a gap on both sides, 605 - 10 = 595, and the index becomes
    // the row.
    single._pIsSingleColumn(true);
    EXPECT_EQ(manager->GetButtonPosition(1, &single), Rect(5, 80, 595, 70));
    // The loop ended on an 800 by 768 screen, so the fractions give 0.5 * 800 = 400, 0.25 * 768 =
    // 192 and 0.5 * 768 = 384.
    EXPECT_EQ(manager->DecimaltoScreenRect(Rect(0.5f, 0.25f, 0.5f, 0.5f)), Rect(400, 192, 400, 384));
}

// A change of resolution is noticed during a step, with no call to RecalculateMenuSizes. The old
// offset belongs to the old layout, so it goes back to zero.
TEST_F(DebugMenuManagerTest, RotationWhileOpenRelaysOutAndResetsOffsets) {
    VeltoDebugMenuManager::RegisterRootDebugMenu(PageWithButtons("LONG", 40));
    Open();
    Press("LONG");
    // The offset is set in the GUI and reaches the page's own field in the next pass, hence the
    // step before it is read.
    Gui().SetScrollOffset(0, Platform::Vector2(0, 120));
    RT().Step(0.1);
    auto long_ = manager->_navigationStack.back();
    EXPECT_FLOAT_EQ(long_->_buttonScrollPosition.y, 120.0f);

    Platform::Screen::SetResolution(1536, 1000);
    RT().Step(0.1);
    // The button area is the lower half of the new screen: 0.5 * 1000 = 500 for both its top and
    // its height.
    EXPECT_EQ(manager->_menuButtonArea, Rect(0, 500, 1536, 500));
    EXPECT_FLOAT_EQ(long_->_buttonScrollPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(manager->_pScrollBarWidth(), 26.0f);
}

// The gesture needs exactly three fingers, held without a break for the hold time. The three parts
// share the fingers' state, so their order matters.
TEST_F(DebugMenuManagerTest, ThreeFingerHoldOpensTheMenu) {
    // Hold 0: the first frame with three fingers opens it.
    for (int f = 0; f < 3; ++f) InputFeed::TouchDown(f, {1, 1});
    RT().Step(0.02);
    EXPECT_TRUE(manager->_pIsShowing());
    InputFeed::ReleaseAllTouches();
    RT().StepFrames(2, 0.1);  // the lifted fingers count once more, while the menu is open
    manager->ExitAllMenus();

    // Hold 2 s: lifting one finger at 1.9 s starts the count again.
    manager->_holdTimeToShowMenu = 2.0f;
    for (int f = 0; f < 3; ++f) InputFeed::TouchDown(f, {1, 1});
    // Eighteen frames make 1.8 s, one short of the frame in which the finger is lifted.
    RT().StepFrames(18, 0.1);
    InputFeed::TouchUp(2);
    RT().Step(0.1);  // 1.9 s: the lifted finger shows once more, as ended
    // This frame sees two fingers, which drops the 1.9 s counted so far.
    RT().Step(0.1);
    InputFeed::TouchDown(2, {1, 1});
    // Nineteen frames since the finger came back make 1.9 s, still short of 2 s. Had the earlier
    // time been kept, the menu would be open by now.
    RT().StepFrames(19, 0.1);
    EXPECT_FALSE(manager->_pIsShowing());
    // Two frames bring the count to about 2.1 s, clear of any rounding in the sum of the steps.
    RT().StepFrames(2, 0.1);
    EXPECT_TRUE(manager->_pIsShowing());
    manager->ExitAllMenus();

    // Four fingers never count.
    manager->_holdTimeToShowMenu = 0.0f;
    // Fingers 0 to 2 are still down, and with a hold of zero a step before this touch would open
    // the menu.
    InputFeed::TouchDown(3, {1, 1});
    RT().StepFrames(5, 0.1);
    EXPECT_FALSE(manager->_pIsShowing());
}

TEST_F(DebugMenuManagerTest, OutsideADevelopmentRunItNeverOpensOrDraws) {
    Platform::Development::SetDevelopmentBuild(false);
    for (int f = 0; f < 3; ++f) InputFeed::TouchDown(f, {1, 1});
    RT().StepFrames(3, 0.1);
    EXPECT_FALSE(manager->_pIsShowing());
    manager->OnShow();  // forced open: still not drawn
    RT().Step(0.1);
    EXPECT_TRUE(Gui().LastPass().controls.empty());
    // Pages register either way.
    VeltoDebugMenuManager::RegisterRootDebugMenu(std::make_shared<VeltoDebugMenu>("ANY", false));
    EXPECT_TRUE(VeltoDebugMenuManager::HasRootDebugMenu("ANY"));
}

// The loser logs its error while being added, so the capture has to exist before that, but it is
// gone only after a step. Just the component goes: its scene object lives on and is not kept
// across scenes.
TEST_F(DebugMenuManagerTest, SecondManagerDestroysItsOwnComponent) {
    Testing::LogCapture cap;
    Platform::SceneObject* other = Platform::SceneObject::Create("Another");
    auto* second = other->AddComponent<VeltoDebugMenuManager>();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[VeltoDebugMenuManager] Singleton instance already exists"));
    Platform::Ref<VeltoDebugMenuManager> ref(second);
    RT().Step(0.1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Platform::IsAlive(other));
    EXPECT_EQ(VeltoDebugMenuManager::_pInstance(), manager);
    EXPECT_TRUE(manager->GetSceneObject()->IsKeptAcrossScenes());
    EXPECT_FALSE(other->IsKeptAcrossScenes());
}

// Built-in pages are made when a manager starts, not when the factory is set. The fixture's
// manager started before this factory existed, so the count begins at zero with the replacement.
TEST_F(DebugMenuManagerTest, ReplacedManagerRegistersItsBuiltInPagesAgain) {
    int made = 0;
    VeltoDebugMenuManager::SetBuiltInPage(VeltoDebugMenuManager::BuiltInPage::SystemInfo, [&made] {
        ++made;
        return std::make_shared<VeltoDebugMenu>("SYSTEM INFO", false);
    });
    // The immediate form of destroy clears the instance at once, so the next manager is not taken
    // for a second one.
    RT().Destroy(manager->GetSceneObject(), true);
    EXPECT_EQ(VeltoDebugMenuManager::_pInstance(), nullptr);
    manager = Platform::SceneObject::Create("Again")->AddComponent<VeltoDebugMenuManager>();
    RT().Step(0.1);
    EXPECT_EQ(made, 1);
    auto* third = Platform::SceneObject::Create("Third")->AddComponent<VeltoDebugMenuManager>();
    (void)third;
    RT().Step(0.1);
    EXPECT_EQ(made, 1);  // the loser never starts
    RT().Destroy(manager->GetSceneObject(), true);
    manager = Platform::SceneObject::Create("Fourth")->AddComponent<VeltoDebugMenuManager>();
    RT().Step(0.1);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(VeltoDebugMenuManager::_rootMenus().size(), 2u);  // the old page stays listed
}

// The loader page offers the scenes of SceneList.json in the order of that list, and a press loads
// the one chosen.
TEST_F(DebugMenuManagerTest, SceneLoaderPageLoadsBuildScenesByIndex) {
    const std::string dir = Platform::Paths::MakeTempDirectory("debugmenu-scenes-");
    Platform::Paths::SetAssetsPath(dir);
    Platform::Files::WriteAllText(Platform::Files::Combine(dir, "SceneList.json"), R"({"scenes": ["Menu", "Level"]})");
    Platform::Files::CreateDirectory(Platform::Files::Combine(dir, "Scenes"));
    for (const char* name : {"Menu", "Level"}) {
        Platform::Files::WriteAllText(
            Platform::Files::Combine(dir, std::string("Scenes/") + name + ".scene.json"),
            std::string(R"({"format": "scene", "version": 1, "name": ")") + name + R"(", "objects": []})");
    }
    // The factories must be in place before a manager starts, so the fixture's manager, already
    // started, is replaced afterwards.
    VeltoDebugMenuManager::InstallCorePages();
    RT().Destroy(manager->GetSceneObject(), true);
    manager = Platform::SceneObject::Create("Loader")->AddComponent<VeltoDebugMenuManager>();
    RT().Step(0.1);

    Open();
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"...", "SCENE HIERARCHY", "SCENE LOADER"}));
    Press("SCENE LOADER");
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"...", "Menu", "Level"}));
    Press("Level");
    ASSERT_NE(RT().ActiveScene(), nullptr);
    EXPECT_EQ(RT().ActiveScene()->Name(), "Level");
    EXPECT_EQ(Title(), "SCENE LOADER");  // the menu survives the change
    Platform::Files::DeleteDirectory(dir, true);
}

// Uses no fixture, since a manager made by the fixture would hold the singleton and the one from
// the scene would lose.
TEST(DebugMenuScene, ManagerSettingsComeFromSceneData) {
    const std::string dir = Platform::Paths::MakeTempDirectory("debugmenu-scene-");
    const std::string path = Platform::Files::Combine(dir, "Menu.scene.json");
    Platform::Files::WriteAllText(path, R"({"format": "scene", "version": 1, "name": "Menu", "objects": [
      {"id": 1, "name": "DebugMenu", "components": [{"id": 2, "type": "VeltoDebugMenuManager", "fields": {
        "_holdTimeToShowMenu": 1, "_buttonArea": [0, 0.5, 1, 0.5], "_buttonRows": 3,
        "_titleTextStyle": {"fontSize": 30, "alignment": "UpperLeft"}}}]}]})");
    ASSERT_NE(Platform::SceneManager::LoadSceneFromFile(path), nullptr);
    RT().Step(0.1);
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->_holdTimeToShowMenu, 1.0f);
    EXPECT_EQ(m->_buttonArea, Rect(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(m->_buttonRows, 3);
    // The unscaled height is taken from the style's fontSize in the data. It is kept apart because
    // the style's own fontSize is rewritten for the screen height.
    EXPECT_EQ(m->_titleTextFontHeight, 30.0f);
    EXPECT_EQ(m->_titleTextStyle.alignment, Platform::TextAnchor::UpperLeft);
    EXPECT_TRUE(m->GetSceneObject()->IsKeptAcrossScenes());
    Platform::Files::DeleteDirectory(dir, true);
}

// The keyboard and gyro checks report their state but open nothing.
TEST_F(DebugMenuManagerTest, DormantLaunchInputsAndHideMenu) {
    InputFeed::KeyDown(Platform::KeyCode::F12);
    RT().Step(0.1);
    EXPECT_TRUE(manager->IsMenuLaunchInputHeld_Keyboard());
    EXPECT_FALSE(manager->_pIsShowing());  // only the touch gesture opens the menu

    struct Gyro {
        bool enabled;
        float z;
        bool held;
    };
    // The gyro check needs the sensor enabled and a z above a limit: 0.9 passes, 0.8 does not, and
    // 0.9 with the sensor off does not either.
    for (const Gyro g : {Gyro{true, 0.9f, true}, Gyro{true, 0.8f, false}, Gyro{false, 0.9f, false}}) {
        Platform::Input::SetGyroEnabled(g.enabled);
        InputFeed::SetGravity({0, 0, g.z});
        RT().Step(0.1);
        EXPECT_EQ(manager->IsMenuLaunchInputHeld_AppleTV(), g.held) << g.z;
    }

    auto page = std::make_shared<VeltoDebugMenu>("SHOWN", false);
    manager->NavigateTo(page);
    // With false the call leaves the page showing; only true hides it.
    manager->HideMenu(page, false);
    EXPECT_TRUE(page->_pIsShowing());
    manager->HideMenu(page, true);
    EXPECT_FALSE(page->_pIsShowing());
    EXPECT_FALSE(manager->IsDpadUIButtonPressed(page->_debugMenuButtons[0].get()));
}

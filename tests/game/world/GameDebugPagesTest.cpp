// The game's pages in the debug menu, pressed through the headless GUI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debugmenu/DebugMenuTestSupport.h"
#include "diagnostics/DebugFPSDisplay.h"
#include "game/GameWorld.h"
#include "game/world/CurrencyManager.h"
#include "game/world/ResourceManager.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/LogCapture.h"

using Platform::SceneObject;
using Testing::RT;
using Strings = std::vector<std::string>;

namespace {

// Presses the game's debug menu pages through a headless GUI and checks what the buttons change in
// the game. SetUp prepares the menu first, then creates a world that registers the pages, and
// hands the world's manager to GameManager's static instance. A test opens the menu, presses a
// page by name and then its buttons, and goes back with "..." before it picks another page. Gains
// need time to arrive, so those tests step frames before they read the counts.
class GameDebugPages : public Testing::DebugMenuTest {
protected:
    void SetUp() override {
        DebugMenuTest::SetUp();
        world = std::make_unique<Testing::GameWorld>();  // its creation registers the pages
        GameManager::_instance.Reset(world->gm);
    }
    // The page's buttons after its back button.
    Strings PageButtons() const {
        // Buttons() lists the back button first. The empty check matters because erasing begin()
        // of an empty vector is undefined.
        Strings all = Buttons();
        if (!all.empty()) all.erase(all.begin());
        return all;
    }

    // Held by pointer so that it can be built inside SetUp, after the base fixture, and not
    // together with the fixture object.
    std::unique_ptr<Testing::GameWorld> world;
};

TEST_F(GameDebugPages, ThePagesAndTheirButtonsInOrderRegisteredOncePerRun) {
    Open();
    EXPECT_EQ(PageButtons(), (Strings{"Coins", "Helpers", "Resources", "ADS", "Colors", "Joystick", "FPS"}));
    struct Page {
        const char* name;
        Strings buttons;
    };
    const Page pages[] = {
        {"Coins", {"Add 50"}},
        {"Helpers", {"Add Helper"}},
        {"Resources", {"Add 50 Wood", "Add 50 Rope", "Add 50 Metal"}},
        {"ADS", {"Disable IS", "Enable IS"}},
        {"Colors", {"Player", "Zombie", "Helper"}},
        {"Joystick", {"Hide Joystick"}},
        {"FPS", {"Toggle FPS"}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        Press(p.name);
        EXPECT_EQ(Title(), p.name);
        EXPECT_EQ(PageButtons(), p.buttons);
        // Returns to the root list; the next page name can be pressed only from there.
        Press("...");
    }
    // A second game manager in the run adds nothing.
    manager->ExitAllMenus();
    Testing::GameWorld again;
    RT().Step(0.1);
    // Seven is the number of pages in the table above, so the second world registered no
    // duplicates.
    EXPECT_EQ(VeltoDebugMenuManager::_rootMenus().size(), 7u);
}

TEST_F(GameDebugPages, AddFiftyCreditsFiftySingleCoinsAndTheResourcesFifty) {
    std::vector<int> gains;
    CurrencyManager::_OnCoinValueChanged += [&](int delta) { gains.push_back(delta); };
    // The coin check is relative to this value, so it does not depend on what the world starts
    // with.
    const int before = CurrencyManager::_pCoins();
    Open();
    Press("Coins");
    Press("Add 50");
    // Sixty steps of 0.1 give 6 seconds, time enough for the fifty separate gains to be credited.
    RT().StepFrames(60, 0.1);
    EXPECT_EQ(CurrencyManager::_pCoins(), before + 50);
    EXPECT_EQ(gains, std::vector<int>(50, 1));
    Press("...");
    Press("Resources");
    Press("Add 50 Wood");
    Press("Add 50 Metal");
    Press("Add 50 Metal");
    RT().StepFrames(60, 0.1);
    const auto& counts = ResourceManager::_pResources();
    ASSERT_NE(counts.Find(GlobalDefines::EResourceType::WOOD), nullptr);
    EXPECT_EQ(*counts.Find(GlobalDefines::EResourceType::WOOD), 50);
    EXPECT_EQ(*counts.Find(GlobalDefines::EResourceType::METAL), 100);
    // One press gave 50 wood and two gave 100 metal. The rope button was not pressed, so there is
    // no rope entry at all, and Find returns null instead of a zero count.
    EXPECT_EQ(counts.Find(GlobalDefines::EResourceType::ROPE), nullptr);
}

TEST_F(GameDebugPages, ToggleFpsTwiceRestoresTheSettingAndTheDisplayFollowsIt) {
    // The display sits below the manager's object, where the toggle finds it without a reference
    // being set.
    SceneObject* fps = Testing::Child(world->gm->GetSceneObject(), "DebugFPSDisplay");
    fps->AddComponent<DebugFPSDisplay>();
    SaveData::Data& data = *GameManager::_pSaveData()->_data;
    const bool was = data._showFPS;
    // Puts the object in step with the setting first, so that both can be compared with was after
    // each press.
    fps->SetActive(was);
    Testing::LogCapture cap;
    Open();
    Press("FPS");
    Press("Toggle FPS");
    EXPECT_EQ(data._showFPS, !was);
    EXPECT_EQ(fps->ActiveSelf(), !was);
    EXPECT_EQ(GameManager::_debugFPSObj.Get(), fps);
    // One of the two presses meets an inactive display, whichever value was has, so the toggle has
    // to reach the object in that state too.
    Press("Toggle FPS");
    EXPECT_EQ(data._showFPS, was);
    EXPECT_EQ(fps->ActiveSelf(), was);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Info, "ToggleFPSDisplay"));
}

TEST_F(GameDebugPages, TheJoystickLabelFollowsItsVisuals) {
    SceneObject* o = SceneObject::Create("Joystick");
    o->AddComponent<Platform::RectTransform>()->SetSize({200, 200});
    Platform::Image* base = o->AddComponent<Platform::Image>();
    auto* stick = o->AddComponent<Platform::Joystick>();
    RT().Step(0.1);
    Open();
    Press("Joystick");
    EXPECT_EQ(PageButtons(), Strings{"Hide Joystick"});
    Press("Hide Joystick");
    // The label names what the next press will do, so it must change to "Show Joystick" while the
    // page stays open.
    EXPECT_TRUE(stick->HideVisuals());
    EXPECT_FALSE(base->Enabled());
    EXPECT_EQ(PageButtons(), Strings{"Show Joystick"});
    Press("Show Joystick");
    EXPECT_FALSE(stick->HideVisuals());
    EXPECT_TRUE(base->Enabled());
    EXPECT_EQ(PageButtons(), Strings{"Hide Joystick"});
}

TEST_F(GameDebugPages, OutsideADevelopmentRunTheMenuDoesNotOpen) {
    // Switched off after SetUp has registered the pages, which is why "Coins" is still known at
    // the end although it cannot be pressed.
    Platform::Development::SetDevelopmentBuild(false);
    Open();
    EXPECT_FALSE(manager->_pIsShowing());
    EXPECT_FALSE(Gui().Press("Coins"));
    EXPECT_TRUE(VeltoDebugMenuManager::HasRootDebugMenu("Coins"));
}

}  // namespace

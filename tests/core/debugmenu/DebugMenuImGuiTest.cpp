#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/debugmenu/DebugMenuTestSupport.h"
#include "platform/gui/Gui.h"
#include "platform/gui/HeadlessGui.h"
#include "platform/gui/ImGuiGui.h"

using Testing::RT;

namespace {

// The same presses through the recorder and through the ImGui back end, played by its pointer,
// must walk the menu the same way.
class DebugMenuImGuiTest : public Testing::DebugMenuTest {
protected:
    struct After {
        std::string title;
        int presses;
        bool operator==(const After&) const = default;
    };

    void Build() {
        root = std::make_shared<VeltoDebugMenu>("ROOT", false);
        root->AddButton(std::make_shared<VeltoDebugMenuButton>(
            *root, std::function<std::string()>([this] { return "pressed " + std::to_string(presses); }),
            [this] { ++presses; }));
        sub = std::make_shared<VeltoDebugMenu>("SUB", false);
        root->AddButton(std::make_shared<VeltoDebugMenuButton>(*root, sub));
        VeltoDebugMenuManager::RegisterRootDebugMenu(root);
    }

    // Pointer over the one button the text means, down for a pass, up for the next (the press),
    // then a pass to draw what it led to.
    void PressWithPointer(Platform::ImGuiGui& gui, const std::string& text) {
        Platform::GuiPass pass;
        pass.controls = gui.LastControls();
        const auto candidates = pass.PressCandidates(text);
        ASSERT_EQ(candidates.size(), 1u) << text;
        const Platform::Vector2 at = candidates.front()->rect.Center();
        gui.SetPointer(at, false);
        RT().Step(0.1);
        gui.SetPointer(at, true);
        RT().Step(0.1);
        gui.SetPointer(at, false);
        RT().Step(0.1);
        RT().Step(0.1);
    }

    std::shared_ptr<VeltoDebugMenu> root, sub;
    int presses = 0;
};

const char* const kPresses[] = {"ROOT", "pressed 0", "pressed 1", "SUB", "...", "...", "..."};
const std::vector<std::pair<std::string, int>> kExpected = {
    {"ROOT", 0}, {"ROOT", 1}, {"ROOT", 2}, {"SUB", 2}, {"ROOT", 2}, {"MAIN DEBUG MENU", 2}, {"<closed>", 2}};

TEST_F(DebugMenuImGuiTest, PressesWalkTheMenuAsThroughTheRecorder) {
    Build();
    Open();
    std::vector<std::pair<std::string, int>> recorded;
    for (const char* text : kPresses) {
        Press(text);
        recorded.emplace_back(Title(), presses);
    }
    EXPECT_EQ(recorded, kExpected);

    presses = 0;
    auto owned = std::make_unique<Platform::ImGuiGui>();
    Platform::ImGuiGui& gui = *owned;
    Platform::Gui::SetImplementation(std::move(owned));
    EXPECT_EQ(Platform::HeadlessGui::Current(), nullptr);
    Open();
    ASSERT_EQ(Title(), "MAIN DEBUG MENU");
    std::vector<std::pair<std::string, int>> played;
    for (const char* text : kPresses) {
        PressWithPointer(gui, text);
        played.emplace_back(Title(), presses);
    }
    EXPECT_EQ(played, kExpected);
    // With the menu closed the pointer is over no control (ImGui holds a hover for one pass).
    RT().Step(0.1);
    EXPECT_FALSE(gui.PointerOverControl());
    EXPECT_NE(gui.DrawData(), nullptr);
}

}  // namespace

#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/gui/Development.h"
#include "platform/gui/HeadlessGui.h"
#include "platform/input/Input.h"
#include "support/TestRuntime.h"

namespace Testing {

// A development run with a started manager on a 1000 x 1536 screen.
class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Development::SetDevelopmentBuild(true);
        Platform::Screen::SetResolution(1000, 1536);
        manager = Platform::SceneObject::Create("DebugMenu")->AddComponent<VeltoDebugMenuManager>();
        RT().Step(0.1);
    }

    Platform::HeadlessGui& Gui() { return *Platform::HeadlessGui::Current(); }
    const VeltoDebugMenu* Top() const {
        return manager->_navigationStack.empty() ? nullptr : manager->_navigationStack.back().get();
    }
    std::string Title() const { return Top() ? Top()->_debugMenuName : std::string("<closed>"); }

    // Three fingers for one frame, then lifted.
    void Open() {
        for (int f = 0; f < 3; ++f) Platform::InputFeed::TouchDown(f, {100.0f * f, 100.0f});
        RT().Step(0.1);
        Platform::InputFeed::ReleaseAllTouches();
        RT().Step(0.1);
        RT().Step(0.1);
    }
    // Presses the drawn button and lets the next pass draw what the press led to.
    void Press(const std::string& text) {
        ASSERT_TRUE(Gui().Press(text)) << text;
        RT().Step(0.1);
        RT().Step(0.1);
    }
    // The texts of the top page's buttons, in order, as its last showing or press left them.
    std::vector<std::string> Buttons() const {
        std::vector<std::string> out;
        if (Top())
            for (const auto& b : Top()->_debugMenuButtons) out.push_back(b->_buttonText);
        return out;
    }
    // The labels drawn in the button area by the last pass.
    std::vector<std::string> DrawnButtonLabels() {
        std::vector<std::string> out;
        const Platform::Rect area = manager->_menuButtonArea;
        for (const auto* c : Gui().LastPass().Find(Platform::GuiControlKind::Label))
            if (c->clip.y >= area.y && c->clip.YMax() <= area.YMax() && c->clip.XMax() <= area.XMax())
                out.push_back(c->text);
        return out;
    }

    VeltoDebugMenuManager* manager = nullptr;
};

}  // namespace Testing

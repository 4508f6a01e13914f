/*
 * Measures the frame rate once per late frame and shows it in the chosen way. OnCreate must run
 * first, as it builds the tracker and the GUI skin that the other callbacks test for. OnLateFrame
 * updates the tracker and writes to a text object, while OnGui only reads the tracker and draws a
 * label in immediate mode. Both get their text from _pCurrentFpsString.
 */
#include "diagnostics/DebugFPSDisplay.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/device/Device.h"
#include "platform/gui/Gui.h"
#include "platform/math/Rect.h"

PLATFORM_REGISTER_ENUM(DebugFPSDisplay::EDisplayType, NULL_, IMMEDIATE_GUI, UITEXT, TEXT_3D, TEXT_UI);

// OnGui indexes this by the numeric anchor value, so the order matters: rows from top to bottom,
// each from left to right.
const std::array<Platform::Vector2, 9> DebugFPSDisplay::_sGuiTextPosNorm = {{
    {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f},
    {0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f},
    {0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f},
}};

std::string DebugFPSDisplay::_pCurrentFpsString() const {
    // Before OnCreate there is no tracker and the reading is 0. With one decimal, 59.94 is shown
    // as 59.9.
    const float fps = _frameRateTracker ? _frameRateTracker->_pCurrentFps() : 0.0f;
    // A negative count of decimals would make the format throw.
    return fmt::format("{:.{}f}", fps, std::max(0, _decimalPlaces));
}

void DebugFPSDisplay::OnCreate() {
    Component::OnCreate();
    // The period is read once here, so a later change to the field does not reach the tracker.
    _frameRateTracker = std::make_unique<VeltoEngine::FrameRateTracker>(_measurePeriod);
    _frameRateTracker->Reset();
    _guiSkin = std::make_shared<Platform::GuiSkin>();
    Platform::GuiStyle& label = _guiSkin->label();
    // Size, alignment and colour are copied into the style here only, so they must be set before
    // creation.
    label.fontSize = _guiFontSize;
    label.alignment = _guiTextPos;
    label.textColor = _guiTextColour;
    Platform::Gui::Attach();
}

void DebugFPSDisplay::OnLateFrame() {
    Component::OnLateFrame();
    if (!_frameRateTracker) return;
    // Runs in every display mode, because the immediate-mode label needs fresh readings too.
    _frameRateTracker->Update();
    Platform::Text* target = nullptr;
    switch (_displayType) {
        case EDisplayType::UITEXT: target = _quorinUIText.Get(); break;
        case EDisplayType::TEXT_3D: target = _richText3D.Get(); break;
        case EDisplayType::TEXT_UI: target = _richTextUi.Get(); break;
        default: break;
    }
    // Stays null for the modes without a text object and for a reference that is not set, and then
    // nothing is written.
    if (target != nullptr) target->SetText(_pCurrentFpsString());
}

void DebugFPSDisplay::OnGui() {
    Component::OnGui();
    if (_displayType != EDisplayType::IMMEDIATE_GUI || !_guiSkin) return;
    const std::shared_ptr<Platform::GuiSkin> previous = Platform::Gui::Skin();
    Platform::Gui::SetSkin(_guiSkin);
    const auto index = static_cast<std::size_t>(_guiTextPos);
    const Platform::Vector2 anchor = index < _sGuiTextPosNorm.size() ? _sGuiTextPosNorm[index] : Platform::Vector2();
    // Adds the adjustment as a fraction before scaling to pixels. Anchor 0.5 plus 0.1 on a screen
    // 1000 wide gives x = 600.
    const float x = (anchor.x + _guiTextPosAdjustNorm.x) * static_cast<float>(Platform::Screen::Width());
    const float y = (anchor.y + _guiTextPosAdjustNorm.y) * static_cast<float>(Platform::Screen::Height());
    // A zero-size rectangle: the label's alignment puts the text on its side of the point.
    Platform::Gui::Label(Platform::Rect(x, y, 0.0f, 0.0f), _pCurrentFpsString());
    // The skin is global to the GUI, so the previous one is put back or later labels would be
    // drawn in this style.
    Platform::Gui::SetSkin(previous);
}

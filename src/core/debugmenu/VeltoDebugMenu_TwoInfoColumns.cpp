/*
 * Draws two independently scrolling texts in the manager's information area. OnPreShow splits the
 * area, RefreshText fetches both texts and measures them against those halves, and DrawInfoText
 * paints the result, so the split has to come before the measuring. The left text is the base
 * page's own; the right one is kept here.
 */
#include "core/debugmenu/VeltoDebugMenu_TwoInfoColumns.h"

#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/gui/Gui.h"

VeltoDebugMenu_TwoInfoColumns::VeltoDebugMenu_TwoInfoColumns(std::string menuName)
    : VeltoDebugMenu(std::move(menuName), false) {}

void VeltoDebugMenu_TwoInfoColumns::AddInfoTextFunction(std::function<std::string()> textAreaFunction,
                                                        std::function<std::string()> secondTextAreaFunction,
                                                        bool addTextRefreshButton) {
    // Stored before the base call, so the second function is in place should the base refresh at
    // once.
    _secondColoumTextFunction = std::move(secondTextAreaFunction);
    VeltoDebugMenu::AddInfoTextFunction(std::move(textAreaFunction), addTextRefreshButton);
}

void VeltoDebugMenu_TwoInfoColumns::OnPreShow() {
    VeltoDebugMenu::OnPreShow();
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    if (!m) return;
    _leftSide = m->_infoTextDisplayArea;
    // An area at x 10, 800 wide, gives a left half from 10 to 410 and a right half from 410 to
    // 810.
    _leftSide.width *= 0.5f;
    _rightSide = _leftSide;
    _rightSide.x += _leftSide.width;
}

void VeltoDebugMenu_TwoInfoColumns::RefreshText() {
    if (_secondColoumTextFunction) {
        _secondColumnDebugInfo = _secondColoumTextFunction();
        _hasDefinedSecondColoumn = true;
    }
    VeltoDebugMenu::RefreshText();
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    if (!m) return;
    auto fit = [&](const Platform::Rect& side, const std::string& text) {
        // Leaves room for the scroll bar and a small margin, and the height is computed for that
        // same width so wrapped lines fit. A 400 wide side with a 15 wide bar leaves 380.
        const float width = side.width - (m->_pScrollBarWidth() + 5.0f);
        return Platform::Rect(0.0f, 0.0f, width, m->_infoTextStyle.CalcHeight(text, width));
    };
    _leftTextContentRect = fit(_leftSide, _debugText);
    _rightTextContentRect = fit(_rightSide, _secondColumnDebugInfo);
}

void VeltoDebugMenu_TwoInfoColumns::DrawInfoText() {
    if (!_hasTextDefined) return;
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    if (!m) return;
    _leftScrollPosition = Platform::Gui::BeginScrollView(_leftSide, _leftScrollPosition, _leftTextContentRect);
    Platform::Gui::Label(_leftTextContentRect, _debugText, &m->_infoTextStyle);
    Platform::Gui::EndScrollView();
    // Without a second function the right half stays blank.
    if (_hasDefinedSecondColoumn) {
        _rightScrollPosition = Platform::Gui::BeginScrollView(_rightSide, _rightScrollPosition, _rightTextContentRect);
        Platform::Gui::Label(_rightTextContentRect, _secondColumnDebugInfo, &m->_infoTextStyle);
        Platform::Gui::EndScrollView();
    }
}

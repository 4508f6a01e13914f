/*
 * Builds the buttons of debug pages and runs them inside an immediate-mode GUI pass. A button
 * holds a weak link to its page, plus either an action or a target page. Its text is cached:
 * RefreshButtonText recomputes it on OnShow and after a press, not at each draw. Drawing needs
 * both the page and a live manager, which supplies the cell and the text style.
 */
#include "core/debugmenu/VeltoDebugMenuButton.h"

#include <typeinfo>

#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/Object.h"
#include "platform/gui/Gui.h"

VeltoDebugMenuButton::VeltoDebugMenuButton(VeltoDebugMenu& parentMenu, std::string buttonText,
                                           std::function<void()> onPress)
    : _parentMenu(parentMenu._pWeak()),
      _buttonId(parentMenu.GenerateButtonId()),
      _buttonText(std::move(buttonText)),
      _onPress(std::move(onPress)) {}

VeltoDebugMenuButton::VeltoDebugMenuButton(VeltoDebugMenu& parentMenu, std::function<std::string()> getButtonText,
                                           std::function<void()> onPress)
    : _parentMenu(parentMenu._pWeak()),
      _buttonId(parentMenu.GenerateButtonId()),
      _getButtonText(std::move(getButtonText)),
      _onPress(std::move(onPress)) {}

// The target's name is copied, so a later rename does not reach this button. _buttonText is
// declared before _navigateToOnPress, so the name is read before the pointer is moved. A null
// target gives an empty text and a press that opens nothing.
VeltoDebugMenuButton::VeltoDebugMenuButton(VeltoDebugMenu& parentMenu, std::shared_ptr<VeltoDebugMenu> navigateToOnPress)
    : _parentMenu(parentMenu._pWeak()),
      _buttonId(parentMenu.GenerateButtonId()),
      _buttonText(navigateToOnPress ? navigateToOnPress->_debugMenuName : std::string()),
      _navigateToOnPress(std::move(navigateToOnPress)) {}

std::string VeltoDebugMenuButton::ToString() const {
    return _buttonId + " [" + Platform::DemangledTypeName(typeid(*this), false) + "]";
}

void VeltoDebugMenuButton::RefreshButtonText() {
    // A button with fixed text has no text function and keeps what it was built with.
    if (_getButtonText) _buttonText = _getButtonText();
}

void VeltoDebugMenuButton::OnGui(int buttonIndex) {
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    VeltoDebugMenu* page = _parentMenu.Get();
    if (!m || !page) return;
    const Platform::Rect cell = m->GetButtonPosition(buttonIndex, page);
    page->OnRenderDpadUIButton(this, cell);
    // Drawn without text because the label is painted over it below, after the action, so a press
    // shows its new text in the same pass.
    if (Platform::Gui::Button(cell, "")) {
        if (_onPress) {
            _onPress();
        } else if (_navigateToOnPress) {
            // The press may have replaced the manager; ask again.
            if (VeltoDebugMenuManager* live = VeltoDebugMenuManager::_pInstance()) live->NavigateTo(_navigateToOnPress);
        }
        RefreshButtonText();
    }
    // The action may have destroyed the manager; its style goes with it.
    if (VeltoDebugMenuManager* live = VeltoDebugMenuManager::_pInstance())
        Platform::Gui::Label(cell, _buttonText, &live->_buttonTextStyle);
}

// A parent id of "7" and a nested id of "left" give "7_left"; a null parent gives "_left".
VeltoDebugMenuButton::DpadUINestedButton::DpadUINestedButton(const std::shared_ptr<VeltoDebugMenuButton>& parentButton,
                                                             const std::string& nestedId)
    : _parentButton(parentButton), _buttonId((parentButton ? parentButton->_buttonId : std::string()) + "_" + nestedId) {}

VeltoDebugMenu* VeltoDebugMenuButton::DpadUINestedButton::_pMenu() const {
    std::shared_ptr<VeltoDebugMenuButton> parent = _parentButton.lock();
    return parent ? parent->_pMenu() : nullptr;
}

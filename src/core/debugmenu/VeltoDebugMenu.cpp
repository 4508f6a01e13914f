/*
 * Runs one page of the debug menu: its button list, its information text and its drawing. Show
 * resets the scroll positions, computes the text and the layout rectangles and notifies the
 * buttons; OnGui then draws from those stored results. Areas, styles and cell positions come from
 * the manager, so measuring and drawing are skipped while there is no manager instance. Callbacks
 * may change the page while it works, so the loops that call into buttons go over a copy of the
 * list.
 */
#include "core/debugmenu/VeltoDebugMenu.h"

#include <algorithm>

#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/gui/Gui.h"

VeltoDebugMenu::VeltoDebugMenu(std::string menuName, bool continuouslyRefreshInfoText)
    : _debugMenuName(std::move(menuName)),
      _life(std::make_shared<WeakRef::Life>()),
      _continuouslyRefreshInfoText(continuouslyRefreshInfoText) {
    // Set before AddBackButton, which hands out a handle to this record; until then the handle
    // would read as none.
    _life->menu = this;
    AddBackButton();
}

// Handles share the record and can outlive the page, so clearing the pointer makes them read as
// none instead of leaving a dangling address.
VeltoDebugMenu::~VeltoDebugMenu() { _life->menu = nullptr; }

void VeltoDebugMenu::AddBackButton() {
    WeakRef self = _pWeak();
    AddButton(std::make_shared<VeltoDebugMenuButton>(
        *this,
        std::function<std::string()>([self] {
            // The text is looked up when the function runs, since the override can be set only
            // after the constructor has added this button.
            VeltoDebugMenu* page = self.Get();
            return page ? page->_pBackButtonText() : std::string("...");
        }),
        [] { VeltoDebugMenuManager::NavigateBack(); }));
}

std::string VeltoDebugMenu::_pBackButtonText() const {
    return _overrideBackButtonText.empty() ? std::string("...") : _overrideBackButtonText;
}

std::string VeltoDebugMenu::GenerateButtonId() {
    return _debugMenuName + "_Button_" + std::to_string(_buttonIdGenerator._pNew());
}

void VeltoDebugMenu::AddButton(const std::shared_ptr<VeltoDebugMenuButton>& newButton) {
    if (!newButton) return;
    // Identity is the pointer, so adding the same button twice has no effect, while two separate
    // buttons with equal labels both stay.
    if (std::find(_debugMenuButtons.begin(), _debugMenuButtons.end(), newButton) != _debugMenuButtons.end()) return;
    _debugMenuButtons.push_back(newButton);
    RecalculateButtonRect();
    // Show notifies only the buttons in its copy of the list; one added after that copy was made
    // gets its OnShow here.
    if (_isShowing) newButton->OnShow();
}

// The raw pointer is taken before anything is erased. RemoveAllButtons passes a reference to the
// list's own last element, which the erase destroys.
void VeltoDebugMenu::RemoveButton(const std::shared_ptr<VeltoDebugMenuButton>& button) { RemoveButton(button.get()); }

void VeltoDebugMenu::RemoveButton(const VeltoDebugMenuButton* button) {
    auto it = std::find_if(_debugMenuButtons.begin(), _debugMenuButtons.end(),
                           [button](const auto& b) { return b.get() == button; });
    if (it == _debugMenuButtons.end()) return;
    _debugMenuButtons.erase(it);
    RecalculateButtonRect();
}

void VeltoDebugMenu::RemoveAllButtons() {
    while (!_debugMenuButtons.empty()) RemoveButton(_debugMenuButtons.back());
    // The loop removed the old back button too, so a new one takes index 0.
    AddBackButton();
}

std::shared_ptr<VeltoDebugMenuButton> VeltoDebugMenu::FindButtonByNavigateTo(const VeltoDebugMenu* navigateToMenu) const {
    // The first match in list order wins; a null argument finds the first button that has no
    // target page.
    for (const auto& b : _debugMenuButtons)
        if (b->_navigateToOnPress.get() == navigateToMenu) return b;
    return nullptr;
}

void VeltoDebugMenu::AddInfoTextFunction(std::function<std::string()> textAreaFunction, bool addTextRefreshButton) {
    // The function is only stored, replacing any earlier one. Its text appears at the next
    // RefreshText, for example from Show.
    _refreshTextAreaFunction = std::move(textAreaFunction);
    if (addTextRefreshButton) {
        WeakRef self = _pWeak();
        AddButton(std::make_shared<VeltoDebugMenuButton>(*this, std::string("Refresh Info"), [self] {
            if (VeltoDebugMenu* page = self.Get()) page->RefreshText();
        }));
    }
}

void VeltoDebugMenu::AddInfoAreaFunction(DDrawInfoAreaGUI drawInfoAreaGUI) { _drawInfoAreaGUI = std::move(drawInfoAreaGUI); }

std::optional<std::string> VeltoDebugMenu::_pInfoText() {
    if (!_refreshTextAreaFunction) return std::nullopt;
    return _refreshTextAreaFunction();
}

void VeltoDebugMenu::_pInfoText(const std::string& value) {
    // RefreshText takes its text from the stored function, so one that returns the given value
    // stands in for a single call. The earlier function then comes back, and its next refresh
    // replaces the text; if there was none, the text stays.
    std::function<std::string()> previous = std::move(_refreshTextAreaFunction);
    _refreshTextAreaFunction = [value] { return value; };
    RefreshText();
    _refreshTextAreaFunction = std::move(previous);
}

int VeltoDebugMenu::_pColumnCount() const {
    if (_isSingleColumn) return 1;
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    return m ? m->_pButtonColumnCountDefault() : 6;
}

int VeltoDebugMenu::_pRowCount() const {
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    return m ? m->_pButtonRowCountDefault() : 4;
}

void VeltoDebugMenu::Show(int menuDepth) {
    OnPreShow();
    // Set before the callbacks below run, because AddButton checks it to decide whether a new
    // button needs its OnShow at once. Buttons added in OnPreShow are still covered by the loop.
    _isShowing = true;
    RecalculateSizes();
    // A button's OnShow may change the list (a text function is arbitrary code).
    const ButtonList buttons = _debugMenuButtons;
    for (const auto& b : buttons) b->OnShow();
    // Stored after the buttons' OnShow, so _pDepth still gives the previous depth there; OnShown
    // and the event see the new one.
    _menuDepth = menuDepth;
    OnShown();
    _onShown.Raise(this);
}

void VeltoDebugMenu::Hide() {
    // The state is cleared first, so OnHidden and the event's listeners already see a page that is
    // not showing.
    _isShowing = false;
    _menuDepth = -1;
    OnHidden();
    _onHidden.Raise(this);
}

void VeltoDebugMenu::RecalculateSizes() {
    _infoScrollPosition = Platform::Vector2();
    _buttonScrollPosition = Platform::Vector2();
    RefreshText();
    RecalculateButtonRect();
}

void VeltoDebugMenu::RefreshText() {
    if (_refreshTextAreaFunction) {
        _debugText = _refreshTextAreaFunction();
        _hasTextDefined = true;
    }
    // The text is kept even without a manager; only measuring it needs one.
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    if (!m) return;
    _textContentRect = m->_infoTextDisplayArea;
    // Leaves room for the scroll bar: an area 400 wide with a bar of 15 gives a content width of
    // 380. Once a text is defined, its measured size replaces this.
    _textContentRect.width -= m->_pScrollBarWidth() + 5.0f;
    if (_hasTextDefined) {
        const Platform::Vector2 size = m->_infoTextStyle.CalcSize(_debugText);
        _textContentRect.width = size.x + 1.0f;
        _textContentRect.height = size.y;
    }
}

void VeltoDebugMenu::RecalculateButtonRect() {
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    if (!m) return;
    // An empty list, as RemoveAllButtons produces for a moment, gives 0 instead of -1; the bounds
    // then cover cell 0 alone.
    const int last = std::max(0, static_cast<int>(_debugMenuButtons.size()) - 1);
    Platform::Rect bounds = m->GetButtonPosition(0, this);
    for (int p = 1; p <= last; ++p) {
        const Platform::Rect cell = m->GetButtonPosition(p, this);
        // Grows the bounds to take in the cell: x from 0 to 100 joined with 110 to 210 gives 0 to
        // 210.
        bounds = Platform::Rect::MinMaxRect(std::min(bounds.XMin(), cell.XMin()), std::min(bounds.YMin(), cell.YMin()),
                                            std::max(bounds.XMax(), cell.XMax()), std::max(bounds.YMax(), cell.YMax()));
    }
    bounds.width -= m->_pScrollBarWidth() + 5.0f;
    _buttonRect = bounds;
}

void VeltoDebugMenu::OnRenderDpadUIButton(IDpadUIButton* button, const Platform::Rect& buttonRect) {
    (void)button;
    (void)buttonRect;
}

void VeltoDebugMenu::OnRemoveDpadUIButton(IDpadUIButton* button) { (void)button; }

VeltoEngine::DpadUI::IElement* VeltoDebugMenu::GetElement(int i) {
    (void)i;
    return nullptr;
}

bool VeltoDebugMenu::GetBlockingElementDepth(int& blockingElementDepth) {
    // The out parameter gets a defined value even though the result says there is no blocking
    // element.
    blockingElementDepth = -1;
    return false;
}

void VeltoDebugMenu::OnElementGainedFocus(VeltoEngine::DpadUI::IElement* element) { (void)element; }
void VeltoDebugMenu::OnElementLostFocus(VeltoEngine::DpadUI::IElement* element) { (void)element; }

void VeltoDebugMenu::OnGui() {
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    if (!m) return;
    Platform::Gui::Label(m->_menuTitleArea, _debugMenuName, &m->_titleTextStyle);
    DrawButtons();
    DrawInfoText();
    // Refreshing comes after drawing, so the new text and its size first appear on the next pass.
    if (_continuouslyRefreshInfoText) RefreshText();
}

void VeltoDebugMenu::DrawButtons() {
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    if (!m) return;
    _buttonScrollPosition = Platform::Gui::BeginScrollView(m->_menuButtonArea, _buttonScrollPosition, _buttonRect);
    Platform::Gui::SetEnabled(true);
    // A press may rebuild the list: draw the buttons as they were when drawing began.
    const ButtonList buttons = _debugMenuButtons;
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->OnGui(static_cast<int>(i));

    // The free cells are filled with disabled, half-transparent blanks. With 6 columns, 4 rows and
    // 10 buttons, cells 10 to 23 are drawn; a list that fills or exceeds the grid gets none.
    Platform::Gui::SetEnabled(false);
    const Platform::Color tint = Platform::Gui::GetColor();
    Platform::Gui::SetColor(Platform::Color(tint.r, tint.g, tint.b, 0.5f));
    const int cells = _pColumnCount() * _pRowCount();
    for (int p = static_cast<int>(buttons.size()); p < cells; ++p) Platform::Gui::Button(m->GetButtonPosition(p, this), "");
    // The GUI colour is shared state, so the saved tint is put back; otherwise whatever is drawn
    // next would be faded too.
    Platform::Gui::SetColor(tint);
    Platform::Gui::SetEnabled(true);
    Platform::Gui::EndScrollView();
}

void VeltoDebugMenu::DrawInfoText() {
    VeltoDebugMenuManager* m = VeltoDebugMenuManager::_pInstance();
    if (!m) return;
    Platform::GuiLayout::BeginArea(m->_infoTextDisplayArea);
    _infoScrollPosition = Platform::GuiLayout::BeginScrollView(_infoScrollPosition);
    // A text takes precedence over the drawing callback. Nothing in this class clears the flag, so
    // the callback draws only until the first text is set.
    if (_hasTextDefined) {
        Platform::GuiLayout::Label(_debugText, &m->_infoTextStyle, _textContentRect.width, _textContentRect.height);
    } else if (_drawInfoAreaGUI) {
        _drawInfoAreaGUI(_textContentRect, m->_infoTextStyle);
    }
    // The scroll view was opened inside the area, so it is closed first.
    Platform::GuiLayout::EndScrollView();
    Platform::GuiLayout::EndArea();
}

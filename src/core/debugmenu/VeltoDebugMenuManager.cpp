/*
 * Runs the debug menu from opening to closing: a held touch opens it, a stack records the path
 * through the pages, and the top page is drawn over a darkened screen. Root pages, page factories
 * and the link to the live manager sit in one static store, so pages can register before a manager
 * exists. On its first frame the live manager makes the main page and registers the built-in ones.
 * Each opening then fills the main page with buttons for the roots and pushes it. The menu counts
 * as open for as long as the stack holds a page.
 */
#include "core/debugmenu/VeltoDebugMenuManager.h"

#include <algorithm>
#include <cmath>

#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/device/Device.h"
#include "platform/gui/Development.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/reflection/Registry.h"

namespace {

// State that outlives a single manager, kept together so that one assignment can reset it all.
struct ManagerStatics {
    std::vector<VeltoDebugMenuManager::MenuPtr> rootMenus;
    Platform::Ref<VeltoDebugMenuManager> live;
    std::array<VeltoDebugMenuManager::PageFactory, static_cast<std::size_t>(VeltoDebugMenuManager::BuiltInPage::Count)>
        builtInPages;
    std::function<void(VeltoDebugMenu&)> mainMenuButtons;
};

ManagerStatics& Statics() {
    static ManagerStatics s;
    // The reset hook is added once, on first use. It assigns a fresh struct, which drops the
    // roots, the factories, the main page hook and the live link together.
    static const bool registered = Platform::ResetRegistry::Add([] { s = ManagerStatics{}; });
    (void)registered;
    return s;
}

}  // namespace

// The values the menu's authors set in the scene.
PLATFORM_REGISTER(VeltoDebugMenuManager, Platform::Component, f.Field("_virtualScreenHeight", &Self::_virtualScreenHeight);
                  f.Field("_titleArea", &Self::_titleArea); f.Field("_infoDisplayArea", &Self::_infoDisplayArea);
                  f.Field("_buttonArea", &Self::_buttonArea); f.Field("_buttonColoumns", &Self::_buttonColoumns);
                  f.Field("_buttonRows", &Self::_buttonRows); f.Field("_holdTimeToShowMenu", &Self::_holdTimeToShowMenu);
                  f.Field("_buttonSpacing", &Self::_buttonSpacing); f.Field("_scrollBarWidth", &Self::_scrollBarWidth);
                  f.Field("_titleTextStyle", &Self::_titleTextStyle); f.Field("_infoTextStyle", &Self::_infoTextStyle);
                  f.Field("_buttonTextStyle", &Self::_buttonTextStyle));

VeltoDebugMenu_MainMenu::VeltoDebugMenu_MainMenu(std::string menuName)
    : VeltoDebugMenu_TwoInfoColumns(std::move(menuName)) {
    AddInfoTextFunction([] { return std::string(); }, [] { return std::string(); }, false);
}

void VeltoDebugMenuManager::SetBuiltInPage(BuiltInPage slot, PageFactory makePage) {
    const auto i = static_cast<std::size_t>(slot);
    // The valid slots are 0 to 4; Count, or a number cast from outside the enum, ends here with an
    // error and changes nothing.
    if (i >= Statics().builtInPages.size()) {
        Platform::Log::Error(LOG_TAG + "SetBuiltInPage: no slot " + std::to_string(i));
        return;
    }
    // Replaces an earlier factory for the slot; an empty function clears it.
    Statics().builtInPages[i] = std::move(makePage);
}

void VeltoDebugMenuManager::SetMainMenuButtonsHook(std::function<void(VeltoDebugMenu& mainMenu)> addButtons) {
    Statics().mainMenuButtons = std::move(addButtons);
}

VeltoDebugMenuManager::VeltoDebugMenuManager() {
    // Initialised on its first frame, kept across scenes only when it wins, and replaceable.
    _isAutoInitialise = false;
    // OnCreate asks for this itself, once it knows that this manager has not lost to another.
    _dontDestroyOnLoad = false;
    _allowBeingDestroyed = true;
    _titleTextStyle.name = "DebugMenuTitle";
    _titleTextStyle.fontSize = 20;
    _titleTextStyle.alignment = Platform::TextAnchor::MiddleCenter;
    _infoTextStyle.name = "DebugMenuInfo";
    _infoTextStyle.fontSize = 14;
    _buttonTextStyle.name = "DebugMenuButton";
    _buttonTextStyle.fontSize = 16;
    _buttonTextStyle.alignment = Platform::TextAnchor::MiddleCenter;
    _buttonTextStyle.wordWrap = true;
    _debugMenuSkin = std::make_shared<Platform::GuiSkin>();
}

VeltoDebugMenuManager* VeltoDebugMenuManager::_pInstance() { return Statics().live.Get(); }

void VeltoDebugMenuManager::RegisterRootDebugMenu(const MenuPtr& newRootMenu) {
    if (!newRootMenu) return;
    auto& roots = Statics().rootMenus;
    // Pages are compared by pointer: the same page is listed once, while two pages that share a
    // name are both kept.
    if (std::find(roots.begin(), roots.end(), newRootMenu) == roots.end()) roots.push_back(newRootMenu);
}

void VeltoDebugMenuManager::UnregisterRootDebugMenu(const std::string& menuName) {
    auto& roots = Statics().rootMenus;
    // Takes out the first page of that name only; a second one with the same name stays
    // registered.
    auto it = std::find_if(roots.begin(), roots.end(), [&](const MenuPtr& m) { return m->_debugMenuName == menuName; });
    if (it != roots.end()) roots.erase(it);
}

void VeltoDebugMenuManager::UnregisterRootDebugMenu(const MenuPtr& rootMenu) {
    auto& roots = Statics().rootMenus;
    auto it = std::find(roots.begin(), roots.end(), rootMenu);
    if (it != roots.end()) roots.erase(it);
}

bool VeltoDebugMenuManager::HasRootDebugMenu(const std::string& menuName) {
    const auto& roots = Statics().rootMenus;
    return std::any_of(roots.begin(), roots.end(), [&](const MenuPtr& m) { return m->_debugMenuName == menuName; });
}

// This refers to the stored list itself, so registering or removing a root can invalidate a loop
// over it. Copy it first if the loop body may do either.
const std::vector<VeltoDebugMenuManager::MenuPtr>& VeltoDebugMenuManager::_rootMenus() { return Statics().rootMenus; }

void VeltoDebugMenuManager::NavigateBack() {
    if (VeltoDebugMenuManager* m = _pInstance()) m->NavigateToPrevious();
}

float VeltoDebugMenuManager::_pVirtualSizeScale() const {
    // With the default height of 768, a screen 1536 pixels high gives a scale of 2.
    return static_cast<float>(Platform::Screen::Height()) / _virtualScreenHeight;
}

// Rounded down to whole pixels: at a scale of 1.33 the default width of 20 becomes 26.
float VeltoDebugMenuManager::_pScrollBarWidth() const { return std::floor(_pVirtualSizeScale() * _scrollBarWidth); }

void VeltoDebugMenuManager::NavigateTo(const MenuPtr& newDebugMenu) {
    if (!newDebugMenu) return;
    // Pushed before it is shown, so that ShowMenu can find its depth. The page beneath stays on
    // the stack and gets no Hide call.
    _navigationStack.push_back(newDebugMenu);
    ShowMenu(newDebugMenu, false);
}

void VeltoDebugMenuManager::NavigateToPrevious() {
    if (_navigationStack.empty()) return;
    // Kept alive until its hide hooks are done, whoever else lets go of it.
    const MenuPtr top = _navigationStack.back();
    // Hidden while still on the stack, so code that runs in Hide still sees the menu as open. The
    // page beneath is shown again after the pop.
    top->Hide();
    _navigationStack.pop_back();
    if (!_navigationStack.empty()) ShowMenu(_navigationStack.back(), true);
}

void VeltoDebugMenuManager::ExitAllMenus() {
    while (!_navigationStack.empty()) NavigateToPrevious();
}

void VeltoDebugMenuManager::ShowMenu(const MenuPtr& menu, bool isNavigateBack) {
    (void)isNavigateBack;
    if (!menu) return;
    auto it = std::find(_navigationStack.begin(), _navigationStack.end(), menu);
    // The page is given its depth: 0 for the main page, 1 for a page opened from it, and -1 for
    // one that is not on the stack. If a page was pushed twice, its lower place counts.
    menu->Show(it == _navigationStack.end() ? -1 : static_cast<int>(it - _navigationStack.begin()));
}

void VeltoDebugMenuManager::HideMenu(const MenuPtr& menu, bool isNavigateBack) {
    // Does nothing on a forward move; only going back hides the page.
    if (menu && isNavigateBack) menu->Hide();
}

float VeltoDebugMenuManager::GetButtonWidth(const VeltoDebugMenu* menu) const {
    const int columns = menu ? menu->_pColumnCount() : _buttonColoumns;
    // There is one gap more than there are columns, as both edges get one. An area 1235 wide with
    // 6 columns and gaps of 5 gives (1235 - 35) / 6 = 200.
    return (_menuButtonArea.width - _buttonSpacing * static_cast<float>(columns + 1)) / static_cast<float>(columns);
}

float VeltoDebugMenuManager::GetButtonHeight(const VeltoDebugMenu* menu) const {
    (void)menu;
    // The row count is the manager's own whatever the page, so cells are equally high on all
    // pages. An area 425 high with 4 rows and gaps of 5 gives (425 - 25) / 4 = 100.
    return (_menuButtonArea.height - _buttonSpacing * static_cast<float>(_buttonRows + 1)) /
           static_cast<float>(_buttonRows);
}

Platform::Rect VeltoDebugMenuManager::GetButtonPosition(int position, const VeltoDebugMenu* menu) const {
    const int columns = std::max(1, menu ? menu->_pColumnCount() : _buttonColoumns);
    const float w = GetButtonWidth(menu), h = GetButtonHeight(menu);
    // Cells fill row by row from the left. With 6 columns, cells of 200 by 100 and gaps of 5,
    // position 8 is column 2 of row 1, so x = 5 + 205 * 2 = 415 and y = 5 + 105 = 110. Positions
    // past the last row simply continue downwards.
    const float x = _buttonSpacing + (w + _buttonSpacing) * static_cast<float>(position % columns);
    const float y = _buttonSpacing + (h + _buttonSpacing) * static_cast<float>(position / columns);
    return Platform::Rect(x, y, w, h);
}

Platform::Rect VeltoDebugMenuManager::DecimaltoScreenRect(const Platform::Rect& decimalRect) const {
    const auto sw = static_cast<float>(Platform::Screen::Width());
    const auto sh = static_cast<float>(Platform::Screen::Height());
    // The input is in fractions of the screen: on 1000 by 800, the area {0, 0.5, 1, 0.5} becomes
    // {0, 400, 1000, 400}.
    return Platform::Rect(decimalRect.x * sw, decimalRect.y * sh, decimalRect.width * sw, decimalRect.height * sh);
}

void VeltoDebugMenuManager::RecalculateMenuSizes() {
    // The areas and styles are worked out before the open pages recalculate, so a page that asks
    // for a cell size meanwhile gets the new one.
    _menuTitleArea = DecimaltoScreenRect(_titleArea);
    _menuInfoDisplayArea = DecimaltoScreenRect(_infoDisplayArea);
    _menuButtonArea = DecimaltoScreenRect(_buttonArea);
    // The padding is in plain pixels and does not follow the screen scale; it comes off both
    // sides, so an area 400 high leaves 390.
    _infoTextDisplayArea = Platform::Rect(_menuInfoDisplayArea.x + TEXT_AREA_PADDING, _menuInfoDisplayArea.y + TEXT_AREA_PADDING,
                                          _menuInfoDisplayArea.width - 2.0f * TEXT_AREA_PADDING,
                                          _menuInfoDisplayArea.height - 2.0f * TEXT_AREA_PADDING);

    const float s = _pVirtualSizeScale();
    auto scaled = [s](float editorSize) { return static_cast<int>(std::floor(s * editorSize)); };
    // Scaled from the size recorded at initialisation, not from the current one, so repeated
    // resizes do not add up: 20 becomes 30 at a scale of 1.5 and returns to 20 at 1. A negative
    // value means nothing has been recorded yet, and the style is left alone.
    if (_titleTextFontHeight >= 0.0f) _titleTextStyle.fontSize = scaled(_titleTextFontHeight);
    if (_infoTextFontHeight >= 0.0f) _infoTextStyle.fontSize = scaled(_infoTextFontHeight);
    if (_buttonTextFont >= 0.0f) _buttonTextStyle.fontSize = scaled(_buttonTextFont);

    const float w = _pScrollBarWidth();
    if (_debugMenuSkin) {
        // Vertical parts get a fixed width and horizontal ones a fixed height; a style the skin
        // does not have is passed over.
        for (const char* name : {"verticalscrollbar", "verticalscrollbarthumb", "verticalslider", "verticalsliderthumb"})
            if (Platform::GuiStyle* st = _debugMenuSkin->GetStyle(name)) st->fixedWidth = w;
        for (const char* name :
             {"horizontalscrollbar", "horizontalscrollbarthumb", "horizontalslider", "horizontalsliderthumb"})
            if (Platform::GuiStyle* st = _debugMenuSkin->GetStyle(name)) st->fixedHeight = w;
    }

    // The copy keeps the pages alive and the loop valid even if a page changes the stack while it
    // recalculates.
    const std::vector<MenuPtr> stack = _navigationStack;
    for (const MenuPtr& page : stack) page->RecalculateSizes();

    // OnFrame compares against these values, so storing them stops it from recalculating until the
    // screen changes again.
    _lastScreenWidth = static_cast<float>(Platform::Screen::Width());
    _lastScreenHeight = static_cast<float>(Platform::Screen::Height());
}

// Exactly three: a fourth finger ends the hold just as lifting one does.
bool VeltoDebugMenuManager::IsMenuLaunchInputHeld_TouchScreen() const { return Platform::Input::TouchCount() == 3; }

bool VeltoDebugMenuManager::IsMenuLaunchInputHeld_Keyboard() const {
    return Platform::Input::GetKey(Platform::KeyCode::F12);
}

bool VeltoDebugMenuManager::IsMenuLaunchInputHeld_AppleTV() const {
    return Platform::Input::GyroEnabled() && Platform::Input::GyroGravity().z > 0.866f;
}

void VeltoDebugMenuManager::OnRenderDpadUIButton(VeltoDebugMenu::IDpadUIButton* button, const Platform::Rect& buttonRect) {
    (void)button;
    (void)buttonRect;
}

void VeltoDebugMenuManager::OnDpadUIButtonsChanged(VeltoDebugMenu* menu) { (void)menu; }

bool VeltoDebugMenuManager::IsDpadUIButtonPressed(VeltoDebugMenu::IDpadUIButton* button) const {
    (void)button;
    return false;
}

void VeltoDebugMenuManager::OnShow() {
    if (!_mainMenu) return;
    // Each button copies the name its root has at that moment, so making them anew also brings in
    // renamed pages.
    _mainMenu->RemoveAllButtons();
    if (Statics().mainMenuButtons) Statics().mainMenuButtons(*_mainMenu);
    // A root registered by a button's text function while this runs shows next time.
    const std::vector<MenuPtr> roots = Statics().rootMenus;
    for (const MenuPtr& root : roots) _mainMenu->AddButton(std::make_shared<VeltoDebugMenuButton>(*_mainMenu, root));
    // Pushed last, so that the page is shown with its buttons already in place.
    NavigateTo(_mainMenu);
}

void VeltoDebugMenuManager::OnCreate() {
    VeltoMonoSingleton<VeltoDebugMenuManager>::OnCreate();
    // A manager that lost the conflict carries the flag by now. It must leave here, before it
    // takes the live link or attaches to GUI and input.
    if (_lostConflict) return;
    Statics().live.Reset(this);
    Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
    Platform::Gui::Attach();
    Platform::Input::Attach();
}

bool VeltoDebugMenuManager::OnResolveSingletonConflict(VeltoDebugMenuManager* newInstance) {
    Platform::Log::Error(LOG_TAG + "Singleton instance already exists", newInstance);
    // This runs on the manager that stays. The flag is set on the newcomer before it is destroyed,
    // so its own OnCreate can tell that it lost.
    newInstance->_lostConflict = true;
    Platform::Runtime::Get().Destroy(newInstance);
    return true;
}

void VeltoDebugMenuManager::OnFirstFrame() {
    VeltoMonoSingleton<VeltoDebugMenuManager>::OnFirstFrame();
    // OnInitialise sets _mainMenu, which therefore also marks the work as done. A manager that is
    // not the live one never gets this far.
    if (_pInstance() == this && !_mainMenu) Initialise();
}

void VeltoDebugMenuManager::OnInitialise() {
    _monoSpaceFont = Platform::Font::CreateDynamicFontFromOSFont(MONOSPACE_FONT_NAME, _infoTextStyle.EffectiveFontSize());
    _infoTextStyle.font = _monoSpaceFont;
    _mainMenu = std::make_shared<VeltoDebugMenu_MainMenu>("MAIN DEBUG MENU");
    RegisterBuiltInPages();
    // One pixel is enough, since OnGui stretches it over the whole screen.
    _blackPixel = std::make_unique<Platform::Texture2D>(1, 1, "DebugMenuBackdrop");
    _blackPixel->Fill(Platform::Color::Black());
    _blackPixel->Apply();
    // The sizes set in the scene must be recorded before RecalculateMenuSizes, which overwrites
    // the styles with scaled ones.
    _titleTextFontHeight = static_cast<float>(_titleTextStyle.EffectiveFontSize());
    _infoTextFontHeight = static_cast<float>(_infoTextStyle.EffectiveFontSize());
    _buttonTextFont = static_cast<float>(_buttonTextStyle.EffectiveFontSize());
    RecalculateMenuSizes();
}

void VeltoDebugMenuManager::RegisterBuiltInPages() {
    // Copied: a factory may set slots.
    const auto factories = Statics().builtInPages;
    for (const PageFactory& make : factories) {
        if (!make) continue;
        // A factory may return null, and then no page is registered for its slot.
        if (MenuPtr page = make()) RegisterRootDebugMenu(page);
    }
}

void VeltoDebugMenuManager::OnFrame() {
    VeltoMonoSingleton<VeltoDebugMenuManager>::OnFrame();
    if (!_mainMenu || !Platform::Development::IsDevelopmentBuild()) return;
    if (!_navigationStack.empty()) {
        // The screen size is checked only while a page is open; a change made while the menu was
        // closed is picked up on the next frame after opening.
        if (static_cast<float>(Platform::Screen::Height()) != _lastScreenHeight ||
            static_cast<float>(Platform::Screen::Width()) != _lastScreenWidth) {
            RecalculateMenuSizes();
        }
        // Kept at zero while the menu is open, so closing it calls for a full new hold.
        _menuTimer = 0.0f;
        return;
    }
    // Unscaled time keeps counting when the game's time scale is zero, so the menu can be opened
    // in a paused game.
    _menuTimer += Platform::Time::UnscaledDeltaTime();
    if (!IsMenuLaunchInputHeld_TouchScreen()) _menuTimer = 0.0f;
    // The test is strict: with a hold time of 0.5 and frames of 0.25 seconds, the third held frame
    // opens the menu. With a hold time of 0 the first held frame that took any time does.
    if (_menuTimer > _holdTimeToShowMenu) OnShow();
}

void VeltoDebugMenuManager::OnGui() {
    VeltoMonoSingleton<VeltoDebugMenuManager>::OnGui();
    if (_navigationStack.empty() || !Platform::Development::IsDevelopmentBuild()) return;
    // The top page as the pass began: a press may push or pop pages while it draws.
    const MenuPtr top = _navigationStack.back();

    const Platform::Color tint = Platform::Gui::GetColor();
    // Only the alpha changes for the backdrop, so the game stays faintly visible behind it; it
    // goes to 1 before the boxes and the page are drawn.
    Platform::Gui::SetColor(Platform::Color(tint.r, tint.g, tint.b, 0.75f));
    Platform::Gui::DrawTexture(Platform::Rect(0.0f, 0.0f, static_cast<float>(Platform::Screen::Width()),
                                              static_cast<float>(Platform::Screen::Height())),
                               _blackPixel.get());
    Platform::Gui::SetColor(Platform::Color(tint.r, tint.g, tint.b, 1.0f));

    // The skin in use is remembered and put back after the page is drawn, so the menu's scroll bar
    // sizes do not reach other GUI code.
    const std::shared_ptr<Platform::GuiSkin> skin = Platform::Gui::Skin();
    Platform::Gui::SetSkin(_debugMenuSkin);
    Platform::Gui::Box(_menuTitleArea);
    Platform::Gui::Box(_menuInfoDisplayArea);
    Platform::Gui::Box(_menuButtonArea);
    top->OnGui();
    Platform::Gui::SetSkin(skin);
}

void VeltoDebugMenuManager::OnDestroy() {
    // The check matters for a duplicate that lost: its destruction must not clear the link to the
    // manager that stayed.
    if (Statics().live.Get() == this) Statics().live.Reset();
    VeltoMonoSingleton<VeltoDebugMenuManager>::OnDestroy();
}

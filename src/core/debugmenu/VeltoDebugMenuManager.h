#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/seams/VeltoMonoSingleton.h"
#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenu_TwoInfoColumns.h"
#include "platform/Object.h"
#include "platform/graphics/Texture2D.h"
#include "platform/gui/GuiStyle.h"
#include "platform/math/Rect.h"

// The main page: rebuilt at every opening from the root pages.
class VeltoDebugMenu_MainMenu : public VeltoDebugMenu_TwoInfoColumns {
public:
    explicit VeltoDebugMenu_MainMenu(std::string menuName);
};

// Opens the debug menu on a three-finger hold, keeps the stack of open pages, lays the menu out
// and draws the top page. One is placed in the first scene; it survives scene changes. It opens
// and draws only in a development run.
class VeltoDebugMenuManager : public VeltoMonoSingleton<VeltoDebugMenuManager> {
public:
    inline static const std::string LOG_TAG = "[VeltoDebugMenuManager] ";
    inline static const std::string DEBUG_MENU_VERSION = "1.0";
    static constexpr float TEXT_AREA_PADDING = 5.0f;
    inline static const std::string DPADUI_BUTTON_NAME_DEFAULT = "Submit";
    inline static const std::string DPADUI_BUTTON_NAME = "Submit";
    inline static const std::string MONOSPACE_FONT_NAME = "Droid Sans Mono";

    using MenuPtr = std::shared_ptr<VeltoDebugMenu>;

    // The built-in root pages, in the order they are registered at start. Parts that stand above
    // the core library fill theirs from the program's start-up; an empty slot is skipped.
    enum class BuiltInPage { SystemInfo, BuildInfo, SceneHierarchy, SceneLoader, AssetReport, Count };
    using PageFactory = std::function<MenuPtr()>;
    static void SetBuiltInPage(BuiltInPage slot, PageFactory makePage);
    // Adds buttons to the main page at each opening, after its back button and before the roots.
    static void SetMainMenuButtonsHook(std::function<void(VeltoDebugMenu& mainMenu)> addButtons);
    // The core library's own slots: the scene hierarchy and the scene loader.
    static void InstallCorePages();

    VeltoDebugMenuManager();

    // The live manager, or none; never makes one.
    static VeltoDebugMenuManager* _pInstance();

    // Root pages, whether or not a manager exists.
    static void RegisterRootDebugMenu(const MenuPtr& newRootMenu);
    static void UnregisterRootDebugMenu(const std::string& menuName);
    static void UnregisterRootDebugMenu(const MenuPtr& rootMenu);
    static bool HasRootDebugMenu(const std::string& menuName);
    static const std::vector<MenuPtr>& _rootMenus();
    // Back one page on the live manager; nothing without one.
    static void NavigateBack();

    bool _pIsShowing() const { return !_navigationStack.empty(); }
    int _pButtonColumnCountDefault() const { return _buttonColoumns; }
    int _pButtonRowCountDefault() const { return _buttonRows; }
    float _pVirtualSizeScale() const;
    float _pScrollBarWidth() const;

    void NavigateTo(const MenuPtr& newDebugMenu);
    // Nothing on an empty stack.
    void NavigateToPrevious();
    void ExitAllMenus();
    void ShowMenu(const MenuPtr& menu, bool isNavigateBack);
    void HideMenu(const MenuPtr& menu, bool isNavigateBack);

    // The cell of a grid position in the page's button scroll view; with no page, the manager's
    // own column count applies.
    Platform::Rect GetButtonPosition(int position, const VeltoDebugMenu* menu) const;
    float GetButtonWidth(const VeltoDebugMenu* menu) const;
    float GetButtonHeight(const VeltoDebugMenu* menu) const;
    Platform::Rect DecimaltoScreenRect(const Platform::Rect& decimalRect) const;
    void RecalculateMenuSizes();

    bool IsMenuLaunchInputHeld_TouchScreen() const;
    bool IsMenuLaunchInputHeld_Keyboard() const;
    bool IsMenuLaunchInputHeld_AppleTV() const;

    void OnRenderDpadUIButton(VeltoDebugMenu::IDpadUIButton* button, const Platform::Rect& buttonRect);
    void OnDpadUIButtonsChanged(VeltoDebugMenu* menu);
    bool IsDpadUIButtonPressed(VeltoDebugMenu::IDpadUIButton* button) const;

    // Opens the menu on a freshly rebuilt main page.
    void OnShow();

    // Editor-set values.
    float _virtualScreenHeight = 768.0f;
    Platform::Rect _titleArea{0.0f, 0.0f, 1.0f, 0.06f};
    Platform::Rect _infoDisplayArea{0.0f, 0.06f, 1.0f, 0.44f};
    Platform::Rect _buttonArea{0.0f, 0.5f, 1.0f, 0.5f};
    int _buttonColoumns = 6;
    int _buttonRows = 4;
    float _holdTimeToShowMenu = 0.0f;
    float _buttonSpacing = 5.0f;
    float _scrollBarWidth = 20.0f;
    Platform::GuiStyle _titleTextStyle;
    Platform::GuiStyle _infoTextStyle;
    Platform::GuiStyle _buttonTextStyle;
    std::shared_ptr<Platform::Font> _monoSpaceFont;
    std::shared_ptr<Platform::GuiSkin> _debugMenuSkin;

    Platform::Rect _infoTextDisplayArea;
    Platform::Rect _menuTitleArea;
    Platform::Rect _menuInfoDisplayArea;
    Platform::Rect _menuButtonArea;
    float _menuTimer = 0.0f;
    std::shared_ptr<VeltoDebugMenu_MainMenu> _mainMenu;
    std::vector<MenuPtr> _navigationStack;
    std::unique_ptr<Platform::Texture2D> _blackPixel;
    float _titleTextFontHeight = -1.0f;
    float _infoTextFontHeight = -1.0f;
    float _buttonTextFont = -1.0f;
    float _lastScreenWidth = -1.0f;
    float _lastScreenHeight = -1.0f;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnGui() override;
    void OnDestroy() override;
    void OnInitialise() override;
    bool OnResolveSingletonConflict(VeltoDebugMenuManager* newInstance) override;

private:
    void Initialise_();
    void RegisterBuiltInPages();
    bool _lostConflict = false;
};

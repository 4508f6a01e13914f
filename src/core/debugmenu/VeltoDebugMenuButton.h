#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/debugmenu/VeltoDebugMenu.h"

// A button of a debug page: it runs an action, or opens another page, and shows a fixed or
// computed text. Building one takes an id from its page even when it is never added.
class VeltoDebugMenuButton : public VeltoDebugMenu::IDpadUIButton {
public:
    // Made for a button and reporting through it; nothing in the menu makes one.
    class DpadUINestedButton : public VeltoDebugMenu::IDpadUIButton {
    public:
        DpadUINestedButton(const std::shared_ptr<VeltoDebugMenuButton>& parentButton, const std::string& nestedId);

        VeltoDebugMenu* _pMenu() const override;
        std::string _pButtonId() const override { return _buttonId; }
        void SetRect(const Platform::Rect& rect) override { _rect = rect; }
        VeltoEngine::DpadUI::IScreen* _pScreen() const override { return _pMenu(); }
        Platform::Rect _pRect() const override { return _rect; }
        int _pDepth() const override { return 0; }
        bool _pIsVisible() const override { return true; }
        void RefreshRect() override {}
        void OnGainedFocus() override {}
        void OnLostFocus() override {}

        std::weak_ptr<VeltoDebugMenuButton> _parentButton;
        std::string _buttonId;
        Platform::Rect _rect;
    };

    VeltoDebugMenuButton(VeltoDebugMenu& parentMenu, std::string buttonText, std::function<void()> onPress);
    VeltoDebugMenuButton(VeltoDebugMenu& parentMenu, std::function<std::string()> getButtonText,
                         std::function<void()> onPress);
    VeltoDebugMenuButton(VeltoDebugMenu& parentMenu, std::shared_ptr<VeltoDebugMenu> navigateToOnPress);
    ~VeltoDebugMenuButton() override = default;

    // "<id> [<class>]".
    virtual std::string ToString() const;

    VeltoDebugMenu* _pMenu() const override { return _parentMenu.Get(); }
    std::string _pButtonId() const override { return _buttonId; }
    void SetRect(const Platform::Rect& rect) override { _buttonRect = rect; }

    VeltoEngine::DpadUI::IScreen* _pScreen() const override { return _parentMenu.Get(); }
    Platform::Rect _pRect() const override { return _buttonRect; }
    int _pDepth() const override { return 0; }
    bool _pIsVisible() const override { return true; }
    void RefreshRect() override {}
    void OnGainedFocus() override {}
    void OnLostFocus() override {}

    virtual void OnShow() { RefreshButtonText(); }
    // Draws the button in the cell of its index on its page; a press runs it.
    virtual void OnGui(int buttonIndex);

    void RefreshButtonText();

    VeltoDebugMenu::WeakRef _parentMenu;
    std::string _buttonId;
    std::string _buttonText;
    std::function<std::string()> _getButtonText;
    std::function<void()> _onPress;
    std::shared_ptr<VeltoDebugMenu> _navigateToOnPress;
    Platform::Rect _buttonRect;
};

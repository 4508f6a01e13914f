#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/seams/SimpleIntegerIdGenerator.h"
#include "core/dpad/DpadUI.h"
#include "platform/Event.h"
#include "platform/gui/GuiStyle.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

class VeltoDebugMenuButton;

// A page of the debug menu: a title, a scrollable grid of buttons (the first goes back) and a
// scrollable information area showing a text or drawn by a callback.
//
// Pages and buttons are held by shared pointers: a press runs inside the page's drawing loop and
// may rebuild the button list, so drawing goes over a copy of it. Whatever a page's own buttons
// do to the page they reach through a weak handle (`_pWeak`), never a strong capture.
class VeltoDebugMenu : public VeltoEngine::DpadUI::IScreen {
public:
    inline static const std::string NEW_LINE = "\n\r";
    inline static const std::string TAB = "\t";
    inline static const std::string DOUBLE_TAB = "\t\t";

    using DDrawInfoAreaGUI = std::function<void(const Platform::Rect& contentRect, Platform::GuiStyle& infoTextStyle)>;
    using ButtonList = std::vector<std::shared_ptr<VeltoDebugMenuButton>>;

    class IDpadUIButton : public VeltoEngine::DpadUI::IElement {
    public:
        virtual VeltoDebugMenu* _pMenu() const = 0;
        virtual std::string _pButtonId() const = 0;
        virtual void SetRect(const Platform::Rect& rect) = 0;
    };

    // A page reached without keeping it alive; reads as none once the page is gone.
    class WeakRef {
    public:
        WeakRef() = default;
        VeltoDebugMenu* Get() const { return life_ ? life_->menu : nullptr; }
        template <class T>
        T* As() const {
            return dynamic_cast<T*>(Get());
        }

    private:
        friend class VeltoDebugMenu;
        struct Life {
            VeltoDebugMenu* menu = nullptr;
        };
        explicit WeakRef(std::shared_ptr<Life> life) : life_(std::move(life)) {}
        std::shared_ptr<Life> life_;
    };

    VeltoDebugMenu(std::string menuName, bool continuouslyRefreshInfoText);
    ~VeltoDebugMenu() override;
    VeltoDebugMenu(const VeltoDebugMenu&) = delete;
    VeltoDebugMenu& operator=(const VeltoDebugMenu&) = delete;

    WeakRef _pWeak() const { return WeakRef(_life); }

    std::string _pBackButtonText() const;
    std::string GenerateButtonId();

    void AddButton(const std::shared_ptr<VeltoDebugMenuButton>& newButton);
    void RemoveButton(const std::shared_ptr<VeltoDebugMenuButton>& button);
    void RemoveButton(const VeltoDebugMenuButton* button);
    void RemoveAllButtons();
    std::shared_ptr<VeltoDebugMenuButton> FindButtonByNavigateTo(const VeltoDebugMenu* navigateToMenu) const;

    void AddInfoTextFunction(std::function<std::string()> textAreaFunction, bool addTextRefreshButton);
    void AddInfoAreaFunction(DDrawInfoAreaGUI drawInfoAreaGUI);

    // Runs the text function; none without one.
    std::optional<std::string> _pInfoText();
    // Shows the text now, until the next refresh from a function.
    void _pInfoText(const std::string& value);

    bool _pIsShowing() const { return _isShowing; }
    int _pColumnCount() const;
    int _pRowCount() const;

    bool _pIsSingleColumn() const { return _isSingleColumn; }
    void _pIsSingleColumn(bool value) { _isSingleColumn = value; }
    bool _pContinuouslyRefreshInfoText() const { return _continuouslyRefreshInfoText; }
    const std::string& _pOverrideBackButtonText() const { return _overrideBackButtonText; }
    void _pOverrideBackButtonText(std::string value) { _overrideBackButtonText = std::move(value); }

    void Show(int menuDepth);
    void Hide();

    void OnRenderDpadUIButton(IDpadUIButton* button, const Platform::Rect& buttonRect);
    void OnRemoveDpadUIButton(IDpadUIButton* button);

    // DpadUI::IScreen: the menu takes no part in d-pad navigation.
    int _pElementCount() const override { return 0; }
    VeltoEngine::DpadUI::IElement* GetElement(int i) override;
    VeltoEngine::DpadUI::IElement* _pInitialFocusElement() override { return nullptr; }
    int _pDepth() const override { return _menuDepth; }
    bool _pIsBlocking() const override { return true; }
    bool _pIsScrollingHorizontal() const override { return false; }
    bool _pIsScrollingVertical() const override { return true; }
    bool GetBlockingElementDepth(int& blockingElementDepth) override;
    void OnElementGainedFocus(VeltoEngine::DpadUI::IElement* element) override;
    void OnElementLostFocus(VeltoEngine::DpadUI::IElement* element) override;

    // Draws the page; the manager calls it for the top page on each GUI pass.
    virtual void OnGui();
    virtual void RecalculateSizes();
    virtual void OnPreShow() {}
    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void RefreshText();
    virtual void DrawButtons();
    virtual void DrawInfoText();

    std::string _debugMenuName;
    ButtonList _debugMenuButtons;
    VeltoEngine::SimpleIntegerIdGenerator _buttonIdGenerator;
    std::function<std::string()> _refreshTextAreaFunction;
    DDrawInfoAreaGUI _drawInfoAreaGUI;
    std::string _debugText;
    bool _hasTextDefined = false;
    Platform::Vector2 _infoScrollPosition;
    Platform::Vector2 _buttonScrollPosition;
    Platform::Rect _textContentRect;
    Platform::Rect _buttonRect;
    bool _isShowing = false;
    int _menuDepth = -1;
    Platform::Event<VeltoDebugMenu*> _onShown;
    Platform::Event<VeltoDebugMenu*> _onHidden;

protected:
    // The back button every page starts with and gets again after RemoveAllButtons.
    void AddBackButton();
    void RecalculateButtonRect();

private:
    std::shared_ptr<WeakRef::Life> _life;
    bool _isSingleColumn = false;
    bool _continuouslyRefreshInfoText = false;
    std::string _overrideBackButtonText;
};

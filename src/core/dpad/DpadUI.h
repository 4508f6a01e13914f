#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Callback.h"
#include "platform/Event.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace VeltoEngine {

// Moves a focus between the focusable elements of the screens showing, choosing the element
// that lies best in the pressed direction; blocking screens and elements hide what is beneath.
class DpadUI {
public:
    class IElement;
    class IScreen;
    using DOnFocusElementChanged = Platform::Callback<void(IElement* oldFocusElement, IElement* newFocusElement)>;

    // Degrees.
    static constexpr float CLOSE_ANGLE_MAX_DEFAULT = 10.0f;
    static constexpr float ALLOW_ANGLE_MAX_DEFAULT = 60.0f;

    class IScreen {
    public:
        virtual ~IScreen() = default;
        virtual int _pElementCount() const = 0;
        virtual IElement* GetElement(int i) = 0;
        virtual IElement* _pInitialFocusElement() = 0;
        // Higher is in front.
        virtual int _pDepth() const = 0;
        // Nothing behind this screen can take focus.
        virtual bool _pIsBlocking() const = 0;
        // Elements off screen on that axis stay targetable.
        virtual bool _pIsScrollingHorizontal() const = 0;
        virtual bool _pIsScrollingVertical() const = 0;
        // Whether one of its elements blocks, and from which element depth.
        virtual bool GetBlockingElementDepth(int& blockingElementDepth) = 0;
        virtual void OnElementGainedFocus(IElement* element) = 0;
        virtual void OnElementLostFocus(IElement* element) = 0;
    };

    class IElement {
    public:
        virtual ~IElement() = default;
        virtual IScreen* _pScreen() const = 0;
        // Screen pixels.
        virtual Platform::Rect _pRect() const = 0;
        // Within its screen.
        virtual int _pDepth() const = 0;
        virtual bool _pIsVisible() const = 0;
        virtual void RefreshRect() = 0;
        virtual void OnGainedFocus() = 0;
        virtual void OnLostFocus() = 0;
    };

    explicit DpadUI(std::string name);

    std::string _pLogTag() const { return "[DpadUI:" + _instanceId + "] "; }
    int _pActiveScreenCount() const { return static_cast<int>(_activeScreens.size()); }
    const std::vector<IScreen*>& _pActiveScreens() const { return _activeScreens; }
    const std::vector<IElement*>& _pActiveElements() const { return _activeElements; }
    IElement* _pFocusElement() const { return _focusElem; }
    void _pFocusElement(IElement* element) { SetFocusElementInt(element); }
    Platform::Event<IElement*, IElement*>& _pOnFocusElementChanged() { return _onFocusElementChanged; }
    std::optional<int> _pBlockingScreenDepth() const { return _blockingScreenDepth; }
    std::optional<int> _pBlockingElementDepth() const { return _blockingElementDepth; }

    void ChangeFocus(const Platform::Vector2& dir);

    // Told by the screen system in the order of a screen's life.
    void OnShowScreen(IScreen* screen);
    void OnShowScreenComplete(IScreen* screen);
    void OnExitScreen(IScreen* screen);
    void OnExitScreenComplete(IScreen* screen);
    // Without new elements a changed screen's elements are all taken anew.
    void OnScreenLayoutChanged(IScreen* screen, bool hasContentChanged, const std::vector<IElement*>* newElements);

    void ActivateScreen(IScreen* screen);
    void ActivateElements(IScreen* screen);
    void ActivateElement(IElement* element);
    void DeactivateElements(IScreen* screen);
    void DeactivateScreen(IScreen* screen);
    void RefreshElementRects(IScreen* screen);
    void RefreshBlockingDepth();
    void EnsureValidFocusElement(IElement* initFocus);
    // An empty rectangle is filled from the element.
    bool IsElementTargetable(IElement* elem, std::optional<Platform::Rect>& elemRect) const;
    bool IsElementTargetable(IElement* elem) const;
    // Angles in radians.
    IElement* GetBestLinkedElement(IElement* fromElem, Platform::Vector2 inDir, float closeAngleMax,
                                   float allowAngleMax) const;
    // The direction and length of the gap between two rectangles; overlapping ones link centre to centre.
    static void GetLinkVector(const Platform::Rect& fromRect, const Platform::Rect& toRect, Platform::Vector2& dir,
                              float& dist);
    void SetFocusElementInt(IElement* newFocusElem);

private:
    bool IsActive(IElement* element) const;

    std::string _instanceId;
    std::vector<IScreen*> _activeScreens;
    std::vector<IElement*> _activeElements;
    IElement* _focusElem = nullptr;
    std::optional<int> _blockingScreenDepth;
    std::optional<int> _blockingElementDepth;
    Platform::Event<IElement*, IElement*> _onFocusElementChanged;
};

}  // namespace VeltoEngine

#pragma once
#include "platform/math/Rect.h"

namespace VeltoEngine {

// What d-pad focus navigation sees: navigable screens and their focusable elements.
class DpadUI {
public:
    class IElement;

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
};

}  // namespace VeltoEngine

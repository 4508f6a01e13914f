/*
 * Keeps one focused element among the active elements of the active screens and moves it by
 * direction. Screen events add or remove screens and elements, recompute what blocks, and finish
 * in EnsureValidFocusElement, which replaces a focus that can no longer be targeted. ChangeFocus
 * scores the targetable elements by angle and gap. Both routes end in SetFocusElementInt, where
 * the callbacks are sent. Screens and elements are held as plain pointers, so they must be
 * deactivated before they are destroyed.
 */
#include "core/dpad/DpadUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/device/Device.h"

namespace VeltoEngine {

using Platform::Rect;
using Platform::Vector2;

namespace {
constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;
}

DpadUI::DpadUI(std::string name) : _instanceId(std::move(name)) {}

void DpadUI::ChangeFocus(const Vector2& dir) {
    if (!_focusElem) {
        Platform::Log::Warning(_pLogTag() + "Cannot change focus because no current focus");
        return;
    }
    // With nothing in range the focus stays where it is.
    if (IElement* best = GetBestLinkedElement(_focusElem, dir, CLOSE_ANGLE_MAX_DEFAULT * DegToRad,
                                              ALLOW_ANGLE_MAX_DEFAULT * DegToRad))
        SetFocusElementInt(best);
}

void DpadUI::OnShowScreen(IScreen* screen) {
    // The screen blocks from here on, though its own elements join only in OnShowScreenComplete. A
    // blocking screen thus takes the focus away from those beneath it while it is still opening.
    ActivateScreen(screen);
    EnsureValidFocusElement(nullptr);
}

void DpadUI::OnShowScreenComplete(IScreen* screen) {
    ActivateElements(screen);
    // The initial element is a fallback: a focus that is still valid, say on another screen, is
    // kept.
    EnsureValidFocusElement(screen ? screen->_pInitialFocusElement() : nullptr);
}

void DpadUI::OnExitScreen(IScreen* screen) {
    // Elements leave first; the screen goes on blocking until OnExitScreenComplete.
    DeactivateElements(screen);
    EnsureValidFocusElement(nullptr);
}

void DpadUI::OnExitScreenComplete(IScreen* screen) {
    DeactivateScreen(screen);
    EnsureValidFocusElement(nullptr);
}

void DpadUI::OnScreenLayoutChanged(IScreen* screen, bool hasContentChanged,
                                   const std::vector<IElement*>* newElements) {
    if (hasContentChanged) {
        if (newElements) {
            for (IElement* e : *newElements) ActivateElement(e);
        } else {
            // Clearing first also drops elements the screen no longer lists.
            DeactivateElements(screen);
            ActivateElements(screen);
        }
    }
    // Rectangles and blocking depths must be current before the focus is checked, as targetability
    // depends on both.
    RefreshElementRects(screen);
    RefreshBlockingDepth();
    EnsureValidFocusElement(nullptr);
}

void DpadUI::ActivateScreen(IScreen* screen) {
    if (std::find(_activeScreens.begin(), _activeScreens.end(), screen) == _activeScreens.end())
        _activeScreens.push_back(screen);
    RefreshBlockingDepth();
}

void DpadUI::ActivateElements(IScreen* screen) {
    if (!screen) return;
    for (int i = 0; i < screen->_pElementCount(); ++i) ActivateElement(screen->GetElement(i));
}

void DpadUI::ActivateElement(IElement* element) {
    if (!element) return;
    if (!IsActive(element)) _activeElements.push_back(element);
    element->RefreshRect();
}

void DpadUI::DeactivateElements(IScreen* screen) {
    // Calls into the active elements, so they must still exist at this point.
    std::erase_if(_activeElements, [screen](IElement* e) { return e->_pScreen() == screen; });
}

void DpadUI::DeactivateScreen(IScreen* screen) {
    std::erase(_activeScreens, screen);
    RefreshBlockingDepth();
}

void DpadUI::RefreshElementRects(IScreen* screen) {
    if (!screen) return;
    for (int i = 0; i < screen->_pElementCount(); ++i)
        if (IElement* e = screen->GetElement(i)) e->RefreshRect();
}

void DpadUI::RefreshBlockingDepth() {
    // Rebuilt from nothing to find the front-most blocker. With a blocking screen at depth 5 and a
    // screen at depth 7 whose element blocks from 3, the result is 7 and 3: screens below 7 are
    // shut out, and so are elements below 3 on screens at 7.
    _blockingScreenDepth.reset();
    _blockingElementDepth.reset();
    for (IScreen* screen : _activeScreens) {
        if (!screen) {
            Platform::Log::Error(_pLogTag() + "Expected screen to have IScreen");
            continue;
        }
        const int depth = screen->_pDepth();
        if (screen->_pIsBlocking()) {
            if (!_blockingScreenDepth || depth > *_blockingScreenDepth) {
                _blockingScreenDepth = depth;
                // An element depth belongs to the screen it was found on and means nothing for a
                // blocker further in front.
                _blockingElementDepth.reset();
            }
            continue;
        }
        if (_blockingScreenDepth && depth < *_blockingScreenDepth) continue;
        int elementDepth = 0;
        if (!screen->GetBlockingElementDepth(elementDepth)) continue;
        if (!_blockingScreenDepth || depth > *_blockingScreenDepth || !_blockingElementDepth ||
            elementDepth > *_blockingElementDepth) {
            _blockingScreenDepth = depth;
            _blockingElementDepth = elementDepth;
        }
    }
}

void DpadUI::EnsureValidFocusElement(IElement* initFocus) {
    // IsActive compares pointers only, so it comes before the calls that use the element.
    if (_focusElem && IsActive(_focusElem) && IsElementTargetable(_focusElem)) return;
    if (initFocus && IsActive(initFocus) && IsElementTargetable(initFocus)) {
        SetFocusElementInt(initFocus);
        return;
    }
    IElement* first = nullptr;
    // Takes the first in order of activation; if none qualifies the focus becomes null.
    for (IElement* e : _activeElements) {
        if (IsElementTargetable(e)) {
            first = e;
            break;
        }
    }
    SetFocusElementInt(first);
}

bool DpadUI::IsElementTargetable(IElement* elem) const {
    std::optional<Rect> rect;
    return IsElementTargetable(elem, rect);
}

bool DpadUI::IsElementTargetable(IElement* elem, std::optional<Rect>& elemRect) const {
    if (!elem || !elem->_pIsVisible()) return false;
    IScreen* screen = elem->_pScreen();
    if (screen && _blockingScreenDepth) {
        const int depth = screen->_pDepth();
        if (depth < *_blockingScreenDepth) return false;
        if (_blockingElementDepth && depth == *_blockingScreenDepth && elem->_pDepth() < *_blockingElementDepth)
            return false;
    }
    if (!elemRect) elemRect = elem->_pRect();
    const Rect& r = *elemRect;
    const bool scrollsH = screen && screen->_pIsScrollingHorizontal();
    const bool scrollsV = screen && screen->_pIsScrollingVertical();
    // Refuses rectangles wholly outside; touching the edge still counts as inside. On a 1920 wide
    // screen XMin 1920 passes and 1921 does not.
    if (!scrollsH && (r.XMax() < 0.0f || r.XMin() > static_cast<float>(Platform::Screen::Width()))) return false;
    if (!scrollsV && (r.YMax() < 0.0f || r.YMin() > static_cast<float>(Platform::Screen::Height()))) return false;
    return true;
}

DpadUI::IElement* DpadUI::GetBestLinkedElement(IElement* fromElem, Vector2 inDir, float closeAngleMax,
                                               float allowAngleMax) const {
    if (!fromElem) return nullptr;
    inDir.Normalize();
    // Cosines shrink as angles grow, so a larger dot product means a better aim. The defaults of
    // 10 and 60 degrees become about 0.985 and 0.5.
    const float closeCos = std::cos(closeAngleMax);
    const float allowCos = std::cos(allowAngleMax);
    const Rect fromRect = fromElem->_pRect();
    IElement* best = nullptr;
    bool bestClose = false;
    float bestDist = 0.0f;
    for (IElement* elem : _activeElements) {
        if (elem == fromElem) continue;
        std::optional<Rect> rect;
        if (!IsElementTargetable(elem, rect)) continue;
        Vector2 dir;
        float dist = 0.0f;
        GetLinkVector(fromRect, *rect, dir, dist);
        const float d = Vector2::Dot(dir, inDir);
        if (d < allowCos) continue;
        const bool close = d >= closeCos;
        // Aim beats distance: a close candidate 300 away wins over one 50 away at 40 degrees.
        if (bestClose && !close) continue;
        // Equal distances keep the element activated earlier.
        if (!best || (close && !bestClose) || dist < bestDist) {
            best = elem;
            bestClose = close;
            bestDist = dist;
        }
    }
    return best;
}

void DpadUI::GetLinkVector(const Rect& fromRect, const Rect& toRect, Vector2& dir, float& dist) {
    // An axis on which the rectangles overlap adds no gap. From x 0..100 to x 130..200 in the same
    // row gives (30, 0): distance 30, straight right, even if the centres differ in height.
    Vector2 gap;
    if (fromRect.XMax() < toRect.XMin()) gap.x = toRect.XMin() - fromRect.XMax();
    else if (fromRect.XMin() > toRect.XMax()) gap.x = toRect.XMax() - fromRect.XMin();
    if (fromRect.YMax() < toRect.YMin()) gap.y = toRect.YMin() - fromRect.YMax();
    else if (fromRect.YMin() > toRect.YMax()) gap.y = toRect.YMax() - fromRect.YMin();
    dist = gap.Magnitude();
    if (dist != 0.0f) {
        dir = gap / dist;
        return;
    }
    // The distance stays 0 here, so an overlapping element beats others of the same closeness.
    // Identical centres give a zero direction, which the default angles reject.
    const Vector2 between = toRect.Center() - fromRect.Center();
    const float len = between.Magnitude();
    dir = len != 0.0f ? between / len : Vector2::Zero();
}

void DpadUI::SetFocusElementInt(IElement* newFocusElem) {
    if (newFocusElem == _focusElem) return;
    IElement* old = _focusElem;
    // Set before the callbacks, so they already see the new focus. The old element hears first,
    // then the new one, then the event's listeners.
    _focusElem = newFocusElem;
    if (old) {
        old->OnLostFocus();
        if (IScreen* s = old->_pScreen()) s->OnElementLostFocus(old);
    }
    if (newFocusElem) {
        newFocusElem->OnGainedFocus();
        if (IScreen* s = newFocusElem->_pScreen()) s->OnElementGainedFocus(newFocusElem);
    }
    _onFocusElementChanged.Raise(old, newFocusElem);
}

bool DpadUI::IsActive(IElement* element) const {
    return std::find(_activeElements.begin(), _activeElements.end(), element) != _activeElements.end();
}

}  // namespace VeltoEngine

/*
 * Declares the pooled list, the owner interface it draws its data from, and the two concrete lists
 * that fix the scroll axis. The owner supplies a count and fills views by index, while the list
 * decides which indices have a view at the moment. Editor fields are read during creation and on
 * refreshes, and the private fields hold the results of the last refresh. After a change of data
 * the owner calls OnElementCountChanged, or FullReset to have every view filled anew.
 */
#pragma once
#include <functional>
#include <vector>

#include "core/pools/PrefabPool.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Vector2.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/RectOffset.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace Platform {
class SceneObject;
}

namespace VeltoEngine {

// A long list of equal-sized elements in a scroll view that keeps views (template copies from a
// pool that never grows) only for the elements in and near the visible part. The owner gives
// the element count and fills and clears the views. Builds its scroll view's pieces when the
// editor did not set them.
class ScrollingPooledListBase : public Platform::Component {
    PLATFORM_REFLECT(ScrollingPooledListBase, Platform::Component,
        f.Field("_owner", &Self::_owner);
        f.Field("_listElementUIPrefab", &Self::_listElementUIPrefab);
        f.Field("_listElementUIPoolSize", &Self::_listElementUIPoolSize);
        f.Field("_listPadding", &Self::_listPadding);
        f.Field("_listElementSpacing", &Self::_listElementSpacing);
        f.Field("_listElementAllocPadding", &Self::_listElementAllocPadding);
        f.Field("_maskSoftness", &Self::_maskSoftness);
        f.Field("_setElementAnchoring", &Self::_setElementAnchoring);
        f.Field("_scrollRectTrans", &Self::_scrollRectTrans);
        f.Field("_contentTrans", &Self::_contentTrans);
        f.Field("_scrollRect", &Self::_scrollRect);
        f.Field("_listElementUIPool", &Self::_listElementUIPool));

public:
    static constexpr const char* LOG_TAG = "[ScrollingPooledListBase] ";
    // Pivots and anchors are fractions of a rectangle, with x from the left and y from the bottom.
    static constexpr Platform::Vector2 VECTOR2_CENTRE{0.5f, 0.5f};
    static constexpr Platform::Vector2 VECTOR2_BOTTOM_LEFT{0.0f, 0.0f};
    static constexpr Platform::Vector2 VECTOR2_LEFT{0.0f, 0.5f};
    static constexpr Platform::Vector2 VECTOR2_TOP_LEFT{0.0f, 1.0f};
    static constexpr Platform::Vector2 VECTOR2_TOP{0.5f, 1.0f};
    static constexpr Platform::Vector2 VECTOR2_TOP_RIGHT{1.0f, 1.0f};

    using Axis = Platform::RectTransform::Axis;

    // The count is asked for every frame while the list has content and a positive step, so it
    // should be cheap. A view given to InitialiseElementUI is passed to UninitialiseElementUI with
    // the same index before it returns to the pool, so what the first attaches the second can
    // detach.
    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual int _pElementCount() = 0;
        virtual void InitialiseElementUI(Platform::SceneObject* elementUI, int elementIdx) = 0;
        virtual void UninitialiseElementUI(Platform::SceneObject* elementUI, int elementIdx) = 0;
    };

    // Ties a view to the element it shows. The pointer does not own the view, which belongs to the
    // pool, and an index of -1 means the slot is free.
    struct ActiveElementUI {
        Platform::SceneObject* _go = nullptr;
        int _idx = -1;
    };
    // The free-slot marker.
    static const ActiveElementUI NULL_ACTIVE_ELEMENT_UI;

    // Editor settings.
    Platform::Ref<Platform::Object> _owner;
    // Its size along the scroll axis is taken as the size of every element.
    Platform::Ref<Platform::SceneObject> _listElementUIPrefab;
    // Limits how many elements can have a view at once, so it should reach
    // `_activeElementCountTarget` for the largest viewport expected.
    int _listElementUIPoolSize = 0;
    Platform::RectOffset _listPadding;
    // Lies between neighbours and not before the first or after the last element.
    float _listElementSpacing = 0.0f;
    // Spare elements kept on both sides of the visible part, so raising it by 1 raises the count
    // target by 2.
    int _listElementAllocPadding = 0;
    int _maskSoftness = 0;
    bool _setElementAnchoring = true;
    // Set in the editor or made on creation.
    Platform::Ref<Platform::RectTransform> _scrollRectTrans;
    Platform::Ref<Platform::RectTransform> _contentTrans;
    Platform::Ref<Platform::ScrollView> _scrollRect;
    Platform::Ref<PrefabPool> _listElementUIPool;

    // Must give the same answer for the life of the list, because creation anchors the content and
    // sets up the scroll view for one axis.
    virtual Axis _pScrollAxis() const = 0;
    Platform::ScrollView* _pScrollRect() const { return _scrollRect.Get(); }
    float _pListElementSize() const { return _listElementSize; }
    IOwner* _pOwner() const { return _ownerInt.Get(); }
    const std::vector<ActiveElementUI>& _pActiveElementUIs() const { return _activeElementUIs; }
    float _pViewportSize() const { return _viewportSize; }
    int _pActiveElementFirst() const { return _activeElementFirst; }
    int _pActiveElementCountTarget() const { return _activeElementCountTarget; }

    void ManualRefresh() { FullRefresh(); }
    void FullReset();
    // For added or removed elements. Views whose index stays in range are kept and not filled
    // again.
    void OnElementCountChanged();
    void ForEachActiveElement(const std::function<void(Platform::SceneObject*, int)>& action) const;
    float GetElementPosition(int elementIdx) const;

    void SetListElementSize(float newSize);
    void SetViewportSize(float newSize);
    void SetActiveFirst(int newActiveFirst);
    void SetActiveCountTarget(int newActiveCount);

    // Refresh steps.
    void FullRefresh();
    void RefreshViewportSize();
    void RefreshContentSize();
    void RefreshActiveFirst();
    void RefreshActiveCountTarget();
    void RefreshActiveAllocation();

    // View bookkeeping.
    void CreateActiveElementUI(int elementIdx);
    void DestroyActiveElementUI(int activeIdx);
    void DestroyAllActiveElementUIs();
    void AddActiveElementUI(Platform::SceneObject* elementUI, int elementIdx);
    void RemoveActiveElementUI(int activeIdx);
    void CleanActiveElementUIs();

    // View handling.
    Platform::SceneObject* AllocateElementUI();
    void FreeElementUI(Platform::SceneObject* elementUI);
    void ShowElementUI(Platform::SceneObject* elementUI);
    void HideElementUI(Platform::SceneObject* elementUI);
    void SetActiveElementUITransform(Platform::SceneObject* elementUI, int elementIdx);

    // Creation steps, in the order creation runs them.
    void FindOwner();
    void CreateUIStructure();
    void CreateListElementPool();
    void InitialiseListElementPool();
    void InitialiseListElementSize();
    void InitialiseActiveElementUIs();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    bool IsVertical() const { return _pScrollAxis() == Axis::Vertical; }
    int ElementCount() const;

    // Resolved from `_owner` by FindOwner during creation, so a later change of `_owner` has no
    // effect until FindOwner runs again.
    Platform::Ref<IOwner> _ownerInt;
    // In slot order, not element order. Free slots exist just while views are being dropped or
    // reallocated.
    std::vector<ActiveElementUI> _activeElementUIs;
    bool _hasActiveElementUIs = false;
    float _viewportSize = 0.0f;
    float _listElementSize = 0.0f;
    // The first element that should have a view, or -1 once a refresh has found the list empty.
    int _activeElementFirst = 0;
    // May exceed the number of elements; the allocation cuts it to what is left after the first
    // index.
    int _activeElementCountTarget = 0;
};

}  // namespace VeltoEngine

// Apart from choosing the axis, this type is what CreateUIStructure looks for to soften the mask
// sideways.
class HorizontalScrollingPooledList : public VeltoEngine::ScrollingPooledListBase {
    PLATFORM_REFLECT(HorizontalScrollingPooledList, VeltoEngine::ScrollingPooledListBase, );

public:
    static constexpr const char* LOG_TAG = "[HorizontalScrollingPooledList] ";
    Axis _pScrollAxis() const override { return Axis::Horizontal; }
};

// Likewise looked for by CreateUIStructure, to soften the mask at top and bottom.
class VerticalScrollingPooledList : public VeltoEngine::ScrollingPooledListBase {
    PLATFORM_REFLECT(VerticalScrollingPooledList, VeltoEngine::ScrollingPooledListBase, );

public:
    static constexpr const char* LOG_TAG = "[VerticalScrollingPooledList] ";
    Axis _pScrollAxis() const override { return Axis::Vertical; }
};

/*
 * Keeps the views of a scrolling list in step with the scroll position, the viewport size and the
 * owner's element count. Creation finds the owner, builds the missing scroll pieces, sets up the
 * pool and measures the template; after that every frame measures the viewport and works out the
 * first element again. The setters drop unchanged values and pass changed ones on to
 * RefreshActiveAllocation, which frees the views outside the new range and then takes views for
 * the indices that came in. The pool calls back into ShowElementUI and HideElementUI to switch a
 * view on and off.
 */
#include "ui/widgets/ScrollingPooledListBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/scene/SceneObjectExtensions.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"

namespace VeltoEngine {

using Platform::RectTransform;
using Platform::SceneObject;
using Platform::Vector2;

const ScrollingPooledListBase::ActiveElementUI ScrollingPooledListBase::NULL_ACTIVE_ELEMENT_UI{nullptr, -1};

namespace {
// A new child with a rectangle, placed at its parent's origin.
RectTransform* MakeChildRect(const std::string& name, Platform::Transform* parent) {
    SceneObject* o = SceneObject::Create(name);
    Platform::Transform* t = o->GetTransform();
    t->SetParent(parent, false);
    t->SetLocalPosition(Platform::Vector3::Zero());
    t->SetLocalRotation(Platform::Quaternion::Identity());
    t->SetLocalScale(Platform::Vector3::One());
    return o->AddComponent<RectTransform>();
}

void Place(RectTransform& rect, const Vector2& pivot, const Vector2& anchorMin, const Vector2& anchorMax) {
    // With both offsets zero the rectangle fills just the span between its anchors. The viewport
    // so covers its parent, while the content starts with no length along the scroll axis until
    // RefreshContentSize gives it one.
    rect.SetPivot(pivot);
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetOffsetMin(Vector2::Zero());
    rect.SetOffsetMax(Vector2::Zero());
}
}  // namespace

// Creation.

void ScrollingPooledListBase::OnCreate() {
    // The order matters: the pool puts its copies under the content, and taking in the element
    // size refreshes the content length, which needs both the owner and the content.
    Component::OnCreate();
    FindOwner();
    CreateUIStructure();
    CreateListElementPool();
    InitialiseListElementPool();
    InitialiseListElementSize();
    InitialiseActiveElementUIs();
}

void ScrollingPooledListBase::OnEnable() {
    Component::OnEnable();
    FullRefresh();
}

void ScrollingPooledListBase::OnFrame() {
    // Scrolling is polled from the content's position. The content length is not refreshed here,
    // so the owner has to report a new count through OnElementCountChanged.
    RefreshViewportSize();
    RefreshActiveFirst();
}

void ScrollingPooledListBase::FindOwner() {
    _ownerInt.Reset();
    Platform::Object* owner = _owner.Get();
    if (auto* object = dynamic_cast<SceneObject*>(owner)) {
        // On a scene object the first component that is an IOwner wins. If there is none the
        // reference stays empty, and the list then counts 0 elements and creates no views.
        for (Platform::Component* c : object->Components())
            if (auto* o = dynamic_cast<IOwner*>(c)) {
                _ownerInt.Reset(o);
                return;
            }
        return;
    }
    _ownerInt.Reset(dynamic_cast<IOwner*>(owner));
}

void ScrollingPooledListBase::CreateUIStructure() {
    const bool vertical = IsVertical();
    if (!_scrollRectTrans) {
        RectTransform* viewport = MakeChildRect("Viewport", GetTransform());
        Place(*viewport, VECTOR2_CENTRE, VECTOR2_BOTTOM_LEFT, VECTOR2_TOP_RIGHT);
        _scrollRectTrans.Reset(viewport);
    }
    SceneObject* viewportObject = _scrollRectTrans->GetSceneObject();
    if (!_contentTrans) {
        RectTransform* content = MakeChildRect("Content", _scrollRectTrans->GetTransform());
        // The vertical content hangs from the viewport's top edge with its pivot there, so it
        // grows downwards and its anchored y rises as the list scrolls. RefreshActiveFirst relies
        // on this.
        if (vertical) Place(*content, VECTOR2_TOP, VECTOR2_TOP_LEFT, VECTOR2_TOP_RIGHT);
        else Place(*content, VECTOR2_LEFT, VECTOR2_BOTTOM_LEFT, VECTOR2_TOP_LEFT);
        content->GetSceneObject()->AddComponent<Platform::Image>()->SetColor(Platform::Color::Clear());
        _contentTrans.Reset(content);
    }
    if (!_scrollRect) {
        auto* scroll = viewportObject->AddComponent<Platform::ScrollView>();
        scroll->SetVertical(vertical);
        scroll->SetHorizontal(!vertical);
        _scrollRect.Reset(scroll);
    }
    _scrollRect->SetViewport(_scrollRectTrans.Get());
    _scrollRect->SetContent(_contentTrans.Get());

    auto* mask = Extensions::EnsureComponent<Platform::RectMask>(*viewportObject);
    if (_maskSoftness > 0) {
        // Softness goes along the scroll axis only. It is chosen by concrete class, so another
        // class derived from the base gets none.
        if (dynamic_cast<HorizontalScrollingPooledList*>(this)) mask->SetSoftness({_maskSoftness, 0});
        else if (dynamic_cast<VerticalScrollingPooledList*>(this)) mask->SetSoftness({0, _maskSoftness});
    }
}

void ScrollingPooledListBase::CreateListElementPool() {
    if (_listElementUIPool) return;
    if (!_contentTrans) throw std::logic_error("Must create UI structure first");
    SceneObject* poolObject = SceneObject::Create("ElementPool");
    Platform::Transform* t = poolObject->GetTransform();
    t->SetParent(GetTransform(), false);
    t->SetLocalPosition(Platform::Vector3::Zero());
    t->SetLocalRotation(Platform::Quaternion::Identity());
    t->SetLocalScale(Platform::Vector3::One());
    auto* pool = poolObject->AddComponent<PrefabPool>();
    // The start is left to InitialiseListElementPool, which runs after the prefab, the container
    // and the callbacks below are in place.
    pool->_initType = EInitializeType::MANUAL;
    pool->_prefabs.push_back({_listElementUIPrefab, _listElementUIPoolSize});
    pool->_instanceName = "Element";
    pool->_instanceContainerOverride.Reset(_contentTrans->GetSceneObject());
    pool->_isEnableDefaultInstanceStateSetting = false;
    pool->_OnSetInstanceStateAllocated.Add({this, &ScrollingPooledListBase::ShowElementUI});
    pool->_OnSetInstanceStateFree.Add({this, &ScrollingPooledListBase::HideElementUI});
    pool->_isShuffleInstances = false;
    pool->_isCreateOffline = false;
    pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::FAIL;
    _listElementUIPool.Reset(pool);
}

void ScrollingPooledListBase::InitialiseListElementPool() {
    // A pool set in the editor may already be running, and it is not started twice.
    if (_listElementUIPool && !_listElementUIPool->_pIsInitialised()) _listElementUIPool->Initialize();
}

void ScrollingPooledListBase::InitialiseListElementSize() {
    SceneObject* prefab = _listElementUIPrefab.Get();
    const RectTransform* rect = prefab ? prefab->GetComponent<RectTransform>() : nullptr;
    // Without a rectangle on the template the element size keeps its value. While that is 0,
    // neither the content length nor the number of views is worked out.
    if (!rect) return;
    const Vector2 size = rect->Size();
    SetListElementSize(IsVertical() ? size.y : size.x);
}

void ScrollingPooledListBase::InitialiseActiveElementUIs() {
    _activeElementUIs.clear();
    // RefreshActiveAllocation does nothing before this flag is set, so the sizes taken in by the
    // earlier creation steps cannot ask for views yet.
    _hasActiveElementUIs = true;
}

// Refreshing.

int ScrollingPooledListBase::ElementCount() const {
    IOwner* owner = _ownerInt.Get();
    return owner ? owner->_pElementCount() : 0;
}

void ScrollingPooledListBase::FullReset() {
    // FullRefresh by itself keeps the views that stay in range as the owner last filled them.
    // Dropping them first makes the owner fill every view again.
    DestroyAllActiveElementUIs();
    FullRefresh();
}

void ScrollingPooledListBase::FullRefresh() {
    // The two sizes come first because the first index and the count are worked out from them. The
    // allocation is called outright at the end, since the setters skip it when their values did
    // not change, as after a plain disable and enable.
    RefreshViewportSize();
    RefreshContentSize();
    RefreshActiveFirst();
    RefreshActiveCountTarget();
    RefreshActiveAllocation();
}

void ScrollingPooledListBase::OnElementCountChanged() {
    // Elements added at the end usually leave the first index as it was, so the allocation has to
    // be called here as well. The count target depends on sizes alone and needs no refresh.
    RefreshContentSize();
    RefreshActiveFirst();
    RefreshActiveAllocation();
}

void ScrollingPooledListBase::RefreshViewportSize() {
    const RectTransform* viewport = _scrollRectTrans.Get();
    if (!viewport) return;
    const Vector2 size = viewport->Size();
    SetViewportSize(IsVertical() ? size.y : size.x);
}

void ScrollingPooledListBase::RefreshContentSize() {
    RectTransform* content = _contentTrans.Get();
    if (!_ownerInt || _listElementSize <= 0.0f || !content) return;
    const bool vertical = IsVertical();
    const float n = static_cast<float>(ElementCount());
    const float p1 = static_cast<float>(vertical ? _listPadding.top : _listPadding.left);
    const float p2 = static_cast<float>(vertical ? _listPadding.bottom : _listPadding.right);
    // With no elements a spacing above the paddings would make the extent negative.
    const float extent = std::max(0.0f, (_listElementSize + _listElementSpacing) * n + p1 - _listElementSpacing + p2);
    // Spacing lies between elements, so one spacing is taken off. Three elements of 100 with
    // spacing 10 and paddings of 5 give 110 * 3 + 5 - 10 + 5 = 330.
    content->SetSizeWithCurrentAnchors(_pScrollAxis(), extent);
}

void ScrollingPooledListBase::RefreshActiveFirst() {
    const RectTransform* content = _contentTrans.Get();
    const float step = _listElementSize + _listElementSpacing;
    if (!_ownerInt || !content || step <= 0.0f) return;
    const Vector2 position = content->AnchoredPosition();
    // Scrolling on moves vertical content up, to a positive y, and horizontal content left, to a
    // negative x, hence the sign change.
    const float scrolled = IsVertical() ? position.y : -position.x;
    // With a step of 110, a scroll of 250 and an allocation padding of 1 this gives 3 - 1 = 2. At
    // the very start it gives -1, which SetActiveFirst clamps to 0.
    SetActiveFirst(static_cast<int>(std::ceil(scrolled / step)) - _listElementAllocPadding);
}

void ScrollingPooledListBase::RefreshActiveCountTarget() {
    const float step = _listElementSize + _listElementSpacing;
    if (_listElementSize <= 0.0f || _viewportSize <= 0.0f || step <= 0.0f) return;
    // A viewport of 500 with a step of 110 and an allocation padding of 1 gives 5 + 2 + 1 = 8. The
    // extra one is for a scroll position that cuts elements at both edges. The pool needs at least
    // this many copies to fill the range of a long list.
    SetActiveCountTarget(static_cast<int>(std::ceil(_viewportSize / step)) + 2 * _listElementAllocPadding + 1);
}

void ScrollingPooledListBase::SetListElementSize(float newSize) {
    if (newSize == _listElementSize) return;
    _listElementSize = newSize;
    RefreshContentSize();
    RefreshActiveCountTarget();
    RefreshActiveFirst();
}

void ScrollingPooledListBase::SetViewportSize(float newSize) {
    if (newSize == _viewportSize) return;
    _viewportSize = newSize;
    RefreshActiveCountTarget();
}

void ScrollingPooledListBase::SetActiveFirst(int newActiveFirst) {
    const int n = ElementCount();
    // An empty list has -1 as its first index, which RefreshActiveAllocation tests before it
    // creates views.
    newActiveFirst = n > 0 ? std::clamp(newActiveFirst, 0, n - 1) : -1;
    if (newActiveFirst == _activeElementFirst) return;
    _activeElementFirst = newActiveFirst;
    RefreshActiveAllocation();
}

void ScrollingPooledListBase::SetActiveCountTarget(int newActiveCount) {
    newActiveCount = std::max(0, newActiveCount);
    if (newActiveCount == _activeElementCountTarget) return;
    _activeElementCountTarget = newActiveCount;
    RefreshActiveAllocation();
}

void ScrollingPooledListBase::RefreshActiveAllocation() {
    if (!_ownerInt || !_hasActiveElementUIs) return;
    const int n = ElementCount();
    const int first = _activeElementFirst;
    // The range stops at the end of the list: with first 2, a target of 8 and 6 elements, last is
    // 2 + 4 - 1 = 5.
    const int last = first + std::min(_activeElementCountTarget, n - first) - 1;

    // These two stand for the whole run of kept views, and only indices outside it get new ones.
    // Going from 2..9 to 4..11 frees 2 and 3, keeps 4 to 9 and creates 10 and 11.
    int lowestKept = -1, highestKept = -1;
    for (int i = 0; i < static_cast<int>(_activeElementUIs.size()); ++i) {
        const int idx = _activeElementUIs[i]._idx;
        if (idx < 0) continue;
        if (idx < first || idx > last) {
            // This only marks the slot as free, so the loop's indices stay valid. Freeing before
            // creating also lets the copies given back here serve the new elements.
            DestroyActiveElementUI(i);
            continue;
        }
        if (lowestKept < 0 || idx < lowestKept) lowestKept = idx;
        if (highestKept < 0 || idx > highestKept) highestKept = idx;
    }
    // No element sits below 0: with no elements the range would be just element -1.
    if (first >= 0) {
        for (int idx = first; idx <= last; ++idx)
            if (lowestKept < 0 || idx < lowestKept || idx > highestKept) CreateActiveElementUI(idx);
    }
    // Slots that no new view took over are erased here, after the loops that index the list.
    CleanActiveElementUIs();
}

// Views.

void ScrollingPooledListBase::CreateActiveElementUI(int elementIdx) {
    SceneObject* elementUI = AllocateElementUI();
    // The pool hands out nothing when it has run out, and the element then goes without a view.
    if (!elementUI) return;
    // The view is placed before the owner fills it and recorded after that, so
    // ForEachActiveElement does not yet reach it from within InitialiseElementUI.
    SetActiveElementUITransform(elementUI, elementIdx);
    if (IOwner* owner = _ownerInt.Get()) owner->InitialiseElementUI(elementUI, elementIdx);
    AddActiveElementUI(elementUI, elementIdx);
}

void ScrollingPooledListBase::DestroyActiveElementUI(int activeIdx) {
    if (activeIdx < 0 || activeIdx >= static_cast<int>(_activeElementUIs.size())) return;
    // A copy is needed because RemoveActiveElementUI overwrites the slot while the view still has
    // to go back to the pool. The owner clears the view before that.
    ActiveElementUI active = _activeElementUIs[activeIdx];
    if (active._idx < 0) return;
    if (IOwner* owner = _ownerInt.Get()) owner->UninitialiseElementUI(active._go, active._idx);
    RemoveActiveElementUI(activeIdx);
    FreeElementUI(active._go);
}

void ScrollingPooledListBase::DestroyAllActiveElementUIs() {
    for (int i = 0; i < static_cast<int>(_activeElementUIs.size()); ++i) DestroyActiveElementUI(i);
    CleanActiveElementUIs();
}

void ScrollingPooledListBase::AddActiveElementUI(SceneObject* elementUI, int elementIdx) {
    for (ActiveElementUI& slot : _activeElementUIs)
        if (slot._idx < 0) {
            slot = {elementUI, elementIdx};
            return;
        }
    _activeElementUIs.push_back({elementUI, elementIdx});
}

void ScrollingPooledListBase::RemoveActiveElementUI(int activeIdx) {
    if (activeIdx < 0 || activeIdx >= static_cast<int>(_activeElementUIs.size())) return;
    _activeElementUIs[activeIdx] = NULL_ACTIVE_ELEMENT_UI;
}

void ScrollingPooledListBase::CleanActiveElementUIs() {
    // Going backwards keeps the indices still to be checked unmoved by an erase.
    for (int i = static_cast<int>(_activeElementUIs.size()) - 1; i >= 0; --i)
        if (_activeElementUIs[i]._idx < 0) _activeElementUIs.erase(_activeElementUIs.begin() + i);
}

void ScrollingPooledListBase::ForEachActiveElement(const std::function<void(SceneObject*, int)>& action) const {
    // The action must not cause views to be added or dropped, as the loop walks the live list.
    // Freed slots are reused, so the order need not follow the element indices.
    for (const ActiveElementUI& active : _activeElementUIs)
        if (active._idx >= 0) action(active._go, active._idx);
}

float ScrollingPooledListBase::GetElementPosition(int elementIdx) const {
    // With size 100, spacing 10 and a leading padding of 5, element 2 lies at 225 in a horizontal
    // list and at -225 in a vertical one, where y points up. The index is not checked against the
    // count.
    const float along = (_listElementSize + _listElementSpacing) * static_cast<float>(elementIdx);
    if (IsVertical()) return -(along + static_cast<float>(_listPadding.top));
    return along + static_cast<float>(_listPadding.left);
}

SceneObject* ScrollingPooledListBase::AllocateElementUI() {
    PrefabPool* pool = _listElementUIPool.Get();
    return pool ? pool->AllocateFromPool(std::nullopt, std::nullopt, nullptr) : nullptr;
}

void ScrollingPooledListBase::FreeElementUI(SceneObject* elementUI) {
    if (PrefabPool* pool = _listElementUIPool.Get()) pool->ReturnToPool(elementUI);
}

void ScrollingPooledListBase::ShowElementUI(SceneObject* elementUI) {
    if (!elementUI) return;
    if (auto* canvas = elementUI->GetComponent<Platform::Canvas>()) {
        canvas->SetEnabled(true);
        // Copies are born inactive; a view with its own canvas stays active from then on.
        if (!elementUI->ActiveSelf()) elementUI->SetActive(true);
        return;
    }
    elementUI->SetActive(true);
}

void ScrollingPooledListBase::HideElementUI(SceneObject* elementUI) {
    if (!elementUI) return;
    // This has to choose by the same test as ShowElementUI: a view hidden through its canvas would
    // stay hidden if only its object were activated.
    if (auto* canvas = elementUI->GetComponent<Platform::Canvas>()) {
        canvas->SetEnabled(false);
        return;
    }
    elementUI->SetActive(false);
}

void ScrollingPooledListBase::SetActiveElementUITransform(SceneObject* elementUI, int elementIdx) {
    auto* rect = elementUI ? elementUI->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    const float inset = (_listElementSize + _listElementSpacing) * static_cast<float>(elementIdx);
    if (IsVertical()) {
        // Switched off, this leaves the layout across the scroll axis as the template has it. The
        // place and size along the scroll axis are set in both cases.
        if (_setElementAnchoring) {
            rect->SetAnchorMin(VECTOR2_TOP_LEFT);
            rect->SetAnchorMax(VECTOR2_TOP_RIGHT);
            rect->SetOffsetMin({static_cast<float>(_listPadding.left), 0.0f});
            rect->SetOffsetMax({static_cast<float>(_listPadding.right), 0.0f});
        }
        rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, inset + static_cast<float>(_listPadding.top),
                                            _listElementSize);
    } else {
        if (_setElementAnchoring) {
            rect->SetAnchorMin(VECTOR2_BOTTOM_LEFT);
            rect->SetAnchorMax(VECTOR2_TOP_LEFT);
            rect->SetOffsetMin({0.0f, static_cast<float>(_listPadding.bottom)});
            rect->SetOffsetMax({0.0f, static_cast<float>(_listPadding.top)});
        }
        rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, inset + static_cast<float>(_listPadding.left),
                                            _listElementSize);
    }
}

}  // namespace VeltoEngine

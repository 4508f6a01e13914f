/*
 * Builds scrolling lists, moves their content and checks which elements have views, where the
 * views sit and which calls the owner gets. A list is set up while its object is inactive and does
 * its building on activation; from then on it picks up the content's position during a frame, so a
 * scroll shows up only after a step. Views come from a pool and go back to it when their element
 * leaves the range. TestOwner is the shared witness: it gives the element count and records the
 * views handed out and taken back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/TestRuntime.h"
#include "ui/widgets/ScrollingPooledListBase.h"

using Platform::RectTransform;
using Platform::SceneObject;
using Platform::Vector2;
using VeltoEngine::ScrollingPooledListBase;
using Axis = Platform::RectTransform::Axis;

namespace ScrollingPooledListTest {

// Counts the list's calls per element and remembers which view shows which element.
class TestOwner : public Platform::Component, public ScrollingPooledListBase::IOwner {
public:
    // Tests write this directly; a running list learns of the change through
    // OnElementCountChanged.
    int count = 20;
    // Number of calls per element index. The callbacks add an entry on an index's first call, so
    // comparing a whole map also proves that no other element was touched.
    std::map<int, int> inits, uninits;
    // Holds the views in use at the moment: filled on initialise, erased on uninitialise.
    std::map<SceneObject*, int> shown;
    // Sum of both kinds of call, for checks that nothing happened or just one swap.
    int calls = 0;

    int _pElementCount() override { return count; }
    void InitialiseElementUI(SceneObject* view, int idx) override {
        ++calls;
        ++inits[idx];
        shown[view] = idx;
    }
    void UninitialiseElementUI(SceneObject* view, int idx) override {
        ++calls;
        ++uninits[idx];
        // The list has to give a view back with the index it was last filled for.
        EXPECT_EQ(shown[view], idx);
        shown.erase(view);
    }
};

// A list class of neither direction's own kind.
class OtherList : public ScrollingPooledListBase {
public:
    // Vertical like VerticalScrollingPooledList but not derived from it, which tells behaviour
    // chosen by axis from behaviour chosen by class.
    Axis _pScrollAxis() const override { return Axis::Vertical; }
};

}  // namespace ScrollingPooledListTest

PLATFORM_REGISTER(ScrollingPooledListTest::TestOwner, Platform::Component, );
PLATFORM_REGISTER(ScrollingPooledListTest::OtherList, VeltoEngine::ScrollingPooledListBase, );

using namespace ScrollingPooledListTest;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The defaults give the numbers used below. Each element takes 100 + 10 = 110, so element i starts
// at 5 + 110 * i. The content is 5 + 20 * 100 + 19 * 10 + 5 = 2200 long and, in a view of 300, can
// travel 1900.
struct ListSetup {
    bool vertical = true;
    int count = 20;
    int poolSize = 10;
    int allocPadding = 1;
    float spacing = 10;
    Platform::RectOffset padding{5, 5, 5, 5};
    // Puts a Canvas on the template, which changes how views are hidden.
    bool canvasOnView = false;
    bool anchoring = true;
};

class ListF : public ::testing::Test {
protected:
    void SetUp() override {
        templates = SceneObject::Create("Templates");
        // Templates sit under an inactive parent so that they are never active themselves.
        templates->SetActive(false);
        owner = SceneObject::Create("Owner")->AddComponent<TestOwner>();
    }

    SceneObject* Template(const ListSetup& s) {
        SceneObject* t = SceneObject::Create("Row");
        t->GetTransform()->SetParent(templates->GetTransform(), false);
        auto* rect = t->AddComponent<RectTransform>();
        // 100 along the scroll direction, 40 across.
        rect->SetSizeDelta(s.vertical ? Vector2{40, 100} : Vector2{100, 40});
        t->AddComponent<Platform::Image>();
        if (s.canvasOnView) t->AddComponent<Platform::Canvas>();
        return t;
    }

    // A 200 x 300 (vertical) or 300 x 200 (horizontal) list; `parent` places it under a canvas.
    template <class L = void>
    ScrollingPooledListBase* List(const ListSetup& s, SceneObject* parent = nullptr,
                                  const std::function<void(ScrollingPooledListBase*)>& before = nullptr) {
        SceneObject* o = SceneObject::Create("List");
        // Inactive while it is put together: activation starts the list, which needs the owner,
        // template, sizes and element count set below.
        o->SetActive(false);
        if (parent) o->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* rect = o->AddComponent<RectTransform>();
        // Anchors, pivot and position at the corner make a vertical list cover (0, 0) to (200,
        // 300) of its canvas, which the touch at (100, 20) in the drag test depends on.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta(s.vertical ? Vector2{200, 300} : Vector2{300, 200});
        rect->SetAnchoredPosition({0, 0});
        ScrollingPooledListBase* list = nullptr;
        // Without an explicit class the direction picks it. With L given, s.vertical still shapes
        // the template and the rectangle, so it has to agree with the axis of L.
        if constexpr (std::is_void_v<L>) {
            if (s.vertical) list = o->AddComponent<VerticalScrollingPooledList>();
            else list = o->AddComponent<HorizontalScrollingPooledList>();
        } else {
            list = o->AddComponent<L>();
        }
        list->_owner.Reset(owner);
        list->_listElementUIPrefab.Reset(Template(s));
        list->_listElementUIPoolSize = s.poolSize;
        list->_listPadding = s.padding;
        list->_listElementSpacing = s.spacing;
        list->_listElementAllocPadding = s.allocPadding;
        list->_setElementAnchoring = s.anchoring;
        owner->count = s.count;
        // Runs last before activation, so a test can replace or clear anything set above and the
        // list starts with the result.
        if (before) before(list);
        o->SetActive(true);
        return list;
    }

    // Scrolls by `amount` along the list's direction and lets a frame refresh it.
    static void ScrollTo(ScrollingPooledListBase* list, float amount) {
        // The content moves against the scroll: up, positive y, for a vertical list and left,
        // negative x, for a horizontal one. Callers give a positive amount in both cases.
        RectTransform* content = list->_contentTrans.Get();
        if (list->_pScrollAxis() == Axis::Vertical) content->SetAnchoredPosition({0, amount});
        else content->SetAnchoredPosition({-amount, 0});
        Testing::RT().Step(kFrame);
    }

    static std::vector<int> Elements(ScrollingPooledListBase* list) {
        std::vector<int> out;
        list->ForEachActiveElement([&](SceneObject*, int idx) { out.push_back(idx); });
        // No order of visiting is assumed, so the indices are sorted to be compared as a range.
        std::sort(out.begin(), out.end());
        return out;
    }

    SceneObject* templates = nullptr;
    TestOwner* owner = nullptr;
};

TEST_F(ListF, SizesTargetAndFirstElementAlongBothAxes) {
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        ListSetup s;
        s.vertical = vertical;
        // The cross-axis padding must not count.
        s.padding = vertical ? Platform::RectOffset{50, 60, 5, 5} : Platform::RectOffset{5, 5, 50, 60};
        ScrollingPooledListBase* list = List(s);
        EXPECT_EQ(list->_pListElementSize(), 100.0f);
        EXPECT_EQ(list->_pViewportSize(), 300.0f);
        const Vector2 content = list->_contentTrans->Size();
        EXPECT_FLOAT_EQ(vertical ? content.y : content.x, 2200.0f);
        EXPECT_EQ(list->_pActiveElementCountTarget(), 6);
        EXPECT_EQ(list->_pActiveElementFirst(), 0);
        EXPECT_EQ(Elements(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));

        // The first element is the last one whose leading edge has been reached: at 220 that is 1,
        // since 2 starts at 225, and at 225 it is 2. The gap after an element still belongs to it.
        // Positions beyond either end are held to 0 and 19.
        const struct {
            float scrolled;
            int first;
        } steps[] = {{220, 1}, {225, 2}, {110, 0}, {5000, 19}, {-300, 0}};
        for (const auto& st : steps) {
            ScrollTo(list, st.scrolled);
            EXPECT_EQ(list->_pActiveElementFirst(), st.first) << st.scrolled;
        }
        // The steps ended at -300, so the list goes to the end again. Six elements from 19 would
        // run to 24, which the owner does not have.
        ScrollTo(list, 5000);
        // Near the end the range stops at the last element.
        EXPECT_EQ(Elements(list), (std::vector<int>{19}));
        // 5 + 2 * 110 = 225, negative on the vertical axis because y grows upwards and elements
        // lie below the content's top edge.
        EXPECT_FLOAT_EQ(list->GetElementPosition(2), vertical ? -225.0f : 225.0f);
        // Both rounds share one owner, so this list is switched off before the next is built.
        list->GetSceneObject()->SetActive(false);
    }
}

TEST_F(ListF, NoElementsMakesNoViewAndNeverAsksForElementMinusOne) {
    ListSetup s;
    s.count = 0;
    s.spacing = 20;  // above the two paddings together
    ScrollingPooledListBase* list = List(s);
    // -1 stands for no first element. It must not reach the owner, which would take it for an
    // index.
    EXPECT_EQ(list->_pActiveElementFirst(), -1);
    EXPECT_TRUE(list->_pActiveElementUIs().empty());
    EXPECT_EQ(owner->calls, 0);
    // The plain sum for no elements would be 5 + 5 - 20 = -10; the length must come out as 0 and
    // not negative.
    EXPECT_FLOAT_EQ(list->_contentTrans->Size().y, 0.0f);
    ScrollTo(list, 50);
    EXPECT_EQ(owner->calls, 0);

    // Elements arriving later get their views; going back to none takes them all away.
    owner->count = 3;
    // Takes effect within the call: no frame is stepped before the views are checked.
    list->OnElementCountChanged();
    EXPECT_EQ(Elements(list), (std::vector<int>{0, 1, 2}));
    owner->count = 0;
    list->OnElementCountChanged();
    EXPECT_TRUE(list->_pActiveElementUIs().empty());
    // The three elements were taken back through the owner and not just dropped from the list.
    EXPECT_EQ(owner->uninits.size(), 3u);
}

TEST_F(ListF, ScrollingByOneElementSwapsOneViewAndLeavesTheOthers) {
    ScrollingPooledListBase* list = List(ListSetup{});
    ScrollTo(list, 220);
    ASSERT_EQ(Elements(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Snapshot of which view shows what. The call count proves that little was done; this proves
    // that the kept elements did not trade views.
    const auto before = owner->shown;
    const int callsBefore = owner->calls;
    owner->inits.clear();
    owner->uninits.clear();

    ScrollTo(list, 330);
    EXPECT_EQ(Elements(list), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // Two calls for one step: element 1 given back and element 7 filled.
    EXPECT_EQ(owner->calls - callsBefore, 2);
    EXPECT_EQ(owner->uninits, (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(owner->inits, (std::map<int, int>{{7, 1}}));
    for (const auto& [view, idx] : before)
        if (idx != 1) {
            // at() throws if the view is no longer in use, so a view that was taken away fails
            // here too.
            EXPECT_EQ(owner->shown.at(view), idx);
        }

    // A frame without movement touches nothing.
    ScrollTo(list, 330);
    EXPECT_EQ(owner->calls - callsBefore, 2);
}

// A pool smaller than the six elements in range hands out what it has, starting from the first
// element, and does not grow.
TEST_F(ListF, AnExhaustedPoolLeavesTheRestWithoutViews) {
    ListSetup s;
    s.poolSize = 3;
    ScrollingPooledListBase* list = List(s);
    EXPECT_EQ(Elements(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->_listElementUIPool->_pPoolSize(), 3);
    // Element 0 leaves; its view goes to the next element at the end of the kept range.
    ScrollTo(list, 220);
    // One view came free while elements 3 to 6 lack one: 3 gets it and the others stay without.
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list->_listElementUIPool->_pPoolSize(), 3);
}

// Along the scroll axis the offsets come from position 225 and size 100: -225 and -325 going down,
// 225 and 325 going right. With anchoring a view stretches over the other axis; without it, the
// view is centred there and keeps the template's 40 as -20 to 20.
TEST_F(ListF, PlacesViewsAlongTheirAxisWithAndWithoutAnchoring) {
    const struct Case {
        bool vertical, anchoring;
        Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
    } cases[] = {
        // Element 2 of size 100 with spacing 10: 225 in from the leading edge with the padding of 5.
        {true, true, {0, 1}, {1, 1}, {3, -325}, {4, -225}},
        {true, false, {0.5f, 1}, {0.5f, 1}, {-20, -325}, {20, -225}},
        {false, true, {0, 0}, {0, 1}, {225, 6}, {325, 7}},
        {false, false, {0, 0.5f}, {0, 0.5f}, {225, -20}, {325, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vertical ? "vertical" : "horizontal") + (c.anchoring ? " anchored" : ""));
        ListSetup s;
        s.vertical = c.vertical;
        s.anchoring = c.anchoring;
        s.padding = c.vertical ? Platform::RectOffset{3, 4, 5, 5} : Platform::RectOffset{5, 5, 7, 6};
        ScrollingPooledListBase* list = List(s);
        SceneObject* view = nullptr;
        list->ForEachActiveElement([&](SceneObject* v, int idx) {
            if (idx == 2) view = v;
        });
        ASSERT_NE(view, nullptr);
        // As children of the content the views move with it, so a scroll needs no new offsets for
        // the views that stay.
        EXPECT_EQ(view->GetTransform()->Parent(), list->_contentTrans->GetTransform());
        const auto* rect = view->GetComponent<RectTransform>();
        EXPECT_EQ(rect->AnchorMin(), c.anchorMin);
        EXPECT_EQ(rect->AnchorMax(), c.anchorMax);
        EXPECT_EQ(rect->OffsetMin(), c.offsetMin);
        EXPECT_EQ(rect->OffsetMax(), c.offsetMax);
        list->GetSceneObject()->SetActive(false);
    }
}

// A view with its own Canvas is hidden by disabling that canvas and stays active; one without is
// deactivated. ActiveSelf alone therefore does not tell whether a view is showing.
TEST_F(ListF, ShowsAndHidesByTheViewsOwnCanvasOrByActivation) {
    for (bool canvas : {false, true}) {
        SCOPED_TRACE(canvas ? "own canvas" : "no canvas");
        ListSetup s;
        s.canvasOnView = canvas;
        ScrollingPooledListBase* list = List(s);
        SceneObject* first = nullptr;
        list->ForEachActiveElement([&](SceneObject* v, int idx) {
            if (idx == 0) first = v;
        });
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->ActiveInHierarchy());
        if (canvas) {
            EXPECT_TRUE(first->GetComponent<Platform::Canvas>()->Enabled());
        }
        // Six of the ten pooled views are in use, so element 6 can take a spare one and the view
        // of element 0 stays hidden for the checks.
        ScrollTo(list, 220);  // element 0 leaves
        EXPECT_EQ(first->ActiveSelf(), canvas);
        if (canvas) {
            EXPECT_FALSE(first->GetComponent<Platform::Canvas>()->Enabled());
        }
        // After a reset the range is still the one for scroll position 220, not the start of the
        // list.
        list->FullReset();
        EXPECT_EQ(Elements(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        list->GetSceneObject()->SetActive(false);
    }
}

TEST_F(ListF, BuildsItsScrollViewPerAxis) {
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        ListSetup s;
        s.vertical = vertical;
        // Softness is set in the hook because the mask is made on activation.
        ScrollingPooledListBase* list = List(s, nullptr, [](ScrollingPooledListBase* l) { l->_maskSoftness = 8; });
        RectTransform* viewport = list->_scrollRectTrans.Get();
        RectTransform* content = list->_contentTrans.Get();
        ASSERT_TRUE(viewport && content);
        EXPECT_EQ(viewport->GetTransform()->Parent(), list->GetTransform());
        EXPECT_EQ(viewport->Pivot(), Vector2(0.5f, 0.5f));
        EXPECT_EQ(viewport->AnchorMin(), Vector2(0, 0));
        EXPECT_EQ(viewport->AnchorMax(), Vector2(1, 1));
        EXPECT_EQ(viewport->Size(), list->GetComponent<RectTransform>()->Size());
        EXPECT_EQ(content->Name(), "Content");
        EXPECT_EQ(content->GetTransform()->Parent(), viewport->GetTransform());
        // Pivot and anchors sit on the leading edge, so an anchored position of 0 is the start of
        // the list and longer content grows away from it.
        EXPECT_EQ(content->Pivot(), vertical ? Vector2(0.5f, 1) : Vector2(0, 0.5f));
        EXPECT_EQ(content->AnchorMin(), vertical ? Vector2(0, 1) : Vector2(0, 0));
        EXPECT_EQ(content->AnchorMax(), vertical ? Vector2(1, 1) : Vector2(0, 1));
        EXPECT_EQ(content->GetComponent<Platform::Image>()->GetColor().a, 0.0f);

        Platform::ScrollView* scroll = list->_pScrollRect();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->GetSceneObject(), viewport->GetSceneObject());
        EXPECT_EQ(scroll->Vertical(), vertical);
        EXPECT_EQ(scroll->Horizontal(), !vertical);
        EXPECT_EQ(scroll->Viewport(), viewport);
        EXPECT_EQ(scroll->Content(), content);
        auto* mask = viewport->GetComponent<Platform::RectMask>();
        ASSERT_NE(mask, nullptr);
        // Softness goes to the scroll axis alone, where elements slide past the edge.
        EXPECT_EQ(mask->Softness(), vertical ? Platform::Vector2Int(0, 8) : Platform::Vector2Int(8, 0));

        PrefabPool* pool = list->_listElementUIPool.Get();
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->Name(), "ElementPool");
        EXPECT_EQ(pool->GetTransform()->Parent(), list->GetTransform());
        // Manual, so the pool does not start by itself; the list starts it once the template, size
        // and container are set.
        EXPECT_EQ(pool->_initType, VeltoEngine::EInitializeType::MANUAL);
        EXPECT_EQ(pool->_instanceName, "Element");
        EXPECT_EQ(pool->_instanceContainerOverride.Get(), content->GetSceneObject());
        // Failing instead of making another instance keeps the pool at its given size when the
        // range wants more views.
        EXPECT_EQ(pool->_onInstantiateFailed, PrefabPool::EInstantiateFailedPolicy::FAIL);
        EXPECT_FALSE(pool->_isEnableDefaultInstanceStateSetting);
        EXPECT_FALSE(pool->_isShuffleInstances);
        EXPECT_TRUE(pool->_pIsInitialised());
        EXPECT_EQ(pool->_pPoolSize(), 10);
        for (const auto& d : pool->InstanceDatas()) EXPECT_EQ(d._instance->Name(), "Element");
        list->GetSceneObject()->SetActive(false);
    }

    // A list of another class gets a mask without softness.
    ScrollingPooledListBase* other =
        List<OtherList>(ListSetup{}, nullptr, [](ScrollingPooledListBase* l) { l->_maskSoftness = 8; });
    // Softness follows the class and not the axis: this list is vertical too.
    EXPECT_EQ(other->_scrollRectTrans->GetComponent<Platform::RectMask>()->Softness(), Platform::Vector2Int(0, 0));
}

// Pieces that are already set must be used as they are, with no second viewport, mask or pool, and
// just the links between them filled in.
TEST_F(ListF, KeepsPiecesSetInTheEditorAndTheirSettings) {
    SceneObject* viewportObject = SceneObject::Create("MyViewport");
    auto* viewport = viewportObject->AddComponent<RectTransform>();
    viewport->SetSizeDelta({200, 300});
    auto* mask = viewportObject->AddComponent<Platform::RectMask>();
    mask->SetSoftness({2, 3});
    SceneObject* contentObject = SceneObject::Create("MyContent");
    contentObject->GetTransform()->SetParent(viewportObject->GetTransform(), false);
    auto* content = contentObject->AddComponent<RectTransform>();
    // The same placing on the top edge that the list gives to content of its own.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    auto* scroll = SceneObject::Create("MyScroll")->AddComponent<Platform::ScrollView>();
    SceneObject* poolObject = SceneObject::Create("MyPool");
    // Held inactive until the hook has added the prefab entry, so the pool does not start without
    // one.
    poolObject->SetActive(false);
    auto* pool = poolObject->AddComponent<PrefabPool>();
    pool->_instanceName = "Mine";
    pool->_isEnableDefaultInstanceStateSetting = true;
    pool->_instanceContainerOverride.Reset(contentObject);

    ListSetup s;
    // Differs from the 7 in the pool's own entry, to show which of the two counts is used.
    s.poolSize = 4;
    ScrollingPooledListBase* list = List(s, nullptr, [&](ScrollingPooledListBase* l) {
        l->_scrollRectTrans.Reset(viewport);
        l->_contentTrans.Reset(content);
        l->_scrollRect.Reset(scroll);
        l->_listElementUIPool.Reset(pool);
        pool->_prefabs.push_back({l->_listElementUIPrefab.Get(), 7});
        // Comes before the list's own activation, so the list meets a pool that is already set up.
        poolObject->SetActive(true);
    });
    EXPECT_EQ(list->_scrollRectTrans.Get(), viewport);
    EXPECT_EQ(list->_contentTrans.Get(), content);
    EXPECT_EQ(list->_pScrollRect(), scroll);
    EXPECT_EQ(list->_listElementUIPool.Get(), pool);
    EXPECT_EQ(scroll->Viewport(), viewport);
    EXPECT_EQ(scroll->Content(), content);
    EXPECT_EQ(viewportObject->GetComponents<Platform::RectMask>().size(), 1u);
    EXPECT_EQ(mask->Softness(), Platform::Vector2Int(2, 3));
    // Neither a viewport nor a pool was added under the list.
    EXPECT_EQ(list->GetTransform()->ChildCount(), 0);
    EXPECT_EQ(pool->_pPoolSize(), 7);
    EXPECT_EQ(pool->InstanceDatas()[0]._instance->Name(), "Mine");
    EXPECT_EQ(Elements(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ListF, APoolWithoutContentIsMisuse) {
    SceneObject* o = SceneObject::Create("List");
    o->SetActive(false);  // not created: no structure yet
    auto* list = o->AddComponent<VerticalScrollingPooledList>();
    // Caught by hand because the message is checked as well as the type.
    try {
        list->CreateListElementPool();
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Must create UI structure first");
    }
    // The refusal leaves no half-made pool behind in the field.
    EXPECT_EQ(list->_listElementUIPool.Get(), nullptr);
}

TEST_F(ListF, WithoutAnOwnerNothingIsMadeOrSized) {
    // List sets the owner first, so the hook is what clears it.
    ScrollingPooledListBase* list = List(ListSetup{}, nullptr, [](ScrollingPooledListBase* l) { l->_owner.Reset(); });
    EXPECT_EQ(list->_pOwner(), nullptr);
    EXPECT_TRUE(list->_pActiveElementUIs().empty());
    // The scroll view is built even so, and the viewport has its size; it is the elements that are
    // missing.
    EXPECT_EQ(list->_pViewportSize(), 300.0f);
    ScrollTo(list, 220);
    EXPECT_TRUE(list->_pActiveElementUIs().empty());

    // An owner given as its scene object is found on it.
    ScrollingPooledListBase* second =
        List(ListSetup{}, nullptr, [&](ScrollingPooledListBase* l) { l->_owner.Reset(owner->GetSceneObject()); });
    EXPECT_EQ(second->_pOwner(), owner);
    EXPECT_EQ(Elements(second).size(), 6u);
}

// Dragged by a finger from top to bottom: every element that shows has a view in its place, and
// the owner fills each element once each time it enters the range.
TEST_F(ListF, DraggedOverAllItsElementsEveryVisibleElementHasAView) {
    // Touches reach the list through the whole chain of input, event dispatcher and a canvas above
    // the list. These get one frame before the list is added.
    Platform::Input::Attach();
    auto* es = SceneObject::Create("EventSystem");
    es->AddComponent<Platform::UiEventDispatcher>();
    es->AddComponent<Platform::StandardInputModule>();
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Platform::Canvas>();
    Testing::RT().Step(kFrame);

    ScrollingPooledListBase* list = List(ListSetup{}, canvas);
    Testing::RT().Step(kFrame);
    // How often each element entered the range, counted apart from the owner's own record so the
    // two can be compared.
    std::map<int, int> entries;
    int prevFirst = -1, prevLast = -1;
    // Counts the elements that were not in the previous range: going from 0..5 to 1..6 adds one
    // entry, for 6. An element that leaves and comes back is counted again. The start values of -1
    // make the first call count its whole range.
    auto noteRange = [&] {
        const int first = list->_pActiveElementFirst();
        // Near the end the range is cut short: from 17 the last is 17 + min(6, 3) - 1 = 19.
        const int last = first + std::min(list->_pActiveElementCountTarget(), owner->count - first) - 1;
        for (int i = first; i <= last; ++i)
            if (i < prevFirst || i > prevLast) ++entries[i];
        prevFirst = first;
        prevLast = last;
    };
    noteRange();

    float y = 20;
    Platform::InputFeed::TouchDown(1, {100, y});
    Testing::RT().Step(kFrame);
    for (int frame = 0; frame < 400; ++frame) {
        // 7 a frame is far below the 110 an element takes, so no element can enter and leave
        // between two calls of noteRange. The 400 frames ask for 2800, more than the 1900 the
        // content can travel.
        y += 7;
        Platform::InputFeed::TouchMove(1, {100, y});
        Testing::RT().Step(kFrame);
        noteRange();
        const float scrolled = list->_contentTrans->AnchoredPosition().y;
        ASSERT_GE(scrolled, 0.0f);
        ASSERT_LE(scrolled, 1900.0f);
        std::map<int, SceneObject*> views;
        list->ForEachActiveElement([&](SceneObject* v, int idx) { views[idx] = v; });
        for (int i = 0; i < owner->count; ++i) {
            const float top = 110.0f * i + 5.0f;
            // Worked out from the layout and not asked of the list: an element shows if it begins
            // above the view's bottom edge and ends below its top edge.
            if (!(top < scrolled + 300.0f && top + 100.0f > scrolled)) continue;
            ASSERT_TRUE(views.count(i)) << "element " << i << " at " << scrolled;
            EXPECT_FLOAT_EQ(views[i]->GetComponent<RectTransform>()->OffsetMax().y, list->GetElementPosition(i));
        }
    }
    Platform::InputFeed::TouchUp(1);
    Testing::RT().Step(kFrame);
    // Dragged past the end, the content stops there.
    EXPECT_FLOAT_EQ(list->_contentTrans->AnchoredPosition().y, 1900.0f);
    // (1900 - 5) / 110 is about 17.2, so 17 comes first and the range is 17 to 19.
    EXPECT_EQ(list->_pActiveElementFirst(), 17);
    // Fewer inits than entries would mean an element left unfilled; more would mean a view filled
    // again without need.
    for (int i = 0; i < owner->count; ++i) EXPECT_EQ(owner->inits[i], entries[i]) << i;
    EXPECT_EQ(owner->inits.size(), 20u);
}

}  // namespace

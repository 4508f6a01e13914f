// One finger held over 1,000 raycast targets: each frame the input module collects the draw
// order, raycasts from the top and sends the pointer events. A steady frame should allocate
// nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/CountingAllocator.h"

namespace {

// Sits on the one target under the finger. Its total shows that the measured frames really deliver
// drag events, so a low cost cannot come from events that never arrived.
struct DragCounter : Platform::Component, Platform::IDragHandler {
    long drags = 0;
    void OnDrag(Platform::PointerEventData&) override { ++drags; }
};

void BM_OneTouchOverTargets(benchmark::State& state) {
    Platform::Runtime rt;
    // Turns physics steps off, so the timed frame holds the input and event work without physics
    // cost mixed in.
    rt.TimeData().fixedDeltaTime = 0;
    Platform::Input::Attach();
    Platform::SceneObject* es = Platform::SceneObject::Create("EventSystem");
    es->AddComponent<Platform::UiEventDispatcher>();
    es->AddComponent<Platform::StandardInputModule>();
    Platform::SceneObject* canvas = Platform::SceneObject::Create("Canvas");
    canvas->AddComponent<Platform::RectTransform>();
    canvas->AddComponent<Platform::Canvas>();
    const int targets = static_cast<int>(state.range(0));
    DragCounter* bottom = nullptr;
    for (int i = 0; i < targets; ++i) {
        Platform::SceneObject* o = Platform::SceneObject::Create("Target");
        o->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* rect = o->AddComponent<Platform::RectTransform>();
        // With both anchors and the pivot at the corner, the position places the target's own
        // corner: the first spans 0 to 200 on each axis, the others 300 to 310. A finger moving
        // between x 70 and 80 at y 50 therefore stays on the first.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        // Only the first lies under the finger, so every ray tests all the others first.
        rect->SetAnchoredPosition(i == 0 ? Platform::Vector2(0, 0) : Platform::Vector2(300, 300));
        rect->SetSizeDelta(i == 0 ? Platform::Vector2(200, 200) : Platform::Vector2(10, 10));
        o->AddComponent<Platform::Image>();
        if (i == 0) bottom = o->AddComponent<DragCounter>();
    }
    // The press, the 30-unit move and one still frame all run before the allocation count is read,
    // which keeps their one-time work out of the steady-frame figure.
    Platform::InputFeed::TouchDown(1, {50, 50});
    rt.Step(1.0 / 60.0);
    Platform::InputFeed::TouchMove(1, {80, 50});
    rt.Step(1.0 / 60.0);
    rt.Step(1.0 / 60.0);
    bool right = false;
    const long before = Bench::Allocations();
    for (auto _ : state) {
        // The finger stands at 80 here, so the first pass goes to 70 and later ones alternate.
        // Each frame thus brings a real move of 10 units; repeating one position would give the
        // drag path no movement to handle.
        Platform::InputFeed::TouchMove(1, {right ? 80.0f : 70.0f, 50.0f});
        right = !right;
        rt.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    // A running total that also includes any drags from the frames before the loop, so it need not
    // equal the iteration count. Reading it needs at least one target, since the loop above sets
    // the pointer.
    state.counters["drags"] = static_cast<double>(bottom->drags);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneTouchOverTargets)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();

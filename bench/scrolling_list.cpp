// A vertical list of 10,000 elements scrolled by one element per frame: cost per frame, heap
// allocations per frame once every view has been out (there should be none), and views
// changed per element scrolled (one taken away, one filled).
#include <benchmark/benchmark.h>

#include "core/pools/PrefabPool.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/CountingAllocator.h"
#include "ui/widgets/ScrollingPooledListBase.h"

// Fills nothing: counts the list's calls.
struct CountingOwner : Platform::Component, VeltoEngine::ScrollingPooledListBase::IOwner {
    long changes = 0;
    int _pElementCount() override { return 10000; }
    void InitialiseElementUI(Platform::SceneObject*, int) override { ++changes; }
    void UninitialiseElementUI(Platform::SceneObject*, int) override { ++changes; }
};
PLATFORM_REGISTER(CountingOwner, Platform::Component, );

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 110.0f;  // element 100 plus spacing 10

struct ListScene {
    Platform::Runtime rt;
    VerticalScrollingPooledList* list = nullptr;
    CountingOwner* owner = nullptr;
    Platform::RectTransform* content = nullptr;
    int at = 0;  // the element scrolled to
    int direction = 1;

    ListScene() {
        auto* holder = Platform::SceneObject::Create("Templates");
        holder->SetActive(false);
        auto* row = Platform::SceneObject::Create("Row");
        row->GetTransform()->SetParent(holder->GetTransform(), false);
        row->AddComponent<Platform::RectTransform>()->SetSizeDelta({200, 100});
        row->AddComponent<Platform::Image>();
        owner = Platform::SceneObject::Create("Owner")->AddComponent<CountingOwner>();

        auto* o = Platform::SceneObject::Create("List");
        o->SetActive(false);
        o->AddComponent<Platform::RectTransform>()->SetSizeDelta({200, 600});
        list = o->AddComponent<VerticalScrollingPooledList>();
        list->_owner.Reset(owner);
        list->_listElementUIPrefab.Reset(row);
        list->_listElementUIPoolSize = 12;
        list->_listElementSpacing = 10;
        list->_listPadding = {5, 5, 5, 5};
        list->_listElementAllocPadding = 1;
        o->SetActive(true);
        content = list->_contentTrans.Get();
        // Every view out once, so each has had its first frame.
        for (int i = 0; i < 40; ++i) Advance();
    }

    // One element further, turning back at either end.
    void Advance() {
        if (at + direction < 0 || at + direction > 9990) direction = -direction;
        at += direction;
        content->SetAnchoredPosition({0, kStep * static_cast<float>(at)});
        rt.Step(kFrame);
    }
};

void BM_ScrollOneElementPerFrame(benchmark::State& state) {
    ListScene s;
    const long changesBefore = s.owner->changes;
    const long before = Bench::Allocations();
    constexpr int kCounted = 2000;
    for (int i = 0; i < kCounted; ++i) s.Advance();
    state.counters["allocs_per_frame"] = static_cast<double>(Bench::Allocations() - before) / kCounted;
    state.counters["view_changes_per_element"] = static_cast<double>(s.owner->changes - changesBefore) / kCounted;
    state.counters["views"] = static_cast<double>(s.list->_pActiveElementUIs().size());
    for (auto _ : state) s.Advance();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollOneElementPerFrame);

}  // namespace

BENCHMARK_MAIN();

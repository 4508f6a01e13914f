// A steady frame of showing, idle screens: the per-frame hook walks the tweeners and compares
// the safe area, and should allocate nothing. Each screen has three tweeners: two clip players
// and an animator on the shared show-and-hide state machine.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/assets/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/CountingAllocator.h"
#include "ui/screens/ScreenAnimations.h"
#include "ui/screens/ScreenAnimator.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenFlow.h"

struct BenchScreen : ScreenBase {
    void UseSafeRect(Platform::RectTransform* rect) { _screenSafeRect.Reset(rect); }
};

namespace {

void BM_IdleScreensFrame(benchmark::State& state) {
    Platform::Runtime rt;
    rt.TimeData().fixedDeltaTime = 0;
    ScreenFlow flow;
    const int screens = static_cast<int>(state.range(0));
    for (int i = 0; i < screens; ++i) {
        Platform::SceneObject* o = Platform::SceneObject::Create("Screen");
        auto* screen = o->AddComponent<BenchScreen>();
        for (int t = 0; t < 3; ++t) {
            Platform::SceneObject* child = Platform::SceneObject::Create("Tweener");
            child->GetTransform()->SetParent(o->GetTransform(), false);
            child->AddComponent<Platform::CanvasGroup>();
            if (t < 2) {
                auto* player = child->AddComponent<Platform::ClipPlayer>();
                player->SetPlayAutomatically(false);
                player->AddClip(Platform::Resources::LoadDataAsset<Platform::AnimationClip>("UI/ScreenShow"));
                player->AddClip(Platform::Resources::LoadDataAsset<Platform::AnimationClip>("UI/ScreenExit"));
                auto* clips = child->AddComponent<ScreenAnimations>();
                clips->_showScreenAnimID = "ScreenShow";
                clips->_exitScreenAnimID = "ScreenExit";
            } else {
                child->AddComponent<Platform::Animator>()->SetController(
                    Platform::Resources::LoadDataAsset<Platform::StateMachine>("UI/ScreenShowHide"));
                auto* animated = child->AddComponent<ScreenAnimator>();
                animated->_isAutoTweenIn = animated->_isAutoTweenOut = animated->_isAutoTweenOutBlocking = true;
            }
        }
        screen->UseSafeRect(o->AddComponent<Platform::RectTransform>());
        screen->ShowScreen(&flow, false);
    }
    // Past the shows' 0.25 s animations: every screen is showing and idle.
    for (int i = 0; i < 40; ++i) rt.Step(1.0 / 60.0);
    const long before = Bench::Allocations();
    for (auto _ : state) {
        rt.Step(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * screens);
}
BENCHMARK(BM_IdleScreensFrame)->Arg(20);

}  // namespace

BENCHMARK_MAIN();

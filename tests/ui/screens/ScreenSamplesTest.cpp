#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/assets/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"
#include "ui/screens/ScreenAnimations.h"
#include "ui/screens/ScreenAnimator.h"
#include "ui/screens/ScreenAnimatorStateBehaviour.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenFlow.h"

using Platform::LogLevel;
using Platform::SceneObject;
using Strings = std::vector<std::string>;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The sample scene: screen A (clip tweeners: a blocking 0.25 s exit and a loose 0.5 s one),
// screen B (the shared show-and-hide state machine), and layers L1 to L3.
struct SampleScreens : ::testing::Test {
    void SetUp() override {
        ASSERT_NE(Platform::SceneManager::LoadSceneFromFile(std::string(CARRIAGES_SOURCE_ASSETS) +
                                                            "/Samples/Screens.scene.json"),
                  nullptr);
        for (const char* name : {"A", "B", "L1", "L2", "L3"}) {
            ScreenBase* s = Find(name);
            ASSERT_NE(s, nullptr) << name;
            s->_pOnShowScreen.Add([this, s] { Note(s->Name() + ":show"); });
            s->_pOnShowComplete.Add([this, s] { Note(s->Name() + ":showComplete"); });
            s->_pOnExitScreen.Add([this, s] { Note(s->Name() + ":exit"); });
            s->_pOnExitComplete.Add([this, s] { Note(s->Name() + ":exitComplete"); });
        }
        a = Find("A");
        b = Find("B");
        a->SetLayers({Find("L1"), Find("L2")});
        b->SetLayers({Find("L1"), Find("L3")});
        flow._pOnScreenChanged.Add([this] { Note("changed"); });
    }
    static ScreenBase* Find(const std::string& name) {
        SceneObject* found = nullptr;
        Testing::RT().ForEachObject(true, [&](SceneObject* o) {
            if (o->Name() != name) return true;
            found = o;
            return false;
        });
        return found ? found->GetComponent<ScreenBase>() : nullptr;
    }
    void Note(const std::string& what) {
        events.push_back(what + "@" + std::to_string(frame));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            Testing::RT().Step(kFrame);
        }
    }
    // Steps until `done` holds, at most `limit` frames; returns the frames stepped.
    template <class F>
    int Until(F done, int limit = 120) {
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }

    ScreenFlow flow;
    ScreenBase* a = nullptr;
    ScreenBase* b = nullptr;
    Strings events;
    int frame = 0;
};

float AlphaOf(const ScreenBase* s) { return s->GetComponent<Platform::CanvasGroup>()->Alpha(); }

TEST_F(SampleScreens, AToBInThePartsOrder) {
    flow.ShowScreen(a, false, true, [this] { Note("done:A"); });
    EXPECT_EQ(Until([&] { return !flow._pIsTransitioning(); }), 15);  // the 0.25 s show clip
    EXPECT_FLOAT_EQ(AlphaOf(a), 1.0f);
    events.clear();

    flow.ShowScreen(b, false, true, [this] { Note("done:B"); });
    EXPECT_EQ(flow._pCurrentScreen(), a);
    Until([&] { return !flow._pIsTransitioning() && !a->_pIsShowing(); });
    EXPECT_EQ(events, (Strings{
                          // The request: A and then L2 exit; L1 is shared and left alone.
                          "A:exit@15", "L2:exit@15", "L2:exitComplete@15",
                          // A's blocking clip ends: the IN stage shows B and L3.
                          "B:show@30", "L3:show@30", "L3:showComplete@30",
                          // A's loose 0.5 s clip outlasts the blocking one: its hard exit comes
                          // while B is already showing.
                          "A:exitComplete@45",
                          // B's 0.25 s transition ends: B is current, then the requester hears.
                          "changed@46", "done:B@46", "B:showComplete@46",
                      }));
    EXPECT_EQ(flow._pCurrentScreen(), b);
    EXPECT_TRUE(Find("L1")->_pIsShowing());
    EXPECT_FALSE(Find("L2")->_pIsShowing());
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(AlphaOf(a), 0.0f);
    EXPECT_FLOAT_EQ(AlphaOf(b), 1.0f);
    EXPECT_EQ(flow._pScreenHistory().size(), 1u);
    EXPECT_EQ(b->GetComponent<ScreenAnimator>()->_pAnimState(), ScreenAnimator::EAnimState::NULL_);
}

// Back to A while its loose exit clip still plays: A shows afresh and stays showing after that
// clip would have ended.
TEST_F(SampleScreens, BackToTheScreenStillLeaving) {
    flow.ShowScreen(a, false, true);
    Frames(16);
    flow.ShowScreen(b, false, true);
    Frames(20);  // A's soft exit came at 15; B is in its IN stage, A's loose clip plays on
    ASSERT_TRUE(flow._pIsTransitioningIn());
    ASSERT_EQ(a->_pCurrentTweenType(), ScreenBase::ScreenTweenType::TweenOut);
    bool back = false;
    flow.ShowScreen(a, false, false, [&] { back = true; });
    EXPECT_FALSE(b->_pIsShowing());  // cancelled without its exit animation
    EXPECT_FALSE(Find("L3")->_pIsShowing());
    EXPECT_EQ(a->_pCurrentTweenType(), ScreenBase::ScreenTweenType::TweenIn);
    Frames(40);
    EXPECT_TRUE(back);
    EXPECT_TRUE(a->_pIsShowing());
    EXPECT_TRUE(a->GetSceneObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(AlphaOf(a), 1.0f);
    EXPECT_EQ(flow._pCurrentScreen(), a);
    EXPECT_TRUE(Find("L2")->_pIsShowing());
}

TEST_F(SampleScreens, AnimatorShowAndExitEndWithTheirTransitions) {
    auto* tweener = b->GetComponent<ScreenAnimator>();
    auto* animator = b->GetComponent<Platform::Animator>();
    bool shown = false;
    b->ShowScreen(&flow, false, [&] { shown = true; });
    EXPECT_EQ(tweener->_pAnimState(), ScreenAnimator::EAnimState::SHOW);
    // The transition starts in the first frame's evaluation and lasts 0.25 s after it; the
    // screen fades in from nothing.
    std::vector<float> alphas;
    EXPECT_EQ(Until([&] {
                  alphas.push_back(AlphaOf(b));
                  return shown;
              }),
              16);
    EXPECT_LT(alphas[1], 0.05f);
    EXPECT_TRUE(std::is_sorted(alphas.begin() + 1, alphas.end())) << ::testing::PrintToString(alphas);
    EXPECT_FLOAT_EQ(alphas.back(), 1.0f);
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Shown"));
    // Leaving Hidden told the tweener its show was over.
    EXPECT_EQ(tweener->_pAnimState(), ScreenAnimator::EAnimState::NULL_);

    b->ExitScreen(false, false);
    EXPECT_EQ(tweener->_pAnimState(), ScreenAnimator::EAnimState::EXIT);
    alphas.clear();
    EXPECT_EQ(Until([&] {
                  alphas.push_back(AlphaOf(b));
                  return !b->_pIsShowing();
              }),
              16);
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend())) << ::testing::PrintToString(alphas);
    EXPECT_FLOAT_EQ(AlphaOf(b), 0.0f);
    EXPECT_EQ(tweener->_pAnimState(), ScreenAnimator::EAnimState::NULL_);
}

// Asked for within a frame's hooks before the screen's own, a show finds the animator not yet
// in a transition and completes in that frame.
class ShowInHooks : public Platform::Component {
public:
    ScreenBase* screen = nullptr;
    ScreenFlow* flow = nullptr;
    bool exitNow = false;

protected:
    void OnFrame() override {
        Component::OnFrame();
        if (exitNow) {
            exitNow = false;
            screen->ExitScreen(false, false);
        }
    }
};

TEST_F(SampleScreens, AnimatorExitAskedEarlierInTheFrameCompletesAtOnce) {
    auto* driver = SceneObject::Create("Driver")->AddComponent<ShowInHooks>();
    // Made after the driver, so the screen's hook runs after the driver's.
    b->ShowScreen(&flow, false);
    Until([&] { return !b->_pIsTweening(); });
    driver->screen = b;
    driver->exitNow = true;
    Frames(1);
    EXPECT_FALSE(b->_pIsShowing());
}

TEST(ScreenTweeners, EventMethodsAndTheBehaviourResetOnlyTheirOwnState) {
    auto* o = SceneObject::Create("Animated");
    auto* animator = o->AddComponent<Platform::Animator>();
    auto* tweener = o->AddComponent<ScreenAnimator>();
    tweener->BeginAutoTweenIn();
    tweener->ANIM_EVENT_EndTweenOut();
    EXPECT_EQ(tweener->_pAnimState(), ScreenAnimator::EAnimState::SHOW);
    tweener->ANIM_EVENT_EndTweenIn();
    EXPECT_EQ(tweener->_pAnimState(), ScreenAnimator::EAnimState::NULL_);

    ScreenAnimatorStateBehaviour behaviour;
    behaviour._animationType = ScreenAnimatorStateBehaviour::EAnimationType::TWEEN_IN;
    tweener->BeginAutoTweenOut();
    behaviour.OnStateExit(*animator, {}, 0);
    EXPECT_EQ(tweener->_pAnimState(), ScreenAnimator::EAnimState::EXIT);
    behaviour._animationType = ScreenAnimatorStateBehaviour::EAnimationType::TWEEN_OUT;
    behaviour.OnStateExit(*animator, {}, 0);
    EXPECT_EQ(tweener->_pAnimState(), ScreenAnimator::EAnimState::NULL_);

    // The methods are there for animation events by name.
    const auto& type = Platform::Registry::TypeOf<ScreenAnimator>();
    EXPECT_NE(type.FindMethod("ANIM_EVENT_EndTweenIn"), nullptr);
    EXPECT_NE(type.FindMethod("ANIM_EVENT_EndTweenOut"), nullptr);

    auto* lone = SceneObject::Create("Lone")->AddComponent<Platform::Animator>();
    Testing::LogCapture cap;
    behaviour.OnStateExit(*lone, {}, 0);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[ScreenAnimatorStateBehaviour] Expected ScreenAnimator component"));
}

TEST(ScreenTweeners, MissingClipsAndPlayers) {
    ScreenFlow flow;
    auto* o = SceneObject::Create("Screen");
    o->AddComponent<Platform::ClipPlayer>();
    auto* clips = o->AddComponent<ScreenAnimations>();
    clips->_showScreenAnimID = "NoSuchClip";
    auto* screen = o->AddComponent<ScreenBase>();
    Testing::LogCapture cap;
    bool shown = false;
    screen->ShowScreen(&flow, false, [&] { shown = true; });
    EXPECT_TRUE(cap.Has(LogLevel::Warning, "NoSuchClip"));
    EXPECT_FALSE(shown);
    Testing::RT().Step(kFrame);
    EXPECT_TRUE(shown);

    // Without the component it drives, a tweener says so once and never counts as running.
    auto* bare = SceneObject::Create("Bare");
    auto* noPlayer = bare->AddComponent<ScreenAnimations>();
    auto* noAnimator = bare->AddComponent<ScreenAnimator>();
    cap.Clear();
    noPlayer->BeginAutoTweenOut();
    noPlayer->BeginAutoTweenOut();
    noAnimator->BeginAutoTweenIn();
    EXPECT_FALSE(noPlayer->_pIsTweeningOut());
    EXPECT_FALSE(noAnimator->_pIsTweeningIn());
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[ScreenAnimations] No clip player on Bare"));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[ScreenAnimator] No animator on Bare"));
}

}  // namespace

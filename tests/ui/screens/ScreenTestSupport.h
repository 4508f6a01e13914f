/*
 * Gives the screen tests screens that log their hooks and tweeners that run until told to stop, so
 * a test decides when a transition may move on. MakeScreen builds an inactive screen wired to a
 * shared log, and AddTweener attaches a tweener with the chosen flags. Several screens can share
 * one log, which is how their entries come to be in order.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "ui/screens/IScreenTweener.h"
#include "ui/screens/ScreenBase.h"

namespace ScreenTesting {

using Log = std::shared_ptr<std::vector<std::string>>;

// A tweener whose animations run until the test ends them.
class TestTweener : public Platform::Component, public IScreenTweener {
public:
    bool autoIn = true;
    bool autoOut = true;
    bool blocking = true;
    bool tweeningIn = false;
    bool tweeningOut = false;
    // Tells a forced end from one made by the test, since both leave the two flags false.
    int forceEnds = 0;

    bool _pIsAutoTweenIn() const override { return autoIn; }
    bool _pIsAutoTweenOut() const override { return autoOut; }
    bool _pIsAutoTweenOutBlocking() const override { return blocking; }
    bool _pIsTweeningIn() const override { return tweeningIn; }
    bool _pIsTweeningOut() const override { return tweeningOut; }
    // Nothing here ends the animation by itself: the flag stays set until the test clears it or
    // ForceEndTween runs.
    void BeginAutoTweenIn() override { tweeningIn = true; }
    void BeginAutoTweenOut() override { tweeningOut = true; }
    void ForceEndTween() override {
        ++forceEnds;
        tweeningIn = false;
        tweeningOut = false;
    }
};

// A screen that writes "<name>:<hook>" for its hooks and events into a shared log.
class RecordingScreen : public ScreenBaseT<RecordingScreen> {
public:
    // Null until Watch is called; Note then writes nothing, so a screen can also be used
    // unwatched.
    Log log;
    bool handlesBackKey = false;

    bool IsVisible() const { return _isVisible; }
    ScreenFlow* NavigateFlow() const { return _screenFlowForNavigateEndFlow; }
    const std::vector<Platform::Ref<IScreenTweener>>& Tweeners() const { return _tweeners; }
    void SetSafeRect(Platform::RectTransform* rect) { _screenSafeRect.Reset(rect); }

    // Call once per screen, as a second call would add the listeners again and double the
    // completion entries.
    void Watch(Log shared) {
        log = std::move(shared);
        _pOnShowComplete.Add([this] { Note("showComplete"); });
        _pOnExitComplete.Add([this] { Note("exitComplete"); });
    }
    void Note(const std::string& what) {
        if (log) log->push_back(Name() + ":" + what);
    }

    void OnInitialise() override {
        // The base hook runs before the note in each of these overrides, so anything it logs comes
        // first.
        ScreenBaseT::OnInitialise();
        Note("initialise");
    }
    void OnShowScreen() override {
        ScreenBaseT::OnShowScreen();
        Note("show");
    }
    void OnExitScreen() override {
        ScreenBaseT::OnExitScreen();
        Note("exit");
    }
    void OnScreenSoftExitComplete() override {
        ScreenBaseT::OnScreenSoftExitComplete();
        Note("softExit");
    }
    void OnDeviceBackButtonPressed(bool& isHandled) override {
        ScreenBaseT::OnDeviceBackButtonPressed(isHandled);
        Note("back");
        // Only ever raises the flag, so a key press already marked as handled stays so.
        if (handlesBackKey) isHandled = true;
    }
};

inline RecordingScreen* MakeScreen(const std::string& name, const Log& log, Platform::SceneObject* parent = nullptr) {
    Platform::SceneObject* o = Platform::SceneObject::Create(name);
    if (parent) o->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* s = o->AddComponent<RecordingScreen>();
    s->Watch(log);
    // Comes last, so the screen is complete and watched but inactive until a request shows it.
    o->SetActive(false);
    return s;
}

inline TestTweener* AddTweener(ScreenBase* screen, bool autoIn, bool autoOut, bool blocking) {
    auto* t = screen->GetSceneObject()->AddComponent<TestTweener>();
    t->autoIn = autoIn;
    t->autoOut = autoOut;
    t->blocking = blocking;
    return t;
}

}  // namespace ScreenTesting

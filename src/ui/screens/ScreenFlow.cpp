/*
 * Runs every change of screen through one reusable transition and keeps the history to go back to.
 * The public calls all end in DoScreenTransition, which starts the transition, redirects it or
 * cancels it, depending on its stage. The current screen is empty while a transition runs and is
 * set again by the completion callback, so the two together tell which screen the flow is on.
 * Reset makes a used flow ready for another run.
 */
#include "ui/screens/ScreenFlow.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/gui/Gui.h"
#include "ui/screens/ScreenBase.h"

using Platform::Log;

ScreenFlow::ScreenFlow() { Reset(); }

ScreenBase* ScreenFlow::_pCurrentScreen() const {
    // Empty during a transition, when the transition itself knows which screen is leaving or
    // coming in.
    if (ScreenBase* current = _currentScreen.Get()) return current;
    return _screenTransition._pCurrentScreen();
}

void ScreenFlow::Reset() {
    // Only the end event loses its subscribers here; those of _pOnScreenChanged stay through a
    // reset.
    _pOnEnd.Clear();
    _currentScreen.Reset();
    _screenHistory.clear();
    _screenTransition.Reset();
}

void ScreenFlow::ShowScreen(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                            Callback onComplete) {
    if (!Platform::IsAlive(nextScreen)) {
        Log::Error(std::string(LOG_TAG) + "Null nextScreen");
        return;
    }
    // Clearing wins over adding: with both flags set, the screen being left is not put on the
    // emptied history.
    DoScreenTransition(doClearHistory, doAddCurrentScreenToHistory && !doClearHistory, nextScreen,
                       std::move(onComplete));
}

void ScreenFlow::ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, Callback onComplete) {
    DoScreenTransition(doClearHistory, doAddCurrentScreenToHistory && !doClearHistory, nullptr, std::move(onComplete));
}

void ScreenFlow::ShowPreviousScreen(Callback onComplete) {
    // The current screen is also empty during a transition, so going back then changes nothing and
    // reports completion at once.
    if (!_currentScreen || _screenHistory.empty()) {
        if (onComplete && onComplete.IsTargetAlive()) onComplete();
        return;
    }
    ScreenBase* previous = _screenHistory.back().Get();
    _screenHistory.pop_back();
    if (!previous) {
        Log::Error(std::string(LOG_TAG) + "Null prevScreen");
        return;
    }
    DoScreenTransition(false, false, previous, std::move(onComplete));
}

void ScreenFlow::End(Callback onComplete) {
    // The flow's own completion runs first, so _pOnScreenChanged is raised before _pOnEnd, and the
    // caller's callback comes last.
    DoScreenTransition(false, true, nullptr, Callback([this, onComplete] {
                           _pOnEnd.Raise();
                           if (onComplete && onComplete.IsTargetAlive()) onComplete();
                       }));
}

void ScreenFlow::DoScreenTransition(bool doClearHistory, bool doAddCurrScreenToHistory, ScreenBase* nextScreen,
                                    Callback onComplete) {
    if (doClearHistory) _screenHistory.clear();
    Platform::Ref<ScreenBase> next(nextScreen);
    Callback completion([this, next, onComplete] {
        _currentScreen = next;
        _pOnScreenChanged.Raise();
        if (onComplete && onComplete.IsTargetAlive()) onComplete();
    });

    if (_screenTransition._pCurrentStage() == ScreenTransition::EStage::IN) {
        // Layers kept from the screen being left belong to no screen once the show is cancelled;
        // those the new screen does not carry go now, or they would stay showing for good.
        const std::vector<Platform::Ref<ScreenBase>> kept = _screenTransition._pKeepLayers();
        // Cancelling leaves the kept layers alone, which is why they are copied beforehand and
        // sorted out below. No screen is current at this point, so the new one starts straight in
        // the IN stage.
        _screenTransition.Cancel();
        const auto* nextLayers = nextScreen ? nextScreen->_pLayers() : nullptr;
        for (const auto& k : kept) {
            ScreenBase* layer = k.Get();
            if (!layer || layer == nextScreen) continue;
            const bool carried = nextLayers && std::any_of(nextLayers->begin(), nextLayers->end(),
                                                           [layer](const auto& l) { return l.Get() == layer; });
            if (!carried) layer->ExitScreen(false, true);
        }
    } else if (_screenTransition._pCurrentStage() == ScreenTransition::EStage::OUT) {
        // The screen is already leaving, so only the target and the completion are replaced, and
        // the history gets no second entry. Going from A to B with A added, then to C while A
        // leaves, gives the history [A] and shows C; the callback passed for B never runs.
        _screenTransition.Modify(nextScreen, std::move(completion));
        return;
    }

    ScreenBase* leaving = _currentScreen.Get();
    if (!leaving) {
        _screenTransition.Init(this, nextScreen, std::move(completion));
        return;
    }
    if (doAddCurrScreenToHistory) _screenHistory.emplace_back(leaving);
    // This must precede Init: a transition that finishes within that call sets the current screen,
    // and a later reset would wipe it.
    _currentScreen.Reset();
    _screenTransition.Init(leaving, nextScreen, std::move(completion));
}

void ScreenFlow::DebugRender(int leftX, int topY, int columnWidth, int lineHeight) const {
    (void)topY;
    const float x = static_cast<float>(leftX);
    const float w = static_cast<float>(columnWidth);
    const float h = static_cast<float>(lineHeight);
    auto nameOf = [](const ScreenBase* s) { return s ? s->Name() : std::string(); };
    if (_pIsTransitioning()) {
        // With a line height of 20 the two boxes sit at 10 and 30, a settled screen sits at 20,
        // and the history starts at 60, newest first.
        const float y = static_cast<float>(lineHeight / 2);
        Platform::Gui::Box({x, y, w, h}, nameOf(_screenTransition._pScreenIn()));
        Platform::Gui::Box({x, y + h, w, h}, nameOf(_screenTransition._pScreenOut()));
    } else {
        Platform::Gui::Box({x, h, w, h}, nameOf(_currentScreen.Get()));
    }
    float y = 3.0f * h;
    for (auto it = _screenHistory.rbegin(); it != _screenHistory.rend(); ++it, y += h) {
        const ScreenBase* s = it->Get();
        Platform::Gui::Box({x, y, w, h}, s ? s->Name() : std::string("null"));
    }
}

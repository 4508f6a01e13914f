#pragma once
#include <vector>

#include "platform/Callback.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "ui/screens/ScreenTransition.h"

class ScreenBase;
class IScreenTransitionManager;

// One navigation stack of screens: one current screen at a time, a history to go back to, and
// one reusable transition through which every change runs. A flow outlives the screens it shows
// (the screen facade keeps its flows for the whole run).
class ScreenFlow {
public:
    static constexpr const char* LOG_TAG = "[ScreenFlow] ";
    using Callback = Platform::Callback<void()>;

    ScreenFlow();
    ScreenFlow(const ScreenFlow&) = delete;
    ScreenFlow& operator=(const ScreenFlow&) = delete;

    // Raised after every completed transition, once the current screen is set.
    Platform::Event<> _pOnScreenChanged;
    // Raised when End completes.
    Platform::Event<> _pOnEnd;

    // The current screen; during a transition the screen being left (OUT) or shown (IN).
    ScreenBase* _pCurrentScreen() const;
    bool _pIsTransitioning() const { return _screenTransition._pCurrentStage() != ScreenTransition::EStage::NULL_; }
    bool _pIsTransitioningIn() const { return _screenTransition._pCurrentStage() == ScreenTransition::EStage::IN; }
    bool _pIsTransitioningOut() const { return _screenTransition._pCurrentStage() == ScreenTransition::EStage::OUT; }
    IScreenTransitionManager* _pTransitionManager() { return &_screenTransition; }
    const ScreenTransition& _pScreenTransition() const { return _screenTransition; }
    // Oldest first.
    const std::vector<Platform::Ref<ScreenBase>>& _pScreenHistory() const { return _screenHistory; }

    void ShowScreen(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                    Callback onComplete = nullptr);
    void ShowPreviousScreen(Callback onComplete = nullptr);
    void ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, Callback onComplete = nullptr);
    void End(Callback onComplete = nullptr);
    void Reset();
    void DoScreenTransition(bool doClearHistory, bool doAddCurrScreenToHistory, ScreenBase* nextScreen,
                            Callback onComplete);

    // Immediate-mode GUI boxes in a column `columnWidth` wide at leftX; topY is not used.
    void DebugRender(int leftX, int topY, int columnWidth, int lineHeight) const;

private:
    Platform::Ref<ScreenBase> _currentScreen;
    std::vector<Platform::Ref<ScreenBase>> _screenHistory;
    ScreenTransition _screenTransition;
};

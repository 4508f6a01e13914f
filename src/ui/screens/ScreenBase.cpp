/*
 * Runs a screen from show to exit: ShowScreen activates the object and starts the automatic
 * tweeners, OnFrame polls them, and the matching completion method runs the waiting callbacks. An
 * exit has two ends: the soft exit releases the next screen and may come while animations still
 * run, the hard exit hides the object. _tweenType tells which direction is in progress; when no
 * tweener starts, a show or exit completes within the call. Layers are screens of their own, shown
 * in the same flow when added to a showing screen.
 */
#include "ui/screens/ScreenBase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "core/seams/Facades.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/device/Device.h"
#include "ui/screens/ScreenFacade.h"
#include "ui/screens/ScreenFlow.h"

using Platform::Log;

const char* ScreenBase::TweenTypeName(ScreenTweenType type) {
    switch (type) {
        case ScreenTweenType::Idle: return "Idle";
        case ScreenTweenType::TweenIn: return "TweenIn";
        case ScreenTweenType::TweenOut: return "TweenOut";
    }
    return "Idle";
}

// One event shared by all screens, raised with the screen whose depth changed. The reset callback
// is registered once, on first use, and drops the listeners.
Platform::Event<ScreenBase*>& ScreenBase::_pOnScreenDepthChanged() {
    static Platform::Event<ScreenBase*> event;
    static const bool registered = Platform::ResetRegistry::Add([] { event.Clear(); });
    (void)registered;
    return event;
}

// Empty callbacks and those whose target is gone are skipped, so an object destroyed while waiting
// is not called.
void ScreenBase::RunAll(const std::vector<Callback>& callbacks) {
    for (const Callback& cb : callbacks)
        if (cb && cb.IsTargetAlive()) cb();
}

// Creation.

void ScreenBase::OnCreate() {
    Component::OnCreate();
    // A canvas that is already set is kept. One found here gets the depth at once, as a depth set
    // earlier had no canvas to reach.
    if (!_canvas) {
        _canvas.Reset(GetComponent<Platform::Canvas>());
        RefreshCanvasSortingOrder();
    }
    _panel.Reset(GetComponent<Platform::CanvasGroup>());
}

// Properties.

float ScreenBase::_pAlpha() const {
    const Platform::CanvasGroup* panel = _panel.Get();
    return panel ? panel->Alpha() : 1.0f;
}

void ScreenBase::_pAlpha(float alpha) {
    if (Platform::CanvasGroup* panel = _panel.Get()) panel->SetAlpha(alpha);
}

void ScreenBase::_pDepth(int depth) {
    // Setting the same depth again raises no event.
    if (depth == _qguiScreenDepth) return;
    _qguiScreenDepth = depth;
    RefreshCanvasSortingOrder();
    _pOnScreenDepthChanged().Raise(this);
}

void ScreenBase::RefreshCanvasSortingOrder() {
    if (Platform::Canvas* canvas = _canvas.Get()) canvas->SetSortingOrder(_qguiScreenDepth);
}

// Lifecycle.

void ScreenBase::RegisterScreen() { OnRegisterScreen(); }

// Running it again rebuilds the list. Inactive objects are searched too, as ShowScreen calls this
// before it activates the screen.
void ScreenBase::Initialise() {
    _tweeners.clear();
    if (Platform::SceneObject* o = GetSceneObject()) {
        for (IScreenTweener* t : o->GetComponentsInChildren<IScreenTweener>(true)) _tweeners.emplace_back(t);
    }
    // Set before the hook, so a show begun inside OnInitialise does not initialise a second time.
    _initialised = true;
    OnInitialise();
}

// False means the screen belongs to another flow; onComplete is then neither kept nor run. The
// flow is held until the exit completes, so a screen still playing its exit in one flow is refused
// by another too.
bool ScreenBase::ShowScreen(ScreenFlow* screenFlow, bool isScreenTransition, Callback onComplete) {
    (void)isScreenTransition;
    if (!_initialised) Initialise();
    if (_screenFlow != nullptr && _screenFlow != screenFlow) {
        Log::Error("ShowScreen: '" + Name() + "' already has a different screen flow set, ie already shown in a "
                   "different flow!",
                   this);
        return false;
    }
    // A screen still playing its exit is finished off first, so that exit's end cannot hide the
    // screen once this show has begun.
    if (_tweenType == ScreenTweenType::TweenOut) EndTweenOut();

    // Must come after the exit is finished off, which clears _screenFlow. The second pointer is
    // not cleared there, so a screen that has exited can still navigate.
    _screenFlow = screenFlow;
    _screenFlowForNavigateEndFlow = screenFlow;
    if (Platform::SceneObject* o = GetSceneObject()) o->SetActive(true);
    _isVisible = true;

    // Read before the flag is set below. A screen already showing runs its hook again and
    // completes at once, without starting its tweeners again.
    const bool wasShowing = _isShowing;
    OnShowScreen();
    _isShowing = true;
    if (onComplete) _onNextShowComplete.push_back(std::move(onComplete));

    if (wasShowing) {
        OnScreenShowComplete();
        return true;
    }
    bool started = false;
    for (std::size_t i = 0; i < _tweeners.size(); ++i) {
        IScreenTweener* t = _tweeners[i].Get();
        if (t && t->_pIsAutoTweenIn()) {
            t->BeginAutoTweenIn();
            started = true;
        }
    }
    if (started) {
        _tweenType = ScreenTweenType::TweenIn;
    } else {
        OnScreenShowComplete();
    }
    return true;
}

void ScreenBase::OnShowScreen() {
    _pOnShowScreen.Raise();
    if (_pUseSafeArea()) RefeshScreenSafe();
}

void ScreenBase::OnScreenShowComplete() {
    ForceEndTransitionWidgetsAutoTweenIn();
    // Callbacks added while these run belong to this show and are dropped with it.
    std::vector<Callback> pending = _onNextShowComplete;
    RunAll(pending);
    _onNextShowComplete.clear();
    _pOnShowComplete.Raise();
}

void ScreenBase::ExitScreen(bool isScreenTransition, bool isForceExitImmediate) {
    OnExitScreen();
    // The jobs begin before any tweener starts, because an exit without one completes inside this
    // call and its end callbacks must find their jobs open. Both lists are emptied when run, so no
    // end is called twice.
    if (_screenFlow != nullptr && isScreenTransition) {
        IScreenTransitionManager* manager = _screenFlow->_pTransitionManager();
        manager->BeginExitScreenJob();
        manager->BeginBlockNextScreenJob();
        _onNextHardExitComplete.emplace_back(manager, &IScreenTransitionManager::EndExitScreenJob);
        _onNextSoftExitComplete.emplace_back(manager, &IScreenTransitionManager::EndBlockNextScreenJob);
    }
    bool started = false;
    if (!isForceExitImmediate) {
        for (std::size_t i = 0; i < _tweeners.size(); ++i) {
            IScreenTweener* t = _tweeners[i].Get();
            if (t && t->_pIsAutoTweenOut()) {
                t->BeginAutoTweenOut();
                started = true;
            }
        }
    }
    if (started) {
        _tweenType = ScreenTweenType::TweenOut;
    } else {
        OnScreenExitComplete();
    }
}

void ScreenBase::OnExitScreen() { _pOnExitScreen.Raise(); }

// The state is cleared before the object is hidden and the callbacks run, so a callback that shows
// the screen again finds it free of its flow and not showing.
void ScreenBase::OnScreenExitComplete() {
    ForceEndTransitionWidgetsAutoTweenOut();
    _isVisible = false;
    _isShowing = false;
    _isManualShow = false;
    _screenFlow = nullptr;
    _tweenType = ScreenTweenType::Idle;
    if (Platform::SceneObject* o = GetSceneObject()) o->SetActive(false);
    _pOnExitComplete.Raise();
    // Swapped out first, so a callback added during the run waits for the next exit instead of
    // being run or lost now.
    std::vector<Callback> taken;
    taken.swap(_onNextHardExitComplete);
    RunAll(taken);
    // The soft exit comes here at the latest; if OnFrame has already brought it about, the list is
    // empty and nothing happens.
    CheckScreenSoftExitComplete();
}

// OnFrame may call this on many frames of one exit; emptying the list makes it act once. With no
// callbacks waiting, OnScreenSoftExitComplete is not called either.
void ScreenBase::CheckScreenSoftExitComplete() {
    if (_onNextSoftExitComplete.empty()) return;
    std::vector<Callback> taken;
    taken.swap(_onNextSoftExitComplete);
    RunAll(taken);
    OnScreenSoftExitComplete();
}

// The waiting show callbacks are dropped first, as the show they wait for is given up. The forced
// exit starts no tweener, so it completes within this call, and the exit events are still raised.
void ScreenBase::CancelShowScreen() {
    if (!_isVisible) return;
    _onNextShowComplete.clear();
    ExitScreen(false, true);
}

// Per frame.

int ScreenBase::CountActiveTweeners(int& autoTweenInCountOut, int& autoTweenOutCountOut,
                                    int& autoTweenOutBlockingCountOut) {
    // Only the direction in progress is counted, so an idle screen gives zeros. The blocking count
    // is a part of the exit count and is not added to the sum.
    autoTweenInCountOut = 0;
    autoTweenOutCountOut = 0;
    autoTweenOutBlockingCountOut = 0;
    for (std::size_t i = 0; i < _tweeners.size(); ++i) {
        IScreenTweener* t = _tweeners[i].Get();
        if (!t) continue;
        if (_tweenType == ScreenTweenType::TweenIn) {
            if (t->_pIsAutoTweenIn() && t->_pIsTweeningIn()) ++autoTweenInCountOut;
        } else if (_tweenType == ScreenTweenType::TweenOut) {
            if (t->_pIsAutoTweenOut() && t->_pIsTweeningOut()) {
                ++autoTweenOutCountOut;
                if (t->_pIsAutoTweenOutBlocking()) ++autoTweenOutBlockingCountOut;
            }
        }
    }
    return autoTweenInCountOut + autoTweenOutCountOut;
}

void ScreenBase::OnFrame() {
    Component::OnFrame();
    int in = 0, out = 0, outBlocking = 0;
    CountActiveTweeners(in, out, outBlocking);
    // Say two tweeners play an exit and one of them blocks: out is 2 and outBlocking 1, and the
    // screen waits. When the blocking one finishes, out is 1 and outBlocking 0, so the soft exit
    // runs while the other plays on. At out 0 the exit completes and the object is hidden.
    if (_tweenType == ScreenTweenType::TweenOut) {
        if (out == 0) {
            EndTweenOut();
        } else if (outBlocking == 0) {
            CheckScreenSoftExitComplete();
        }
    } else if (_tweenType == ScreenTweenType::TweenIn) {
        if (in == 0) EndTweenIn();
    }
    if (_pUseSafeArea()) RefeshScreenSafe();
}

void ScreenBase::EndTweenIn() {
    if (_tweenType != ScreenTweenType::TweenIn) {
        Log::Error(std::string(LOG_TAG) + "EndTweenIn - Tween state = " + TweenTypeName(_tweenType), this);
        return;
    }
    // Idle goes in before the callbacks run: one of them may start an exit, whose TweenOut would
    // otherwise be overwritten.
    _tweenType = ScreenTweenType::Idle;
    OnScreenShowComplete();
}

void ScreenBase::EndTweenOut() {
    if (_tweenType != ScreenTweenType::TweenOut) {
        Log::Error(std::string(LOG_TAG) + "EndTweenOut - Tween state = " + TweenTypeName(_tweenType), this);
        return;
    }
    _tweenType = ScreenTweenType::Idle;
    OnScreenExitComplete();
}

void ScreenBase::ForceEndTransitionWidgetsAutoTweenIn() {
    for (std::size_t i = 0; i < _tweeners.size(); ++i) {
        IScreenTweener* t = _tweeners[i].Get();
        if (t && t->_pIsAutoTweenIn() && t->_pIsTweeningIn()) t->ForceEndTween();
    }
}

void ScreenBase::ForceEndTransitionWidgetsAutoTweenOut() {
    for (std::size_t i = 0; i < _tweeners.size(); ++i) {
        IScreenTweener* t = _tweeners[i].Get();
        if (t && t->_pIsAutoTweenOut() && t->_pIsTweeningOut()) t->ForceEndTween();
    }
}

// Layers.

bool ScreenBase::HasLayer(const ScreenBase* layer) const {
    if (!_layers) return false;
    for (const auto& l : *_layers)
        if (l.Get() == layer) return true;
    return false;
}

// A copy without the entries whose screen is gone. Loops run over it because the calls they make
// may add or remove layers.
std::vector<ScreenBase*> ScreenBase::PresentLayers() const {
    std::vector<ScreenBase*> out;
    if (!_layers) return out;
    out.reserve(_layers->size());
    for (const auto& l : *_layers)
        if (ScreenBase* s = l.Get()) out.push_back(s);
    return out;
}

// A layer already listed is not added twice, but it is still shown if this screen is showing and
// the layer is not. On a hidden screen the layer is only stored.
void ScreenBase::AddLayer(ScreenBase* layer) {
    if (!Platform::IsAlive(layer)) return;
    if (!_layers) _layers = std::make_unique<std::vector<Platform::Ref<ScreenBase>>>();
    if (!HasLayer(layer)) _layers->emplace_back(layer);
    if (_isShowing && !layer->_isShowing) layer->ShowScreen(_screenFlow, false, nullptr);
}

void ScreenBase::RemoveLayer(ScreenBase* layer) {
    if (!Platform::IsAlive(layer) || !HasLayer(layer)) return;
    // The exit may go on animating after the layer has left the list; the layer's own OnFrame
    // finishes it.
    if (_isShowing && layer->_isShowing) layer->ExitScreen(false, false);
    auto& list = *_layers;
    list.erase(std::find_if(list.begin(), list.end(), [layer](const auto& l) { return l.Get() == layer; }));
}

void ScreenBase::RemoveAllLayers() {
    if (_isShowing) {
        for (ScreenBase* layer : PresentLayers())
            if (layer->_isShowing) layer->ExitScreen(false, false);
    }
    if (_layers) _layers->clear();
}

void ScreenBase::SetLayers(const std::vector<ScreenBase*>& layers) {
    RemoveAllLayers();
    for (ScreenBase* layer : layers) AddLayer(layer);
}

// layerMatch filters the layers only; the screen itself is not tested. A null match accepts every
// layer.
void ScreenBase::ForEachLayer(bool includeSelf, const ScreenAction& action, const ScreenPredicate& layerMatch) {
    if (!action) return;
    if (includeSelf) action(this);
    for (ScreenBase* layer : PresentLayers())
        if (!layerMatch || layerMatch(layer)) action(layer);
}

std::shared_ptr<VeltoEngine::JobCounter> ScreenBase::ForEachLayerAsync(bool includeSelf,
                                                                       const AsyncScreenAction& asyncAction,
                                                                       Callback onComplete,
                                                                       const ScreenPredicate& layerMatch) {
    if (!asyncAction) {
        if (onComplete && onComplete.IsTargetAlive()) onComplete();
        return nullptr;
    }
    auto counter = std::make_shared<VeltoEngine::JobCounter>(std::move(onComplete));
    // This extra job keeps the count above zero while the actions are started. Without it, an
    // action that finishes at once could bring the count to zero before the next one begins.
    counter->BeginJob();
    auto run = [&](ScreenBase* screen) {
        counter->BeginJob();
        // The callback shares ownership of the counter, which therefore lives as long as an action
        // keeps its callback, even if the caller keeps nothing.
        asyncAction(screen, Callback([counter] { counter->EndJob(); }));
    };
    ForEachLayer(includeSelf, run, layerMatch);
    counter->EndJob();
    // Null tells the caller that nothing is left to wait for.
    if (!counter->_pHasJobs()) return nullptr;
    return counter;
}

ScreenBase* ScreenBase::FindLayer(bool includeSelf, const ScreenPredicate& pred) {
    if (!pred) {
        if (includeSelf) return this;
        // The first entry, even when it no longer stands for a screen.
        if (_layers && !_layers->empty()) return _layers->front().Get();
        return nullptr;
    }
    // The screen itself goes ahead of its layers, which are tried in list order.
    if (includeSelf && pred(this)) return this;
    for (ScreenBase* layer : PresentLayers())
        if (pred(layer)) return layer;
    return nullptr;
}

// Navigation.

void ScreenBase::Navigate(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                          Callback onComplete) {
    // Null until the first accepted show. The call then ends here and onComplete does not run.
    if (!_screenFlowForNavigateEndFlow) {
        Log::Error(Name() + ": Navigate: Null _screenFlowForNavigateEndFlow", this);
        return;
    }
    _screenFlowForNavigateEndFlow->ShowScreen(nextScreen, doClearHistory, doAddCurrentScreenToHistory,
                                              std::move(onComplete));
}

void ScreenBase::NavigateBack(Callback onComplete) {
    if (!_screenFlowForNavigateEndFlow) {
        Log::Error(Name() + ": NavigateBack: Null _screenFlowForNavigateEndFlow", this);
        return;
    }
    _screenFlowForNavigateEndFlow->ShowPreviousScreen(std::move(onComplete));
}

void ScreenBase::EndFlow(Callback onComplete) {
    if (!_screenFlowForNavigateEndFlow) {
        Log::Error(Name() + ": EndFlow: Null _screenFlowForNavigateEndFlow", this);
        return;
    }
    _screenFlowForNavigateEndFlow->End(std::move(onComplete));
}

void ScreenBase::ShowPopupOverlay(ScreenBase* popupOverlay, Callback onShowComplete, Callback onPopupOverlayEnd) {
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    // Without a facade neither callback runs.
    if (!facade) {
        Log::Error(Name() + ": ShowPopupOverlay: Screen Facade not found!", this);
        return;
    }
    facade->ShowPopupOverlay(popupOverlay, std::move(onShowComplete), std::move(onPopupOverlayEnd));
}

// The screen itself is asked first, then its showing layers in list order, until one sets
// isHandled.
void ScreenBase::NotifyDeviceBackButtonPressed(bool& isHandled) {
    if (isHandled) return;
    OnDeviceBackButtonPressed(isHandled);
    for (ScreenBase* layer : PresentLayers()) {
        if (isHandled) break;
        if (layer->_isShowing) layer->OnDeviceBackButtonPressed(isHandled);
    }
}

void ScreenBase::NotifyLayoutChanged(bool hasContentChanged) { _pOnLayoutChanged.Raise(hasContentChanged); }

// Safe area.

Platform::Rect ScreenBase::GetSafeArea() const {
    const Platform::ScreenRect area = Platform::Screen::SafeArea();
    return {area.x, area.y, area.width, area.height};
}

// Called on each frame and each show, so the anchors are left alone while the area equals the last
// one applied.
void ScreenBase::RefeshScreenSafe() {
    const Platform::Rect area = GetSafeArea();
    if (area != _lastSafeArea) ApplySafeArea(area);
}

void ScreenBase::ApplySafeArea(const Platform::Rect& rect) {
    Platform::RectTransform* rt = _screenSafeRect.Get();
    if (!rt) return;
    _lastSafeArea = rect;
    const float width = static_cast<float>(Platform::Screen::Width());
    const float height = static_cast<float>(Platform::Screen::Height());
    if (!(width > 0.0f) || !(height > 0.0f)) {
        // Anchors divided by a zero size would not be numbers; the rectangle keeps its own.
        Log::Error(std::string(LOG_TAG) + "ApplySafeArea: The screen has no size", this);
        return;
    }
    // Anchors are fractions of the screen. On 1000 by 2000 pixels, an area at (0, 100) sized 1000
    // by 1800 gives (0, 0.05) to (1, 0.95).
    rt->SetAnchorMin({rect.x / width, rect.y / height});
    rt->SetAnchorMax({(rect.x + rect.width) / width, (rect.y + rect.height) / height});
}

// Utilities.

std::string ScreenBase::Localise(const std::string& key) {
    Log::Error(std::string(LOG_TAG) + "Localisation not supported!", this);
    return key;
}

// The first character is made upper case, and each later one that toupper leaves unchanged gets a
// space in front. That includes digits: "playerHP2" becomes "Player H P 2".
std::string ScreenBase::formatCamelCaseForDebug(const std::string& camelCase) {
    if (camelCase.empty()) return {};
    std::string out;
    out.reserve(camelCase.size() * 2);
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(camelCase[0])));
    for (std::size_t i = 1; i < camelCase.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(camelCase[i]);
        if (std::toupper(c) == c) out += ' ';
        out += static_cast<char>(c);
    }
    return out;
}

// The range 0 to 1 is split into as many equal segments as there are colours, and the last one
// blends back to the first colour. With 4 colours a segment is 0.25: 0.375 falls in the second,
// fmod leaves 0.125, and times 4 that is 0.5, halfway from colours[1] to colours[2]. In the same
// way 0.875 is halfway from colours[3] to colours[0].
Platform::Color ScreenBase::getColourFromArray(const std::vector<Platform::Color>& colours, float decimalProgress) {
    const std::size_t n = colours.size();
    if (n < 2) {
        Log::Info("ScreenBase: Must have at least 2 colours in order to use 'getColourFromArray'!");
        return Platform::Color::White();
    }
    const float segment = 1.0f / static_cast<float>(n);
    float end = 0.0f;
    for (std::size_t i = 1; i <= n; ++i) {
        end += segment;
        if (end > decimalProgress) {
            const float blend = std::fmod(decimalProgress, segment) * static_cast<float>(n);
            return Platform::Color::Lerp(colours[i - 1], colours[i % n], blend);
        }
    }
    // Reached when the progress is not below the end of the last segment, such as exactly 1 with 4
    // colours.
    return Platform::Color::White();
}

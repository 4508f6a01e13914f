/*
 * Keeps the registered screens and the flows that show them, and derives the current screen and
 * the location path from the active flows. Screens join through RegisterScreen, whose jobs are
 * counted so that the sibling order is refreshed after a batch rather than during it. Flows come
 * from a pool: one main flow is taken at creation for the ordinary show calls, and a popup overlay
 * borrows another until that flow ends. A screen change in a pooled flow re-sorts the active flows
 * by depth, and the current screen and location are then read from that order. OnCreate has to run
 * before screens register or show.
 */
#include "ui/screens/ScreenFacade.h"

#include <algorithm>
#include <utility>

#include "core/seams/Facades.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Instantiate.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "ui/input/BackButtonHandler.h"

using Platform::Log;

namespace {
// The static inside is one per type argument, so two events stay apart only if their types differ.
template <class E>
E& ResettableEvent() {
    static E event;
    // Initialised on the first call only, so the clearing action joins the registry once however
    // often the event is fetched.
    static const bool registered = Platform::ResetRegistry::Add([] { event.Clear(); });
    (void)registered;
    return event;
}
struct ScreenChangedTag {};
struct LocationChangedTag {};

// A work list reused between sorts, as clearing a vector keeps its capacity. Its content means
// nothing outside RefreshScreenOrder, which refills it at the start.
std::vector<Platform::Ref<ScreenBase>>& SortedScreens() {
    static std::vector<Platform::Ref<ScreenBase>> scratch;
    static const bool registered = Platform::ResetRegistry::Add([] { scratch.clear(); });
    (void)registered;
    return scratch;
}

// The tag gives two events of the same signature different types. Without it ResettableEvent would
// return one shared event, and a screen change would also reach the location listeners.
template <class Tag>
struct TaggedEvent : Platform::Event<> {};
struct RegisterEvent : Platform::Event<ScreenBase*> {};
}  // namespace

Platform::Event<ScreenBase*>& ScreenFacade::_pOnRegisterScreen() { return ResettableEvent<RegisterEvent>(); }
Platform::Event<>& ScreenFacade::_pOnCurrentScreenChanged() {
    return ResettableEvent<TaggedEvent<ScreenChangedTag>>();
}
Platform::Event<>& ScreenFacade::_pOnCurrentLocationChanged() {
    return ResettableEvent<TaggedEvent<LocationChangedTag>>();
}

// Orders flows by the depth of their current screen, shallowest first, with flows that show no
// screen behind them. Two flows without a screen compare as equal, so a stable sort leaves them in
// place.
const ScreenFacade::FlowComparison& ScreenFacade::_sCompareScreenFlowDepth() {
    static FlowComparison compare;
    static const bool registered = Platform::ResetRegistry::Add([] { compare = nullptr; });
    (void)registered;
    // A reset empties the comparison, so it is rebuilt on the next call.
    if (!compare) {
        compare = [](const ScreenFlow* a, const ScreenFlow* b) {
            const ScreenBase* sa = a ? a->_pCurrentScreen() : nullptr;
            const ScreenBase* sb = b ? b->_pCurrentScreen() : nullptr;
            // Depths 5 and 20 give -15, so the flow at depth 5 goes first; equal depths give 0 and
            // neither goes first.
            if (sa && sb) return sa->_pDepth() - sb->_pDepth() < 0;
            return sa != nullptr && sb == nullptr;
        };
    }
    return compare;
}

// Creation and registration.

void ScreenFacade::OnCreate() {
    Component::OnCreate();
    Facades<ScreenFacade>::Register(this);
    ScreenBase::_pOnScreenDepthChanged().Add(
        Platform::Callback<void(ScreenBase*)>(this, &ScreenFacade::OnScreenDepthChanged));
    BackButtonHandler::_pOnDeviceBackButtonPressed().Add(
        Platform::Callback<void(bool&)>(this, &ScreenFacade::OnDeviceBackButtonPressed));
    _screens.clear();
    _screenSingletons.clear();
    _currentLocationBuilder.clear();
    // Must exist before the first registration: the begin and end methods use the pointer
    // unchecked.
    _screenRegistrationJobs =
        std::make_unique<VeltoEngine::JobCounter>(Callback(this, &ScreenFacade::OnEndScreenRegistrationJobs));
    InitScreenFlows();
    Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
}

void ScreenFacade::OnFirstFrame() {
    Component::OnFirstFrame();
    // This outer job keeps the count above zero while the loop opens and closes a job per screen,
    // so ordering and the OnNewScreensRegistered round wait until the whole batch is in.
    BeginScreenRegistrationJob();
    for (ScreenBase* screen : GetSceneObject()->GetComponentsInChildren<ScreenBase>(true)) RegisterScreen(screen);
    EndScreenRegistrationJob();
}

void ScreenFacade::BeginScreenRegistrationJob() { _screenRegistrationJobs->BeginJob(); }
void ScreenFacade::EndScreenRegistrationJob() { _screenRegistrationJobs->EndJob(); }

// Registering a screen again does not list it twice, but its own RegisterScreen and the event
// still run again.
void ScreenFacade::RegisterScreen(ScreenBase* screen) {
    if (!Platform::IsAlive(screen)) return;
    BeginScreenRegistrationJob();
    const bool listed =
        std::any_of(_screens.begin(), _screens.end(), [screen](const auto& s) { return s.Get() == screen; });
    if (!listed) _screens.emplace_back(screen);
    // Dereferencing gives the concrete type of the screen, not ScreenBase, so the singleton map
    // has one entry per concrete class.
    const std::type_index type(typeid(*screen));
    auto it = _screenSingletons.find(type);
    // An entry whose screen has been destroyed reads as empty and is taken over. A second living
    // screen of the type is only logged: the first keeps the entry, yet the newcomer stays listed
    // and goes on to register.
    if (it == _screenSingletons.end() || !it->second) {
        _screenSingletons[type] = Platform::Ref<ScreenBase>(screen);
    } else if (it->second.Get() != screen) {
        Log::Error("[ScreenFacade] Different " + Platform::DemangledTypeName(typeid(*screen), true) +
                       " singleton already registered!",
                   screen);
    }
    screen->RegisterScreen();
    _pOnRegisterScreen().Raise(screen);
    EndScreenRegistrationJob();
}

void ScreenFacade::OnEndScreenRegistrationJobs() {
    CheckRefreshScreenOrder();
    // A hook may register more screens; walk the list as it is now.
    const std::vector<Platform::Ref<ScreenBase>> screens = _screens;
    for (const auto& s : screens)
        if (ScreenBase* screen = s.Get()) screen->OnNewScreensRegistered();
}

void ScreenFacade::OnScreenDepthChanged(ScreenBase* screen) {
    (void)screen;
    CheckRefreshScreenOrder();
}

void ScreenFacade::CheckRefreshScreenOrder() {
    // While jobs are open the sort is put off; OnEndScreenRegistrationJobs calls this again when
    // they are over.
    if (_pHasScreenRegistrationJobs()) return;
    RefreshScreenOrder(_screens);
}

void ScreenFacade::RefreshScreenOrder(const std::vector<Platform::Ref<ScreenBase>>& screens) {
    auto& sorted = SortedScreens();
    sorted.clear();
    for (const auto& s : screens)
        if (s) sorted.push_back(s);
    // Stable, so screens of equal depth keep their registration order. Depths 30, 10, 10 end with
    // the two tens at sibling indexes 0 and 1 and the thirty at 2.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->_pDepth() - b->_pDepth() < 0; });
    for (std::size_t i = 0; i < sorted.size(); ++i)
        sorted[i]->GetTransform()->SetSiblingIndex(static_cast<int>(i));
}

ScreenBase* ScreenFacade::LoadScreenPrefab(ScreenBase* prefab) {
    if (!Platform::IsAlive(prefab)) {
        Log::Error("ScreenFacade: LoadScreenPrefab: Null prefab", this);
        return nullptr;
    }
    Platform::Transform* parent = _qguiMainCanvas ? _qguiMainCanvas->GetTransform() : GetTransform();
    if (prefab->_pIsUseSecondaryRootCanvas()) {
        // A missing secondary canvas is logged but not fatal: the copy then goes under the parent
        // chosen above.
        if (_secondaryCanvas) parent = _secondaryCanvas->GetTransform();
        else Log::Error("[ScreenFacade] No secondary canvas", this);
    }
    Platform::SceneObject* templateObject = prefab->GetSceneObject();
    const bool wasActive = templateObject->ActiveSelf();
    // The template is switched off while it is copied, so the copy is made from an inactive
    // object. Its earlier state is put back before the result is checked, so a failed copy leaves
    // the template as it was.
    templateObject->SetActive(false);
    ScreenBase* copy = Platform::Instantiate(prefab, parent);
    templateObject->SetActive(wasActive);
    if (!copy) {
        Log::Error("ScreenFacade: LoadScreenPrefab: Failed to instantiate " + prefab->Name(), this);
        return nullptr;
    }
    // Named before registration, so that listeners see the prefab's name; FindScreen looks screens
    // up by it too.
    copy->GetSceneObject()->SetName(prefab->Name());
    copy->GetTransform()->SetLocalScale(Platform::Vector3::One());
    RegisterScreen(copy);
    copy->GetSceneObject()->SetActive(false);
    return copy;
}

// Flows.

void ScreenFacade::InitScreenFlows() {
    _flowStorage.clear();
    _flowEndHandlers.clear();
    _activeScreenFlows.clear();
    // A configured maximum of 0 or less becomes 1, which leaves room for the main flow.
    const int count = std::max(_screenFlowCountMax, 1);
    _screenFlowPool = std::make_unique<VeltoEngine::ObjectPool<ScreenFlow>>(count, [this]() -> ScreenFlow* {
        // The two lists grow together, so a flow and its end handler share an index. Flows are
        // held by pointer, so their addresses survive growth of the list.
        _flowStorage.push_back(std::make_unique<ScreenFlow>());
        _flowEndHandlers.emplace_back();
        ScreenFlow* flow = _flowStorage.back().get();
        flow->_pOnScreenChanged.Add([this, flow] { OnScreenChanged(flow); });
        return flow;
    });
    _mainScreenFlow = _screenFlowPool->Allocate();
    if (_mainScreenFlow) _activeScreenFlows.push_back(_mainScreenFlow);
}

ScreenFlow* ScreenFacade::CreateScreenFlow(Callback onFlowEnd, ScreenBase* overlay) {
    ScreenFlow* flow = _screenFlowPool ? _screenFlowPool->Allocate() : nullptr;
    if (!flow) {
        Log::Error("ScreenFacade: ShowScreenInNewFlow: Failed to create new flow", this);
        return nullptr;
    }
    // A pooled flow may have served an earlier popup, so it is reset before it is subscribed to
    // and used.
    flow->Reset();
    std::size_t index = 0;
    while (_flowStorage[index].get() != flow) ++index;
    Platform::Ref<ScreenBase> overlayRef(overlay);
    // Runs once: a late second end of the same flow finds it unsubscribed.
    _flowEndHandlers[index] = Callback([this, index, flow, onFlowEnd, overlayRef] {
        // The handler is reached by index, not by reference, since the list may move when the pool
        // makes another flow.
        if (!flow->_pOnEnd.Remove(_flowEndHandlers[index])) return;
        // Called before the flow is given back, so a popup opened from this callback cannot be
        // handed the flow that is just ending.
        if (onFlowEnd && onFlowEnd.IsTargetAlive()) onFlowEnd();
        // Read before DestroyScreenFlow, which takes the flow off the active list.
        const bool wasActive = std::find(_activeScreenFlows.begin(), _activeScreenFlows.end(), flow) !=
                               _activeScreenFlows.end();
        DestroyScreenFlow(flow);
        ScreenBase* screen = overlayRef.Get();
        // An overlay that has since been bound to another flow keeps that newer hold.
        if (wasActive && screen && screen->_screenFlowForNavigateEndFlow == flow)
            screen->_screenFlowForNavigateEndFlow = nullptr;
    });
    flow->_pOnEnd.Add(_flowEndHandlers[index]);
    if (std::find(_activeScreenFlows.begin(), _activeScreenFlows.end(), flow) == _activeScreenFlows.end())
        _activeScreenFlows.push_back(flow);
    return flow;
}

void ScreenFacade::DestroyScreenFlow(ScreenFlow* flow) {
    if (!flow || flow == _mainScreenFlow) return;
    auto it = std::find(_activeScreenFlows.begin(), _activeScreenFlows.end(), flow);
    // Only an active flow is freed, so a second call for the same flow does not return it to the
    // pool twice.
    if (it == _activeScreenFlows.end()) return;
    _activeScreenFlows.erase(it);
    _screenFlowPool->Free(flow);
}

bool ScreenFacade::_pIsAnyScreenTweening() const {
    return std::any_of(_activeScreenFlows.begin(), _activeScreenFlows.end(),
                       [](const ScreenFlow* f) { return f && f->_pIsTransitioning(); });
}

// Showing.

void ScreenFacade::ShowScreen(const std::string& screenName, bool doClearHistory, bool doAddCurrentScreenToHistory,
                              Callback onComplete) {
    // An empty name is ignored without a log, and onComplete does not run; an unknown name is
    // logged, also without running it.
    if (screenName.empty()) return;
    ScreenBase* screen = FindScreen(screenName);
    if (!screen) {
        Log::Error("ScreenFacade: Failed to find screen: " + screenName, this);
        return;
    }
    ShowScreen(screen, doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenFacade::ShowScreen(ScreenBase* screen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                              Callback onComplete) {
    if (!_mainScreenFlow) {
        Log::Error("ScreenFacade: ShowScreen: Null _mainScreenFlow", this);
        return;
    }
    _mainScreenFlow->ShowScreen(screen, doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenFacade::ShowPreviousScreen(Callback onComplete) {
    if (!_mainScreenFlow) {
        Log::Error("ScreenFacade: ShowPreviousScreen: Null _mainScreenFlow", this);
        return;
    }
    _mainScreenFlow->ShowPreviousScreen(std::move(onComplete));
}

void ScreenFacade::ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, Callback onComplete) {
    if (!_mainScreenFlow) {
        Log::Error("ScreenFacade: ShowNoScreen: Null _mainScreenFlow", this);
        return;
    }
    _mainScreenFlow->ShowNoScreen(doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenFacade::ShowPopupOverlay(ScreenBase* screen, Callback onShowComplete, Callback onFlowEnd) {
    // A flow taken for no screen would never end and would be lost to the pool.
    if (!Platform::IsAlive(screen)) {
        Log::Error("ScreenFacade: ShowPopupOverlay: Null screen", this);
        return;
    }
    ScreenFlow* flow = CreateScreenFlow(std::move(onFlowEnd), screen);
    if (!flow) return;
    flow->ShowScreen(screen, false, true, std::move(onShowComplete));
}

// Screen changes.

void ScreenFacade::OnScreenChanged(ScreenFlow* screenFlow) {
    (void)screenFlow;
    // The sort comes first because both refreshes below read the active flows in depth order. The
    // flow that changed does not matter, as its change can affect the result for the whole list.
    RefreshActiveScreenOrder();
    RefreshCurrentScreen();
    RefreshCurrentLocation();
}

void ScreenFacade::RefreshActiveScreenOrder() {
    std::stable_sort(_activeScreenFlows.begin(), _activeScreenFlows.end(), _sCompareScreenFlowDepth());
}

void ScreenFacade::RefreshCurrentScreen() {
    ScreenBase* top = nullptr;
    // Walks from the deepest flow down and passes over layers. With screens at depths 10 and 20
    // and a layer at 30, the screen at 20 becomes current.
    for (auto it = _activeScreenFlows.rbegin(); it != _activeScreenFlows.rend(); ++it) {
        ScreenBase* s = *it ? (*it)->_pCurrentScreen() : nullptr;
        if (s && !s->_pIsLayer()) {
            top = s;
            break;
        }
    }
    if (top == _currentScreen.Get()) return;
    // Stored before the event is raised, so listeners already read the new screen.
    _currentScreen.Reset(top);
    OnCurrentScreenChanged();
}

void ScreenFacade::RefreshCurrentLocation() {
    _currentLocationBuilder.clear();
    // Joins names from shallow to deep, layers included: "Home" at depth 10 and "Shop" at 20 give
    // "Home.Shop". Flows without a screen add neither a name nor a dot.
    for (const ScreenFlow* flow : _activeScreenFlows) {
        const ScreenBase* s = flow ? flow->_pCurrentScreen() : nullptr;
        if (!s) continue;
        if (!_currentLocationBuilder.empty()) _currentLocationBuilder += '.';
        _currentLocationBuilder += s->Name();
    }
    if (_currentLocationBuilder == _currentLocation) return;
    // The old path is moved out before the new one is copied in, so listeners can read both. The
    // builder keeps its buffer for the next refresh.
    _previousLocation = std::move(_currentLocation);
    _currentLocation = _currentLocationBuilder;
    OnCurrentLocationChanged();
}

void ScreenFacade::OnCurrentScreenChanged() { _pOnCurrentScreenChanged().Raise(); }
void ScreenFacade::OnCurrentLocationChanged() { _pOnCurrentLocationChanged().Raise(); }

void ScreenFacade::OnDeviceBackButtonPressed(bool& isHandled) {
    // A press that another listener has already handled goes no further.
    if (isHandled) return;
    if (ScreenBase* current = _currentScreen.Get()) current->NotifyDeviceBackButtonPressed(isHandled);
}

// Queries.

ScreenBase* ScreenFacade::FindScreen(const std::string& screenName) const {
    // If two screens share a name, the one registered first wins.
    for (const auto& s : _screens)
        if (s && s->Name() == screenName) return s.Get();
    return nullptr;
}

ScreenBase* ScreenFacade::FindActiveScreen(const ScreenBase::ScreenPredicate& pred) const {
    if (!pred) return nullptr;
    // A copy, since the predicate may open or end a flow and so change the list. A flow freed
    // meanwhile is still a valid object, as _flowStorage owns it.
    const std::vector<ScreenFlow*> flows = _activeScreenFlows;
    for (const ScreenFlow* flow : flows) {
        ScreenBase* s = flow ? flow->_pCurrentScreen() : nullptr;
        if (!s) continue;
        if (ScreenBase* found = s->FindLayer(true, pred)) return found;
    }
    return nullptr;
}

void ScreenFacade::ForEachActiveScreen(const ScreenBase::ScreenAction& action) const {
    if (!action) return;
    // Copied for the same reason as in FindActiveScreen: the action may change the active flows.
    const std::vector<ScreenFlow*> flows = _activeScreenFlows;
    for (const ScreenFlow* flow : flows) {
        ScreenBase* s = flow ? flow->_pCurrentScreen() : nullptr;
        if (s) s->ForEachLayer(true, action);
    }
}

bool ScreenFacade::IsScreenOnTop(const ScreenBase* screen) const {
    return screen && screen->_pScreenFlow() && !_activeScreenFlows.empty() &&
           _activeScreenFlows.back() == screen->_pScreenFlow();
}

bool ScreenFacade::ScreenToCanvasWorldPoint(const Platform::Vector2& screenPoint, Platform::Vector3& worldPoint) const {
    return ScreenToCanvasWorldPoint(screenPoint, _qguiMainCanvas.Get(), worldPoint);
}

bool ScreenFacade::ScreenToCanvasWorldPoint(const Platform::Vector2& screenPoint,
                                            const Platform::Canvas* screenCanvas,
                                            Platform::Vector3& worldPoint) const {
    // Set first, so the early failures below leave zero in the output rather than the caller's old
    // value.
    worldPoint = Platform::Vector3::Zero();
    const Platform::Camera* camera = _qguiUICamera.Get();
    if (!Platform::IsAlive(screenCanvas) || !camera) return false;
    const auto* rect = screenCanvas->GetComponent<Platform::RectTransform>();
    if (!rect) return false;
    return Platform::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint, camera, worldPoint);
}

void ScreenFacade::DebugRender() const {
    int x = 25;
    for (const ScreenFlow* flow : _activeScreenFlows) {
        if (!flow) continue;
        flow->DebugRender(x, 25, 180, 25);
        // The step equals the 180 passed above, so flows are drawn at x 25, 205, 385 and so on; a
        // null entry takes no column.
        x += 180;
    }
}

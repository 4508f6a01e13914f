/*
 * Gives the program one shared set of timed events through static calls, and a component that
 * keeps the set running. The calls work on a TimedEventSystem held in a State that outlives the
 * component; those that start, change or register an event first make sure a component exists.
 * When created, the first component subscribes Save to the save signal and loads the stored
 * events, and its OnFrame then drives Update, which runs the callbacks that are due.
 */
#include "services/TimedEventController.h"

#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "services/InternetTime.h"

using Platform::DateTime;
using Platform::Log;
using Platform::TimeSpan;
using VeltoEngine::SaveData::SaveDataFacade;
using VeltoEngine::SaveData::SaveDataGroup;

namespace {

struct State {
    Platform::Ref<TimedEventController> instance;
    std::unique_ptr<TimedEventSystem> eventSystem;
    std::shared_ptr<SaveDataGroup> saveDataGroup;
};

State& S() {
    static State state;
    // Registered once, on the first call. The reset assigns into the same object, so references to
    // the State stay good, but the event system it owned is destroyed.
    static const bool registered = Platform::ResetRegistry::Add([] { state = State{}; });
    (void)registered;
    return state;
}

}  // namespace

TimedEventController* TimedEventController::_pInstance() { return S().instance.Get(); }

TimedEventSystem& TimedEventController::_pEventSystem() {
    State& s = S();
    if (!s.eventSystem) s.eventSystem = std::make_unique<TimedEventSystem>();
    return *s.eventSystem;
}

SaveDataGroup& TimedEventController::SaveGroup() {
    State& s = S();
    if (!s.saveDataGroup) s.saveDataGroup = SaveDataFacade::FindOrCreateSaveDataGroup(SAVE_DATA_GROUP_ID);
    return *s.saveDataGroup;
}

// Runs first in its callers, since the new component's OnCreate loads the saved events and can
// replace what was put in the system before it.
void TimedEventController::EnsureInstance() {
    if (_pInstance() != nullptr) return;
    Platform::SceneObject::Create(OBJECT_NAME)->AddComponent<TimedEventController>();
}

// An event that is already active keeps its expiry: the call returns without restarting it.
void TimedEventController::StartEvent(ITimedEvent* timedEvent, double duration) {
    EnsureInstance();
    if (timedEvent == nullptr || _pEventSystem().IsEventActive(timedEvent)) return;
    _pEventSystem().StartEvent(timedEvent->_pTimedEventId(), duration);
}

void TimedEventController::AddToEventTime(ITimedEvent* timedEvent, double additionalTime) {
    EnsureInstance();
    if (timedEvent == nullptr) return;
    TimedEventSystem& system = _pEventSystem();
    if (system.IsEventActive(timedEvent)) {
        // The system's StartEvent counts from now, so the time left goes into the new duration: 90
        // s left plus 30 gives 120. Finishing first runs no callback, and the registered one stays
        // on the item for the new run.
        const double total = GetRemaingEventTime(timedEvent).TotalSeconds() + additionalTime;
        system.ForceEventFinished(timedEvent);
        system.StartEvent(timedEvent->_pTimedEventId(), total);
    } else {
        system.StartEvent(timedEvent->_pTimedEventId(), additionalTime);
    }
}

void TimedEventController::DeductFromEventTime(ITimedEvent* timedEvent, double deductedTime) {
    EnsureInstance();
    if (timedEvent == nullptr) return;
    TimedEventSystem& system = _pEventSystem();
    if (!system.IsEventActive(timedEvent)) return;
    // Taking off more than is left gives a negative total: 90 s less 120 is -30, an expiry 30 s in
    // the past. The event is still started, and the next Update ends it if it has a callback.
    const double total = GetRemaingEventTime(timedEvent).TotalSeconds() - deductedTime;
    system.ForceEventFinished(timedEvent);
    system.StartEvent(timedEvent->_pTimedEventId(), total);
}

void TimedEventController::RegisterTimedEvent(ITimedEvent* timedEvent, std::function<void()> onComplete) {
    EnsureInstance();
    if (timedEvent == nullptr) return;
    const TimedEventSystem::EventItem* item = _pEventSystem().TryGetEventItem(timedEvent);
    if (item != nullptr && item->_hasExpired && item->_isActive) {
        if (onComplete) onComplete();
        return;
    }
    // Update passes over events without a callback, so one whose time ran out earlier is still
    // active and completes on the first Update after this.
    _pEventSystem().RegisterEvent(timedEvent, std::move(onComplete));
}

void TimedEventController::UnRegisterTimedEvent(ITimedEvent* timedEvent) { _pEventSystem().UnRegisterEvent(timedEvent); }

void TimedEventController::ForceEventFinished(ITimedEvent* timedEvent) { _pEventSystem().ForceEventFinished(timedEvent); }

bool TimedEventController::IsEventActive(ITimedEvent* timedEvent) { return _pEventSystem().IsEventActive(timedEvent); }

// Negative once the expiry has passed, and far below zero for an event without an item, whose
// expiry reads as the zero date.
TimeSpan TimedEventController::GetRemaingEventTime(ITimedEvent* timedEvent) {
    return _pEventSystem().GetEventExpiryDateTime(timedEvent) - InternetTime::_pFallbackNow();
}

std::string TimedEventController::GetRemainingTimeFormatted(ITimedEvent* timedEvent) {
    const TimedEventSystem& system = _pEventSystem();
    if (system.HasEventExpired(timedEvent) || !system.IsEventActive(timedEvent)) return "0s";
    const std::string text = TimeSpanToFormattedStringStrippedMinimised(GetRemaingEventTime(timedEvent));
    return text.empty() ? "0s" : text;
}

std::vector<TimedEventSystem::EventItem> TimedEventController::GetAllActiveEvents() {
    return _pEventSystem().GetAllActiveEvents();
}

TimedEventController::Stats TimedEventController::EditorGetStats() {
    const TimedEventSystem& system = _pEventSystem();
    return Stats{system._pNumEvents(), system._pNumExpiredEvents(), system._pNumActiveEvents()};
}

std::optional<std::string> TimedEventController::EditorGetEventIdByIndex(int index) {
    const TimedEventSystem::EventItem* item = _pEventSystem().GetEventByIndex(index);
    if (item == nullptr) return std::nullopt;
    return item->_id;
}

DateTime TimedEventController::EditorGetEventExpiryByIndex(int index) {
    const TimedEventSystem::EventItem* item = _pEventSystem().GetEventByIndex(index);
    return item != nullptr ? item->GetExpiryDateTime() : DateTime::MinValue();
}

std::string TimedEventController::TimeSpanToFormattedStringStrippedMinimised(TimeSpan span) {
    // The tests use the magnitude and the output the signed parts, so -90 s keeps its sign on both
    // the minute and the seconds. From a day up the seconds are dropped: 86405 s gives "1d".
    const TimeSpan magnitude = span.Duration();
    const bool hasDays = magnitude.Days() >= 1;
    std::string text;
    if (hasDays) text += std::to_string(span.Days()) + "d ";
    if (magnitude.Hours() > 0) text += std::to_string(span.Hours()) + "h ";
    if (magnitude.Minutes() > 0) text += std::to_string(span.Minutes()) + "m ";
    if (magnitude.Seconds() > 0 && !hasDays) text += std::to_string(span.Seconds()) + "s";
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? "0s" : text;
}

void TimedEventController::Save() { SaveGroup().SetString(SAVE_DATA_KEY, _pEventSystem().ToJson()); }

void TimedEventController::Load() {
    TimedEventSystem& system = _pEventSystem();
    const std::string text = SaveGroup().GetString(SAVE_DATA_KEY, std::string()).value_or(std::string());
    if (text.empty()) return;
    std::optional<TimedEventSystem> loaded = TimedEventSystem::FromJson(text);
    if (!loaded) {
        Log::Error(DEBUG_LOG_PREFIX + "Load: Unreadable saved events in group \"" + SAVE_DATA_GROUP_ID +
                   "\", key \"" + SAVE_DATA_KEY + "\"; starting with none");
        loaded.emplace();
    }
    // In place, so an update that is walking the list sees the new one.
    system = std::move(*loaded);
    // FromJson fills only the text of each expiry; without this step the dates that Update
    // compares would be unset. Callbacks are not stored either, so owners register again after a
    // load.
    system.Initialise();
}

void TimedEventController::OnCreate() {
    Platform::Component::OnCreate();
    // A later copy leaves the running system alone: loading again would drop what changed since
    // the last save.
    if (_pInstance() != nullptr) return;
    S().instance.Reset(this);
    if (GetSceneObject()->ParentObject() == nullptr) Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
    SaveDataFacade::_pOnSave() += &TimedEventController::Save;
    Load();
}

void TimedEventController::OnFrame() {
    Platform::Component::OnFrame();
    if (_pInstance() == this) _pEventSystem().Update();
}

void TimedEventController::OnDestroy() {
    // Only the copy that subscribed may unsubscribe; a second one going away must not stop the
    // saving.
    if (_pInstance() == this) {
        SaveDataFacade::_pOnSave() -= &TimedEventController::Save;
        S().instance.Reset();
    }
    Platform::Component::OnDestroy();
}

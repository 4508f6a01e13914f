/*
 * Counts time for a shared list of timers, which join it on construction and leave it on
 * destruction. Start-up hooks the app open, app close and save events and creates the updater,
 * whose frame hook hands each step through StaticUpdate to the timers that are not paused. New
 * seconds gather in _timeSinceSave, and a save moves them into the saved value, so a timer's total
 * is the sum of both. The list, the just-resumed flag and the updater live in one state object
 * that a reset replaces with a fresh one.
 */
#include "startup/SafeTimer.h"

#include <algorithm>
#include <list>

#include "core/data/Utils.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Startup.h"
#include "platform/Time.h"
#include "platform/text/Regional.h"
#include "startup/AppOpenCloseEvents.h"
#include "startup/SoleInstance.h"

namespace VeltoEngine {
namespace {

const std::string kGroupId = "SAFETIMER";

struct State {
    std::list<SafeTimer*> timers;  // in the order made
    bool wasAppJustResumed = false;
    Platform::Ref<SafeTimer::Updater> updater;
};

// Built on first use, so a timer constructed during static initialisation still finds a list to
// join.
State& S() {
    static State state;
    static const bool registered = Platform::ResetRegistry::Add([] { state = State{}; });
    (void)registered;
    return state;
}

// Second of the initialisers, so the facade's hooks come first in every close and save.
const bool kStaticInitRegistered =
    Platform::Startup::BeforeFirstScene(-990, "SafeTimer.StaticInit", [] { SafeTimer::StaticInit(); });

}  // namespace

// --- updater ---

SafeTimer::Updater* SafeTimer::Updater::_pInstance() { return S().updater.Get(); }

void SafeTimer::Updater::OnCreate() {
    Platform::Component::OnCreate();
    State& s = S();
    if (!ClaimSoleInstance(s.updater, *this, LOG_TAG + "Updater: Singleton instance already exists")) return;
}

void SafeTimer::Updater::OnFrame() {
    Platform::Component::OnFrame();
    // Only the updater that holds the claim advances the timers; a second one running beside it
    // would count the same frame twice.
    if (S().updater.Get() == this) StaticUpdate(Platform::Time::UnscaledDeltaTime());
}

void SafeTimer::Updater::OnDestroy() {
    if (S().updater.Get() == this) S().updater.Reset();
    Platform::Component::OnDestroy();
}

// --- timer ---

SafeTimer::SafeTimer(std::string timerID, bool paused, bool pauseForPopups)
    : _timerID(std::move(timerID)),
      _pauseForPopups(pauseForPopups),
      _savedTime(Utils::MakeSafeIDStr(_timerID), &SaveData::SaveDataFacade::GetFloat,
                 &SaveData::SaveDataFacade::SetFloat, 0.0f, kGroupId, false),
      _isPaused(Utils::MakeSafeIDStr(_timerID) + "_PAUSED", &SaveData::SaveDataFacade::GetBool,
                &SaveData::SaveDataFacade::SetBool, paused, kGroupId, false) {
    S().timers.push_back(this);
}

SafeTimer::~SafeTimer() {
    auto& timers = S().timers;
    // The search may find nothing, since a reset empties the list while timers can still be alive.
    auto it = std::find(timers.begin(), timers.end(), this);
    if (it != timers.end()) timers.erase(it);
}

bool SafeTimer::_pIsPaused() { return _isPaused._pValue(); }
void SafeTimer::_pIsPaused(bool value) { _isPaused._pValue(value); }
float SafeTimer::_pSavedTime() { return _savedTime._pValue(); }
void SafeTimer::_pSavedTime(float value) { _savedTime._pValue(value); }
float SafeTimer::_pTimeSecs() { return _pSavedTime() + _timeSinceSave; }
Platform::TimeSpan SafeTimer::_pTimeSpan() { return Platform::TimeSpan::FromSeconds(_pTimeSecs()); }
std::string SafeTimer::_pLogTag() const { return "[SafeTimer:" + _timerID + "] "; }

void SafeTimer::Reset(bool andPause) {
    Platform::Log::Info(_pLogTag() + "Reset");
    ResetTime();
    _pIsPaused(andPause);
}

void SafeTimer::ResetTime() {
    Platform::Log::Info(_pLogTag() + "ResetTime");
    // Both parts have to go to zero: clearing only the saved value would leave the seconds since
    // the last save in the total.
    _pSavedTime(0.0f);
    _timeSinceSave = 0;
}

void SafeTimer::Pause() {
    Platform::Log::Info(_pLogTag() + "Pause");
    _pIsPaused(true);
}

void SafeTimer::Resume() {
    Platform::Log::Info(_pLogTag() + "Resume");
    _pIsPaused(false);
}

// The time goes into the unsaved part, so it is kept for later runs only once a save has banked
// it.
void SafeTimer::AddTime(float dt) { _timeSinceSave += dt; }

// --- static ---

void SafeTimer::StaticInit() {
    Platform::Log::Info(LOG_TAG + "StaticInit");
    AppOpenCloseEvents::_pOnAppOpen() += &SafeTimer::OnAppOpen;
    AppOpenCloseEvents::_pOnAppClose() += &SafeTimer::OnAppClose;
    SaveData::SaveDataFacade::_pOnSave() += &SafeTimer::OnSave;
    Platform::SceneObject::Create("SafeTimersUpdater")->AddComponent<Updater>();
}

void SafeTimer::OnAppOpen() {
    Platform::Log::Info(LOG_TAG + "OnAppOpen");
    // Makes the next IncrementTimers call drop its step, which could otherwise include the time
    // spent away.
    S().wasAppJustResumed = true;
    if (AppOpenCloseEvents::_pClosedForPopup())
        CheckAddClosedForPopupTime(static_cast<float>(AppOpenCloseEvents::_pAppClosedTimeSpan().TotalSeconds()));
}

void SafeTimer::OnAppClose() { Platform::Log::Info(LOG_TAG + "OnAppClose"); }

void SafeTimer::OnSave() {
    Platform::Log::Info(LOG_TAG + "OnSave");
    SaveTimers();
}

void SafeTimer::SaveTimers() {
    Platform::Log::Info(LOG_TAG + "SaveTimers");
    for (SafeTimer* timer : S().timers) {
        Platform::Log::Info(timer->_pLogTag() + "SaveTime: " + Platform::Numbers::ToText(timer->_pTimeSecs()));
        // Adding before zeroing keeps the total unchanged: 100 saved and 2.5 pending become 102.5
        // saved and 0 pending. Without the zeroing, the next save would add the same 2.5 again.
        timer->_pSavedTime(timer->_pSavedTime() + timer->_timeSinceSave);
        timer->_timeSinceSave = 0;
    }
}

void SafeTimer::StaticUpdate(float dt) { IncrementTimers(dt); }

void SafeTimer::IncrementTimers(float dt) {
    State& s = S();
    // One flag serves the whole list, so a single step is dropped for every timer and counting
    // starts again with the following frame.
    if (s.wasAppJustResumed) {
        Platform::Log::Info(LOG_TAG + "IncrementTimers: Ignoring first time step after app resume: " +
                            Platform::Numbers::ToText(dt));
        s.wasAppJustResumed = false;
        return;
    }
    for (SafeTimer* timer : s.timers)
        if (!timer->_pIsPaused()) timer->_timeSinceSave += dt;
}

void SafeTimer::CheckAddClosedForPopupTime(float closedForPopupTime) {
    Platform::Log::Info(LOG_TAG + "CheckAddClosedForPopupTime: " + Platform::Numbers::ToText(closedForPopupTime));
    // After 8 seconds closed for a popup, a running timer made with pauseForPopups false gains 8
    // and one made with true gains nothing. The step dropped after the resume keeps those 8
    // seconds from being counted a second time.
    for (SafeTimer* timer : S().timers)
        if (!timer->_pIsPaused() && !timer->_pauseForPopups) timer->_timeSinceSave += closedForPopupTime;
}

}  // namespace VeltoEngine

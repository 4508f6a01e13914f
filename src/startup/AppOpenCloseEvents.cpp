/*
 * Folds overlapping engine hooks into alternating open and close events by means of two latches in
 * one static state. The first frame, a resume or a regained focus leads to OnAppOpened; a pause, a
 * lost focus, a quit or the destruction leads to OnAppClosed. The latch lets the first report
 * through and the rest return early. Frames in between add to an in-memory count, which OnSave
 * moves into the stored total. Only the component that holds the instance reference forwards its
 * hooks, so a duplicate does not feed the state.
 */
#include "startup/AppOpenCloseEvents.h"

#include "persistence/PlayerPrefsUtils.h"
#include "persistence/PlayerPrefsValue.h"
#include "persistence/SaveDataFacade.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/text/Regional.h"
#include "services/InternetTime.h"
#include "startup/SoleInstance.h"

namespace VeltoEngine {
namespace {

struct State {
    Platform::Ref<AppOpenCloseEvents> instance;
    // Both latches start false, so the first open gets through, and so does a close that comes
    // before any open.
    bool hasHandledAppOpen = false;
    bool hasHandledAppClose = false;
    // The flush comes from the save the close handlers run.
    PlayerPrefsValue<Platform::DateTime> appClosedTime{"AOCE_ACT", &PlayerPrefsUtils::GetDateTime,
                                                       &PlayerPrefsUtils::SetDateTime,
                                                       AppOpenCloseEvents::INVALID_APP_CLOSED_TIME, false};
    PlayerPrefsValue<float> savedAppOpenLength{"AOCE_SAOL", &Platform::PlayerPrefs::GetFloat,
                                               &Platform::PlayerPrefs::SetFloat, 0.0f, true};
    bool isClosedForPopup = false;
    Platform::Event<> onAppOpen;
    Platform::Event<> onAppClose;
    float appOpenLengthSinceSave = 0;
    bool wasJustResumed = false;
};

State& S() {
    static State state;
    // The reset assigns into the same object: handlers are dropped, yet the event references held
    // by an OnDemandEvent still point at live events.
    static const bool registered = Platform::ResetRegistry::Add([] { state = State{}; });
    (void)registered;
    return state;
}

const Platform::Event<>::CallbackType& OnSaveCallback() {
    static const Platform::Event<>::CallbackType cb(&AppOpenCloseEvents::OnSave);
    return cb;
}

}  // namespace

OnDemandEvent<> AppOpenCloseEvents::_pOnAppOpen() { return {S().onAppOpen, &AppOpenCloseEvents::EnsureInstance}; }
OnDemandEvent<> AppOpenCloseEvents::_pOnAppClose() { return {S().onAppClose, &AppOpenCloseEvents::EnsureInstance}; }

void AppOpenCloseEvents::EnsureInstance() {
    if (S().instance) return;
    Platform::SceneObject::Create("AppOpenCloseEvents")->AddComponent<AppOpenCloseEvents>();
}

AppOpenCloseEvents* AppOpenCloseEvents::_pInstance() { return S().instance.Get(); }
void AppOpenCloseEvents::_pInstance(AppOpenCloseEvents* value) { S().instance.Reset(value); }

bool AppOpenCloseEvents::_pHasHandledAppOpen() { return S().hasHandledAppOpen; }
bool AppOpenCloseEvents::_pHasHandledAppClose() { return S().hasHandledAppClose; }

bool AppOpenCloseEvents::_pHasAppClosedTime() { return S().appClosedTime._pValue() != INVALID_APP_CLOSED_TIME; }

// A close stored at 12:00:00 and a present time of 12:05:00 give 300 seconds.
Platform::TimeSpan AppOpenCloseEvents::_pAppClosedTimeSpan() {
    return InternetTime::_pFallbackNow() - S().appClosedTime._pValue();
}

float AppOpenCloseEvents::_pAppOpenLength() { return _pSavedAppOpenLength() + S().appOpenLengthSinceSave; }
Platform::TimeSpan AppOpenCloseEvents::_pAppOpenTimeSpan() { return Platform::TimeSpan::FromSeconds(_pAppOpenLength()); }

float AppOpenCloseEvents::_pSavedAppOpenLength() { return S().savedAppOpenLength._pValue(); }
void AppOpenCloseEvents::_pSavedAppOpenLength(float value) { S().savedAppOpenLength._pValue(value); }

bool AppOpenCloseEvents::_pClosedForPopup() { return S().isClosedForPopup; }

void AppOpenCloseEvents::OnAppOpened(bool checkPopup) {
    State& s = S();
    // The end of a pause and the return of focus can both report the same comeback; the second
    // finds the latch set and leaves before anything is raised.
    if (s.hasHandledAppOpen) return;
    Platform::Log::Info(LOG_TAG + "OnAppOpened");
    // Set ahead of the handlers and cleared by UpdateAppOpenLength, which drops exactly one frame
    // step per open.
    s.wasJustResumed = true;
    s.isClosedForPopup = checkPopup && s.isClosedForPopup;
    if (_pHasAppClosedTime())
        Platform::Log::Info(LOG_TAG + "OnAppOpened: Closed for " +
                            Platform::Numbers::ToText(_pAppClosedTimeSpan().TotalSeconds()) + " secs");
    s.onAppOpen.Raise();
    // Only now, so the handlers still see the application as closed.
    s.isClosedForPopup = false;
    s.hasHandledAppOpen = true;
    // Arms the close again; until this line a repeated OnAppClosed would still return early.
    s.hasHandledAppClose = false;
}

void AppOpenCloseEvents::OnAppClosed(bool checkPopup) {
    State& s = S();
    if (s.hasHandledAppClose) return;
    Platform::Log::Info(LOG_TAG + "OnAppClosed");
    if (checkPopup) CheckClosingForPopup();
    s.isClosedForPopup = false;
    // Read once before the handlers, so the time they take does not shift the recorded close.
    const Platform::DateTime now = InternetTime::_pFallbackNow();
    Platform::Log::Info(LOG_TAG + "OnAppClosed: Open for " + Platform::Numbers::ToText(_pAppOpenLength()) + " secs");
    // Before the handlers, so the save they run flushes the new time.
    s.appClosedTime._pValue(now);
    s.onAppClose.Raise();
    s.hasHandledAppClose = true;
    s.hasHandledAppOpen = false;
}

void AppOpenCloseEvents::UpdateAppOpenLength(float dt) {
    State& s = S();
    if (s.wasJustResumed) {
        // The step spans the time spent closed.
        Platform::Log::Info(LOG_TAG + "UpdateAppOpenLength: Ignoring first time step after app resume: " +
                            Platform::Numbers::ToText(dt));
        s.wasJustResumed = false;
        return;
    }
    s.appOpenLengthSinceSave += dt;
}

// Moves the counted seconds into the stored total and zeroes the count, so that _pAppOpenLength
// stays the same across a save. With 100 banked and 20 counted the sum is 120 before, and 120 plus
// 0 after. Without the zeroing the next save would bank the 20 again.
void AppOpenCloseEvents::OnSave() {
    State& s = S();
    Platform::Log::Info(LOG_TAG + "OnSave");
    s.savedAppOpenLength._pValue(s.savedAppOpenLength._pValue() + s.appOpenLengthSinceSave);
    s.appOpenLengthSinceSave = 0;
}

bool AppOpenCloseEvents::IsInstance() const { return S().instance.Get() == this; }

void AppOpenCloseEvents::OnCreate() {
    Platform::Component::OnCreate();
    State& s = S();
    if (!ClaimSoleInstance(s.instance, *this, LOG_TAG + "Singleton instance already exists")) return;
    // A later instance of the same run must not bank twice per save.
    auto& onSave = SaveData::SaveDataFacade::_pOnSave();
    if (!onSave.Contains(OnSaveCallback())) onSave.Add(OnSaveCallback());
}

// The first open waits for the first frame instead of OnCreate, so handlers added in between still
// receive it. If a pause or focus hook has already opened, the latch makes this call a no-op.
void AppOpenCloseEvents::OnFirstFrame() {
    Platform::Component::OnFirstFrame();
    if (IsInstance()) OnAppOpened(false);
}

void AppOpenCloseEvents::OnFrame() {
    Platform::Component::OnFrame();
    // Takes the unscaled step, so slowing or stopping the game's clock does not distort the
    // foreground time.
    if (IsInstance()) UpdateAppOpenLength(Platform::Time::UnscaledDeltaTime());
}

// Pause and focus feed the same two methods, so it does not matter which of them the platform
// sends first.
void AppOpenCloseEvents::OnPause(bool paused) {
    Platform::Component::OnPause(paused);
    if (!IsInstance()) return;
    if (paused) {
        OnAppClosed(true);
    } else {
        OnAppOpened(true);
    }
}

void AppOpenCloseEvents::OnFocus(bool focused) {
    Platform::Component::OnFocus(focused);
    if (!IsInstance()) return;
    if (focused) {
        OnAppOpened(true);
    } else {
        OnAppClosed(true);
    }
}

void AppOpenCloseEvents::OnQuit() {
    Platform::Component::OnQuit();
    if (IsInstance()) OnAppClosed(false);
}

void AppOpenCloseEvents::OnDestroy() {
    if (IsInstance()) {
        // IsInstance has to be tested before the reference is cleared. Handlers of a close raised
        // here already find _pInstance empty; after a quit the latch is set and nothing is raised
        // a second time.
        S().instance.Reset();
        OnAppClosed(false);
    }
    Platform::Component::OnDestroy();
}

}  // namespace VeltoEngine

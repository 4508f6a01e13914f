/*
 * Decides at an open whether the previous session goes on or a new one starts, and raises the
 * matching events. The component listens to AppOpenCloseEvents: an open compares the time spent
 * closed with _appClosedLengthMaxSecs, and a close updates the stored length. No end is raised at
 * the close itself, since the choice can only be made at the next open, where EndSession comes
 * just before BeginSession. The events live in static state and not in the component, so handlers
 * stay subscribed when it goes.
 */
#include "startup/AppSessionEvents.h"

#include "persistence/PlayerPrefsUtils.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Resources.h"
#include "startup/SoleInstance.h"

namespace VeltoEngine {
namespace {

struct State {
    Platform::Ref<AppSessionEvents> instance;
    Platform::Event<> onBeginSession;
    Platform::Event<> onEndSession;
    Platform::Event<> onResumeSession;
};

State& S() {
    static State state;
    static const bool registered = Platform::ResetRegistry::Add([] { state = State{}; });
    (void)registered;
    return state;
}

}  // namespace

// Binds the session values to their preference keys. With nothing stored yet, the session counts
// as new and both lengths are 0.
AppSessionEvents::AppSessionEvents()
    : _isNewSession("SSFC_INS", &PlayerPrefsUtils::GetBool, &PlayerPrefsUtils::SetBool, true, true),
      _currSessionLength("SSFC_CSLN", &Platform::PlayerPrefs::GetFloat, &Platform::PlayerPrefs::SetFloat, 0.0f, true),
      _prevSessionsLength("SSFC_PSLN", &Platform::PlayerPrefs::GetFloat, &Platform::PlayerPrefs::SetFloat, 0.0f,
                          true) {}

AppSessionEvents* AppSessionEvents::_pInstance() { return S().instance.Get(); }

Platform::Event<>& AppSessionEvents::onBeginSession() { return S().onBeginSession; }
Platform::Event<>& AppSessionEvents::onEndSession() { return S().onEndSession; }
Platform::Event<>& AppSessionEvents::onResumeSession() { return S().onResumeSession; }

OnDemandEvent<> AppSessionEvents::_pOnBeginSession() { return {S().onBeginSession, &AppSessionEvents::EnsureInstance}; }
OnDemandEvent<> AppSessionEvents::_pOnEndSession() { return {S().onEndSession, &AppSessionEvents::EnsureInstance}; }
OnDemandEvent<> AppSessionEvents::_pOnResumeSession() {
    return {S().onResumeSession, &AppSessionEvents::EnsureInstance};
}

// Prefers a copy of the template asset and builds a bare object with the component only when no
// template loads. If copying fails, the error is logged and no instance exists, but an
// OnDemandEvent subscription that led here is still added.
void AppSessionEvents::EnsureInstance() {
    if (S().instance) return;
    if (const Platform::SceneObject* asset = Platform::Resources::LoadTemplate(RESOURCE_NAME)) {
        Platform::SceneObject* copy = Platform::Instantiate(asset);
        if (copy == nullptr) {
            Platform::Log::Error(LOG_TAG + "EnsureInstance: Failed to instantiate asset: " + asset->ToString());
            return;
        }
        copy->SetName(RESOURCE_NAME);
        copy->SetActive(true);
        return;
    }
    Platform::SceneObject::Create(RESOURCE_NAME)->AddComponent<AppSessionEvents>();
}

// Lets code that subscribed too late for onBeginSession find out that it was raised. It stays
// false while the open handlers run, because AppOpenCloseEvents sets its latch after them, and it
// turns false again after a close.
bool AppSessionEvents::_pHasAlreadyBegunNewSession() {
    AppSessionEvents* instance = _pInstance();
    return AppOpenCloseEvents::_pHasHandledAppOpen() && instance != nullptr && instance->_isNewSession._pValue();
}

bool AppSessionEvents::_pHasAlreadyResumedOldSession() {
    AppSessionEvents* instance = _pInstance();
    return AppOpenCloseEvents::_pHasHandledAppOpen() && instance != nullptr && !instance->_isNewSession._pValue();
}

float AppSessionEvents::_pSessionLength() {
    AppSessionEvents* instance = _pInstance();
    if (instance == nullptr) return 0;
    return instance->_currSessionLength._pValue() +
           static_cast<float>(AppOpenCloseEvents::_pAppOpenTimeSpan().TotalSeconds());
}

float AppSessionEvents::_pAllSessionsLength() {
    AppSessionEvents* instance = _pInstance();
    if (instance == nullptr) return 0;
    return instance->_prevSessionsLength._pValue() + _pSessionLength();
}

// Reads the stored length alone, without the running part. In an onEndSession handler it still
// belongs to the session that ended, because BeginSession zeroes it afterwards.
float AppSessionEvents::_pEndSessionLength() {
    AppSessionEvents* instance = _pInstance();
    return instance != nullptr ? instance->_currSessionLength._pValue() : 0.0f;
}

void AppSessionEvents::BeginSession() {
    Platform::Log::Info(LOG_TAG + "BeginSession", this);
    _isNewSession._pValue(true);
    // Has to come before the zeroing below, or the finished session's length would be lost: 500
    // earlier and 40 current become 540 and 0.
    _prevSessionsLength._pValue(_prevSessionsLength._pValue() + _currSessionLength._pValue());
    _currSessionLength._pValue(0.0f);
    S().onBeginSession.Raise();
}

void AppSessionEvents::EndSession() {
    Platform::Log::Info(LOG_TAG + "EndSession", this);
    S().onEndSession.Raise();
}

// Leaves both stored lengths alone, so the session carries on from the value it had; only the
// new-session flag changes.
void AppSessionEvents::ResumeSession() {
    Platform::Log::Info(LOG_TAG + "ResumeSession", this);
    _isNewSession._pValue(false);
    S().onResumeSession.Raise();
}

void AppSessionEvents::OnAppOpened() {
    Platform::Log::Info(LOG_TAG + "OnAppOpened", this);
    if (AppOpenCloseEvents::_pClosedForPopup()) return;
    if (AppOpenCloseEvents::_pHasAppClosedTime()) {
        // The limit itself still resumes: if it were 60, a gap of 60 seconds would continue the
        // session and 61 would end it and begin another.
        if (AppOpenCloseEvents::_pAppClosedTimeSpan().TotalSeconds() > _appClosedLengthMaxSecs) {
            EndSession();
            BeginSession();
        } else {
            ResumeSession();
        }
        return;
    }
    Platform::Log::Info(LOG_TAG + "OnAppOpened: No app-closed time", this);
    // With no recorded close there is no earlier session to finish, so a new one begins without an
    // EndSession.
    BeginSession();
}

void AppSessionEvents::OnAppClosed() {
    Platform::Log::Info(LOG_TAG + "OnAppClosed", this);
    if (AppOpenCloseEvents::_pClosedForPopup()) return;
    // The installation's running foreground total, not the time since this open.
    _currSessionLength._pValue(_currSessionLength._pValue() +
                               static_cast<float>(AppOpenCloseEvents::_pAppOpenTimeSpan().TotalSeconds()));
}

bool AppSessionEvents::IsInstance() const { return S().instance.Get() == this; }

// Subscribing goes through OnDemandEvent, so it also brings the AppOpenCloseEvents component into
// being if there is none. A duplicate returns before that point and never hears of opens or
// closes.
void AppSessionEvents::OnCreate() {
    Platform::Component::OnCreate();
    State& s = S();
    if (!ClaimSoleInstance(s.instance, *this, LOG_TAG + "Singleton instance already exists")) return;
    // Left in place when this object goes: the events drop callbacks of destroyed objects.
    AppOpenCloseEvents::_pOnAppOpen() += {this, &AppSessionEvents::OnAppOpened};
    AppOpenCloseEvents::_pOnAppClose() += {this, &AppSessionEvents::OnAppClosed};
}

void AppSessionEvents::OnFirstFrame() {
    Platform::Component::OnFirstFrame();
    // An object made after the open still evaluates it.
    if (IsInstance() && AppOpenCloseEvents::_pHasHandledAppOpen()) OnAppOpened();
}

void AppSessionEvents::OnDestroy() {
    // Only the holder clears the reference, so a duplicate that is destroyed leaves the real
    // instance in place. Once it is cleared, EnsureInstance can make a new one.
    if (IsInstance()) S().instance.Reset();
    Platform::Component::OnDestroy();
}

}  // namespace VeltoEngine

#pragma once
#include <string>

#include "persistence/PlayerPrefsValue.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/reflection/Registry.h"
#include "startup/AppOpenCloseEvents.h"

namespace VeltoEngine {

// Groups application opens into sessions: an open after a short enough close resumes the
// session, a longer one ends it and begins a new one, and an open without a stored close time
// begins one. Whether the session is new and how long the sessions lasted are kept in the
// preference store, flushed on every change.
class AppSessionEvents : public Platform::Component {
    PLATFORM_REFLECT(AppSessionEvents, Platform::Component,
                     f.Field("_appClosedLengthMaxSecs", &Self::_appClosedLengthMaxSecs));

public:
    inline static const std::string LOG_TAG = "[AppSessionEvents] ";
    inline static const std::string RESOURCE_NAME = "AppSessionEvents";

    // Set in the editor: the longest close, in seconds, after which the session still resumes.
    float _appClosedLengthMaxSecs = 600;

    AppSessionEvents();

    // None once destroyed.
    static AppSessionEvents* _pInstance();

    // Subscribing here makes no instance.
    static Platform::Event<>& onBeginSession();
    static Platform::Event<>& onEndSession();
    static Platform::Event<>& onResumeSession();
    // Subscribing here first makes sure an instance exists.
    static OnDemandEvent<> _pOnBeginSession();
    static OnDemandEvent<> _pOnEndSession();
    static OnDemandEvent<> _pOnResumeSession();

    // From the template "AppSessionEvents" among the resources, else a new object.
    static void EnsureInstance();

    static bool _pHasAlreadyBegunNewSession();
    static bool _pHasAlreadyResumedOldSession();
    // 0 without an instance.
    static float _pSessionLength();
    static float _pAllSessionsLength();
    static float _pEndSessionLength();

    void BeginSession();
    void EndSession();
    void ResumeSession();
    void OnAppOpened();
    void OnAppClosed();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    bool IsInstance() const;

    PlayerPrefsValue<bool> _isNewSession;
    PlayerPrefsValue<float> _currSessionLength;
    PlayerPrefsValue<float> _prevSessionsLength;
};

}  // namespace VeltoEngine

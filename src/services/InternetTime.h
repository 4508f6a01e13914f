#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/pools/EInitializeType.h"
#include "core/seams/InitialisationState.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/reflection/Registry.h"
#include "platform/text/DateTime.h"
#include "startup/InitialisationProxy.h"

class VeltoDebugMenu;

// The trusted clock: the time a web page's "date" header gives, anchored half-way between the
// request and its answer, or the device's own time in device mode and before any server time
// has arrived. It resynchronises on a period, on return from the background and on request.
//
// The anchor is kept on the runtime's monotonic clock, not the device's calendar clock, so
// moving the device's clock does not move the trusted one. Times are reported in local time.
class InternetTime : public Platform::Component, public InitialisationProxy::ITarget {
    PLATFORM_REFLECT(InternetTime, Platform::Component,
                     f.Field("_initType", &Self::_initType);
                     f.Field("_useDeviceTime", &Self::_useDeviceTime);
                     f.Field("_serverTimeSyncPeriodSecs", &Self::_serverTimeSyncPeriodSecs);
                     f.Field("_initWaitTimeout", &Self::_initWaitTimeout);
                     f.Field("_timePageUrl", &Self::_timePageUrl));

public:
    using EInitializeType = VeltoEngine::EInitializeType;
    using DOnComplete = std::function<void()>;

    static constexpr const char* LOG_TAG = "[InternetTime] ";
    inline static const std::string DEBUG_MENU_TITLE = "TIME";
    // A time page that does not answer within this ends as an error.
    static constexpr double TIME_PAGE_TIMEOUT_SECS = 10.0;

    // Set in the editor.
    EInitializeType _initType = EInitializeType::AWAKE;
    // Report the device's time instead of server time.
    bool _useDeviceTime = false;
    // 0 or less: no periodic resynchronisation.
    float _serverTimeSyncPeriodSecs = 0.0f;
    // How long the start-up job waits for the first synchronisation; 0 or less: no limit.
    float _initWaitTimeout = 0.0f;
    // An https page whose answers carry a "date" header; plain http only on this machine.
    std::string _timePageUrl = "https://example.com/";

    // The clock the rest of the program reads; never fails. Without an instance it warns and
    // gives the device's now.
    static Platform::DateTime _pFallbackNow();
    static Platform::DateTime _pFallbackToday() { return _pFallbackNow().Date(); }
    // Server time of the instance; without one, an error and the smallest date and time.
    static Platform::DateTime _pInternetNow();
    static Platform::DateTime _pInternetToday() { return _pInternetNow().Date(); }
    static Platform::DateTime _pDeviceNow() { return Platform::DateTime::Now(); }
    static Platform::DateTime _pDeviceToday() { return Platform::DateTime::Today(); }
    // An instance exists and has a server time or is in device mode.
    static bool _pHasInternetTime();
    // The component most recently created, or none once it is destroyed.
    static InternetTime* _pInstance();

    // Device mode: the device's time; with a server time: that time plus the real time passed
    // since its anchor; otherwise the device's now when `fallback`, else an error and the
    // smallest date and time.
    Platform::DateTime GetNow(bool fallback) const;
    // A resynchronisation at the next frame once the clock is initialised.
    void RequestServerTimeSync() { _wantServerTimeSync = true; }
    // One synchronisation; `onComplete` (may be empty) runs when it has ended either way.
    void GetInternetTime(DOnComplete onComplete);
    // The first synchronisation: it marks the clock initialised, then runs `onComplete`.
    void Init(DOnComplete onComplete);

    bool _pIsInitialised() const { return _isInitialised; }
    bool _pHasValidCachedTimeData() const { return _hasValidCachedTimeData; }
    Platform::DateTime _pCachedDeviceTime() const { return _cachedDeviceTime; }
    Platform::DateTime _pCachedServerTime() const { return _cachedServerTime; }
    float _pServerTimeSyncTimer() const { return _serverTimeSyncTimer; }
    // The info text of the page "TIME".
    std::string GetDebugText() const;

    // InitialisationProxy::ITarget.
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    // A server time taken at `anchorRealtime` seconds of the runtime's clock.
    void SetServerTime(Platform::DateTime serverUtc, double anchorRealtime, Platform::DateTime deviceAnchor);
    // The runtime's monotonic seconds, read now.
    static double RealtimeNow();

    bool _isInitialised = false;
    float _serverTimeSyncTimer = 0.0f;
    bool _wantServerTimeSync = false;
    bool _hasValidCachedTimeData = false;
    Platform::DateTime _cachedDeviceTime;
    Platform::DateTime _cachedServerTime;
    bool _wasPaused = false;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
    double _initStartTime = 0.0;

private:
    Platform::Routine SyncRoutine(DOnComplete onComplete);
    // Why the address may not set the clock; empty when it may.
    static std::string AddressRefusal(const std::string& url);
    std::shared_ptr<VeltoDebugMenu> CreateDebugMenu();

    Platform::DateTime _serverTimeUtc;
    double _anchorRealtime = 0.0;
    std::shared_ptr<VeltoDebugMenu> _debugMenu;

    // A handle, so a destroyed instance reads as none instead of dangling.
    static Platform::Ref<InternetTime>& _instance();
};

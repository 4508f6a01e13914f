/*
 * Keeps a clock that is set from the Date header of a web page. SyncRoutine fetches the page, and
 * SetServerTime stores the server's time with the run time it belongs to; GetNow adds the run time
 * gone by since then instead of reading the device clock again. The first sync starts at the
 * moment _initType selects, and once it has ended OnFrame starts more when the timer runs out or
 * after a pause. The static getters answer from the newest instance.
 */
#include "services/InternetTime.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/debugmenu/VeltoDebugMenu.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/text/Regional.h"
#include "platform/web/WebTransport.h"
#include "services/HeaderTable.h"

using Platform::DateTime;
using Platform::Log;
using Platform::TimeSpan;

namespace {
// The quoted GMT is matched as plain text and tells the parser nothing about the zone, so the
// parse has to pass AssumeUniversal as well.
constexpr const char* kDatePattern = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";
}

Platform::Ref<InternetTime>& InternetTime::_instance() {
    static Platform::Ref<InternetTime> instance;
    // A function static is set up once, so the reset is registered a single time however often
    // this is called.
    static const bool registered = Platform::ResetRegistry::Add([] { instance.Reset(); });
    (void)registered;
    return instance;
}

InternetTime* InternetTime::_pInstance() { return _instance().Get(); }

DateTime InternetTime::_pFallbackNow() {
    if (const InternetTime* instance = _pInstance()) return instance->GetNow(true);
    Log::Warning(std::string(LOG_TAG) + "No InternetTime instance");
    return DateTime::Now();
}

// Gives MinValue, not device time, when there is nothing to go by; check _pHasInternetTime first.
DateTime InternetTime::_pInternetNow() {
    if (const InternetTime* instance = _pInstance()) return instance->GetNow(false);
    Log::Error(std::string(LOG_TAG) + "No InternetTime instance");
    return DateTime::MinValue();
}

bool InternetTime::_pHasInternetTime() {
    const InternetTime* instance = _pInstance();
    // The device-time switch counts as having time because GetNow(false) succeeds with it too.
    return instance != nullptr && (instance->_hasValidCachedTimeData || instance->_useDeviceTime);
}

double InternetTime::RealtimeNow() {
    const Platform::Runtime* rt = Platform::Runtime::Current();
    return rt != nullptr ? rt->RealtimeNow() : 0.0;
}

DateTime InternetTime::GetNow(bool fallback) const {
    if (_useDeviceTime) return DateTime::Now();
    if (_hasValidCachedTimeData) {
        // With 12:00:00 UTC anchored at run time 50.0, a call at 62.5 adds 12.5 seconds' worth of
        // ticks and gives 12:00:12.5 UTC, which is then turned into local time.
        const double elapsed = RealtimeNow() - _anchorRealtime;
        const auto ticks = static_cast<std::int64_t>(std::llround(elapsed * TimeSpan::TicksPerSecond));
        return _serverTimeUtc.AddTicks(ticks).ToLocalTime();
    }
    if (fallback) return DateTime::Now();
    Log::Error(std::string(LOG_TAG) + "GetNow: No valid time data", this);
    return DateTime::MinValue();
}

void InternetTime::SetServerTime(DateTime serverUtc, double anchorRealtime, DateTime deviceAnchor) {
    // This labels the value as UTC without shifting it, so the argument must be UTC already; the
    // ToLocalTime calls depend on the label.
    _serverTimeUtc = DateTime::SpecifyKind(serverUtc, Platform::DateTimeKind::Utc);
    _anchorRealtime = anchorRealtime;
    _cachedDeviceTime = deviceAnchor;
    _cachedServerTime = _serverTimeUtc.ToLocalTime();
    _hasValidCachedTimeData = true;
}

// An empty result means the address is accepted, so SyncRoutine can use it directly as its error
// text.
std::string InternetTime::AddressRefusal(const std::string& url) {
    const std::string scheme = Platform::WebRequest::SchemeOf(url);
    if (scheme == "https") return {};
    // Anyone on the path could answer a plain request and set the game's clock.
    if (scheme == "http" && Platform::WebAccess::IsLoopbackHost(Platform::WebRequest::HostOf(url))) return {};
    return "Not an https address";
}

void InternetTime::GetInternetTime(DOnComplete onComplete) {
    Platform::StartRoutine(*this, SyncRoutine(std::move(onComplete)));
}

Platform::Routine InternetTime::SyncRoutine(DOnComplete onComplete) {
    Log::Info(std::string(LOG_TAG) + "GetInternetTime: " + _timePageUrl, this);
    // Both clocks are read before sending and again after the answer, since the midpoint of the
    // trip is worked out for each.
    const DateTime requestTime = DateTime::Now();
    const double requestRealtime = RealtimeNow();
    std::string error = AddressRefusal(_timePageUrl);
    if (error.empty()) {
        Platform::WebRequest request = Platform::WebRequest::Get(_timePageUrl);
        request.AllowSchemes(Platform::WebRequest::SchemeOf(_timePageUrl) == "https"
                                 ? std::vector<std::string>{"https"}
                                 : std::vector<std::string>{"http", "https"});
        request.SetTimeout(TIME_PAGE_TIMEOUT_SECS);
        std::shared_ptr<Platform::WebOperation> op = Platform::WebTransport::Current().Send(request);
        // A refused request is done at once; the synchronisation then ends within this call.
        if (!op->IsDone()) co_await Platform::WaitFor(op);
        if (op->HasError()) {
            error = op->Error();
        } else {
            // Servers differ in how they write header names; the table finds "Date" under "date",
            // and the first one counts if it is repeated.
            HeaderTable headers;
            for (const auto& [name, value] : op->ResponseHeaders()) headers.Add(name, value);
            const std::string* date = headers.Find("date");
            Log::Info(std::string(LOG_TAG) + "GetInternetTime: Date from header: " + (date ? *date : std::string()),
                      this);
            DateTime serverUtc;
            if (date != nullptr &&
                DateTime::TryParseExact(*date, kDatePattern, serverUtc, Platform::RegionalFormat::Invariant(),
                                        Platform::DateTimeStyles::AssumeUniversal |
                                            Platform::DateTimeStyles::AdjustToUniversal)) {
                const DateTime answerTime = DateTime::Now();
                const double answerRealtime = RealtimeNow();
                // Half-way back, rounded down to a whole tick.
                const DateTime deviceAnchor = requestTime.AddTicks((answerTime - requestTime).Ticks() / 2);
                // The server's time is taken to belong to the middle of the trip. Sent at run time
                // 100.0 and answered at 100.4, it is anchored at 100.2, so GetNow is already 0.2
                // seconds past the header when the answer arrives.
                SetServerTime(serverUtc, requestRealtime + (answerRealtime - requestRealtime) / 2, deviceAnchor);
            }
        }
    }
    if (!error.empty()) Log::Warning(std::string(LOG_TAG) + "GetInternetTime: Error: " + error, this);
    // Restarted after a failure too, so the next periodic try is a full period away. A period of
    // zero or less leaves the countdown in OnFrame idle.
    _serverTimeSyncTimer = _serverTimeSyncPeriodSecs;
    // Runs after a failure as well: it tells that the attempt has ended, not that a time was
    // obtained.
    if (onComplete) onComplete();
}

void InternetTime::Init(DOnComplete onComplete) {
    // The clock may be destroyed while the request is under way, so the callback goes through a
    // Ref and checks it; onComplete is called either way.
    Platform::Ref<InternetTime> self(this);
    GetInternetTime([self, onComplete = std::move(onComplete)] {
        // Set even when the sync failed, because OnFrame makes no further tries without it.
        if (InternetTime* t = self.Get()) t->_isInitialised = true;
        if (onComplete) onComplete();
    });
}

void InternetTime::OnStartInitialising() {
    _initStartTime = Platform::Time::RealtimeSinceStartupAsDouble();
    // Set before Init: a refused address ends the sync inside that call, and setting it afterwards
    // would overwrite FINISHED.
    _initState = InitialisationState::INITIALISING;
    if (_initType == EInitializeType::INIT_FACADE) {
        Platform::Ref<InternetTime> self(this);
        Init([self] {
            if (InternetTime* t = self.Get()) t->_initState = InitialisationState::FINISHED;
        });
    } else {
        // Nothing to wait for here, since OnCreate or OnFirstFrame calls Init for the AWAKE and
        // START types.
        _initState = InitialisationState::FINISHED;
    }
}

InitialisationState InternetTime::OnUpdateInitialising() {
    // Running out of time ends only the waiting. The request goes on and can still set the clock
    // later. A timeout of zero or less waits without limit.
    if (_initState == InitialisationState::INITIALISING && _initWaitTimeout > 0 &&
        Platform::Time::RealtimeSinceStartupAsDouble() - _initStartTime > _initWaitTimeout) {
        Log::Warning(std::string(LOG_TAG) + "Initialization timed out after " +
                         Platform::Numbers::ToText(_initWaitTimeout) + " seconds",
                     this);
        _initState = InitialisationState::FINISHED;
    }
    return _initState;
}

void InternetTime::OnCreate() {
    Platform::Component::OnCreate();
    // An earlier instance is replaced, not destroyed; from here on the static getters use this
    // one.
    _instance().Reset(this);
    // A child (under a start-up proxy's parent) lives as long as its root; keeping it would only warn.
    if (GetSceneObject()->ParentObject() == nullptr) Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
    if (_initType == EInitializeType::AWAKE) Init(nullptr);
    // The newest clock owns the page.
    VeltoDebugMenuManager::UnregisterRootDebugMenu(DEBUG_MENU_TITLE);
    _debugMenu = CreateDebugMenu();
    VeltoDebugMenuManager::RegisterRootDebugMenu(_debugMenu);
}

void InternetTime::OnFirstFrame() {
    Platform::Component::OnFirstFrame();
    if (_initType == EInitializeType::START) Init(nullptr);
}

void InternetTime::OnFrame() {
    Platform::Component::OnFrame();
    // Until the first attempt has ended, the timer and the sync flag wait, so OnFrame does not
    // start a second request beside it.
    if (!_isInitialised) return;
    if (_serverTimeSyncTimer > 0) {
        _serverTimeSyncTimer -= Platform::Time::UnscaledDeltaTime();
        if (_serverTimeSyncTimer <= 0) {
            // Zero stops the countdown until SyncRoutine sets it again, so one expiry asks for one
            // sync.
            _serverTimeSyncTimer = 0;
            _wantServerTimeSync = true;
        }
    }
    if (_wantServerTimeSync) {
        // One flag serves the timer and the pause, so both falling in the same frame lead to a
        // single request.
        _wantServerTimeSync = false;
        GetInternetTime(nullptr);
    }
}

void InternetTime::OnPause(bool paused) {
    Platform::Component::OnPause(paused);
    if (paused) {
        // A resume counts only after a pause has been seen, so a first call with false starts
        // nothing. The request itself is left to the next OnFrame.
        _wasPaused = true;
    } else if (_wasPaused && _isInitialised) {
        _wantServerTimeSync = true;
    }
}

void InternetTime::OnDestroy() {
    // Named by its pointer and not by title, since a newer clock may have registered its own page
    // under that title.
    if (_debugMenu) VeltoDebugMenuManager::UnregisterRootDebugMenu(_debugMenu);
    _debugMenu.reset();
    Platform::Component::OnDestroy();
}

std::string InternetTime::GetDebugText() const {
    const std::string none = "<none>";
    // The cached flag is checked before _pInternetNow is called, which would otherwise log an
    // error whenever this text is built without a synchronised time.
    return "Cached:\n\tDevice: " + _cachedDeviceTime.ToString() +
           "\n\tInternet: " + (_hasValidCachedTimeData ? _cachedServerTime.ToString() : none) +
           "\nNow:\n\tDevice: " + DateTime::Now().ToString() +
           "\n\tInternet: " + (_hasValidCachedTimeData ? _pInternetNow().ToString() : none);
}

std::shared_ptr<VeltoDebugMenu> InternetTime::CreateDebugMenu() {
    auto page = std::make_shared<VeltoDebugMenu>(DEBUG_MENU_TITLE, false);
    // The page is shared with the menu manager, so its functions hold a Ref and check at each call
    // whether the clock is still there.
    Platform::Ref<InternetTime> self(this);
    page->AddInfoTextFunction(
        [self] {
            const InternetTime* t = self.Get();
            return t != nullptr ? t->GetDebugText() : std::string();
        },
        true);
    page->AddButton(std::make_shared<VeltoDebugMenuButton>(
        *page,
        [self] {
            const InternetTime* t = self.Get();
            return std::string(t != nullptr && t->_useDeviceTime ? "Use Internet [  ]" : "Use Internet [X]");
        },
        [self] {
            // Only the switch changes: the synchronised time is kept, and switching back goes on
            // from it without a new request.
            if (InternetTime* t = self.Get()) t->_useDeviceTime = !t->_useDeviceTime;
        }));
    page->AddButton(std::make_shared<VeltoDebugMenuButton>(*page, std::string("Force Sync"), [self] {
        if (InternetTime* t = self.Get()) t->RequestServerTimeSync();
    }));
    return page;
}

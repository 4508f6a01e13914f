#include "services/InternetTime.h"

#include <string>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"

Platform::Ref<InternetTime>& InternetTime::_instance() {
    static Platform::Ref<InternetTime> instance;
    static const bool registered = Platform::ResetRegistry::Add([] { instance.Reset(); });
    (void)registered;
    return instance;
}

InternetTime* InternetTime::_pInstance() { return _instance().Get(); }

Platform::DateTime InternetTime::_pFallbackNow() {
    if (const InternetTime* instance = _pInstance()) return instance->GetNow(true);
    Platform::Log::Warning(std::string(LOG_TAG) + "No InternetTime instance");
    return Platform::DateTime::Now();
}

Platform::DateTime InternetTime::GetNow(bool fallback) const {
    if (_useDeviceTime) return Platform::DateTime::Now();
    if (_hasValidCachedTimeData) return _cachedServerTime + (Platform::DateTime::Now() - _cachedDeviceTime);
    if (fallback) return Platform::DateTime::Now();
    Platform::Log::Error(std::string(LOG_TAG) + "GetNow: No valid time data", this);
    return Platform::DateTime::MinValue();
}

void InternetTime::OnCreate() {
    Platform::Component::OnCreate();
    _instance().Reset(this);
    // A child (under a start-up proxy's parent) lives as long as its root; keeping it would only warn.
    if (GetSceneObject()->ParentObject() == nullptr) Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
}

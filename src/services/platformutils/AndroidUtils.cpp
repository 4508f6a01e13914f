/*
 * Answers questions about the device and its permissions by calling Java through the bridge, with
 * the current activity as the starting point. The two yes-or-no queries turn a Java exception into
 * a logged error and false, while RequestPermissions lets one pass to its caller. The device
 * identifier tries its sources in turn and hashes what it finds. The path of the wireless address
 * is the only state kept between calls.
 */
#include "services/platformutils/AndroidUtils.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/android/JavaBridge.h"
#include "platform/crypto/Md5.h"
#include "platform/io/Files.h"

namespace {
using Platform::JavaClass;
using Platform::JavaObject;
using Platform::JavaValue;

// Both path accessors and the identifier query go through this one variable, so a changed path
// takes effect on the next read. The reset is registered once, on the first call.
std::string& WirelessAddressPath() {
    static std::string path = AndroidUtils::WIRELESS_ADDRESS_PATH;
    static const bool registered = Platform::ResetRegistry::Add([] { path = AndroidUtils::WIRELESS_ADDRESS_PATH; });
    (void)registered;
    return path;
}

JavaObject CurrentActivity() {
    return JavaClass(Platform::JavaBridge::ACTIVITY_HOLDER_CLASS).GetStatic<JavaObject>("currentActivity");
}

// A Java null counts as the empty text.
std::string TextOrEmpty(const JavaValue& value) { return value.IsNull() ? std::string() : value.As<std::string>(); }

std::string SecureAndroidId(const JavaObject& activity) {
    const JavaObject resolver = activity.Call<JavaObject>("getContentResolver");
    return TextOrEmpty(
        JavaClass("android.provider.Settings$Secure").CallStatic<JavaValue>("getString", resolver, "ANDROID_ID"));
}

void LogJavaError(const char* call, const Platform::JavaException& e) {
    Platform::Log::Error(std::string(AndroidUtils::LOG_TAG) + call + ": " + e.what());
}
}  // namespace

const std::string& AndroidUtils::_pWirelessAddressPath() { return WirelessAddressPath(); }
void AndroidUtils::_pWirelessAddressPath(std::string path) { WirelessAddressPath() = std::move(path); }

bool AndroidUtils::IsPermissionGranted(const std::string& perm) {
    try {
        const JavaObject activity = CurrentActivity();
        // Android's PERMISSION_GRANTED is 0, so any other answer counts as not granted.
        return JavaClass("android.support.v4.content.ContextCompat")
                   .CallStatic<std::int32_t>("checkSelfPermission", activity, perm) == 0;
    } catch (const Platform::JavaException& e) {
        LogJavaError("IsPermissionGranted", e);
        return false;
    }
}

void AndroidUtils::RequestPermissions(const std::vector<std::string>& perms, int requestId) {
    // This check must stay ahead of the log line below, which reads perms.front().
    if (perms.empty()) {
        Platform::Log::Error(std::string(LOG_TAG) + "RequestPermissions: No permissions");
        return;
    }
    Platform::Log::Info(std::string(LOG_TAG) + "Calling requestPermissions with " + std::to_string(perms.size()) +
                        " perms (" + perms.front() + ", ...), and request ID " + std::to_string(requestId));
    // Android shows the request asynchronously, so the user's answer is not known when this
    // returns.
    CurrentActivity().Call("requestPermissions", Platform::JavaStringArray(perms), std::int32_t{requestId});
}

bool AndroidUtils::AreNotificationsEnabled() {
    try {
        const JavaObject activity = CurrentActivity();
        const JavaObject manager =
            JavaClass("android.support.v4.app.NotificationManagerCompat").CallStatic<JavaObject>("from", activity);
        return manager.Call<bool>("areNotificationsEnabled");
    } catch (const Platform::JavaException& e) {
        LogJavaError("AreNotificationsEnabled", e);
        return false;
    }
}

// Sources are tried in order, each only while the value is still empty: telephony id, secure id,
// wireless address, fixed text. The activity lookup and the secure id query stand outside the try
// block, so a Java exception from them reaches the caller.
std::string AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(bool oldBehaviour) {
    const JavaObject activity = CurrentActivity();
    std::string value;
    bool telephonyFailed = false;
    try {
        const std::string service = JavaClass("android.content.Context").GetStatic<std::string>("TELEPHONY_SERVICE");
        const JavaObject telephony = activity.Call<JavaObject>("getSystemService", service);
        value = TextOrEmpty(telephony.Call<JavaValue>("getDeviceId"));
    } catch (const Platform::JavaException& e) {
        Platform::Log::Warning(std::string(LOG_TAG) + "GetDeviceUniqueIdentifier_ReadPhoneState: " + e.what());
        telephonyFailed = true;
    }
    // The two behaviours take the secure id on opposite outcomes of the telephony query.
    if (value.empty() && telephonyFailed != oldBehaviour) value = SecureAndroidId(activity);
    if (value.empty()) {
        const std::optional<std::vector<std::string>> lines = Platform::Files::ReadAllLines(WirelessAddressPath());
        if (lines && !lines->empty()) {
            value = lines->front();
            // Colons are dropped before hashing, so "0a:1b:2c" becomes "0a1b2c".
            value.erase(std::remove(value.begin(), value.end(), ':'), value.end());
        } else {
            value = EMPTY_DEVICE_ID;
        }
    }
    return GetMd5Hash(value);
}

std::string AndroidUtils::GetMd5Hash(std::string_view text) {
    if (text.empty()) return {};
    return Platform::Md5::Hex(text);
}

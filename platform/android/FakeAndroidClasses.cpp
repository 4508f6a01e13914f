// The Android classes the bridge answers for off Android. One entry per class; add new ones here.
#include "platform/android/JavaBridge.h"

namespace Platform::AndroidFakes {
namespace {
using K = JavaValue::Kind;
using Args = std::vector<JavaValue>;

JavaValue Nothing(const JavaObject&, const Args&) { return {}; }

// An effect remembers what it was made from, so tests can read it back.
JavaObject NewEffect(const char* shape, const Args& args, std::initializer_list<const char*> names) {
    JavaObject effect = JavaBridge::NewObject("android.os.VibrationEffect");
    effect.SetField("shape", shape);
    std::size_t i = 0;
    for (const char* name : names) effect.SetField(name, args.at(i++));
    return effect;
}

JavaFakeClass ActivityHolder() {
    return {JavaBridge::ACTIVITY_HOLDER_CLASS,
            {},
            {{"currentActivity", [] { return JavaValue(JavaBridge::Shared("currentActivity", "android.app.Activity")); }}}};
}

JavaFakeClass Activity() {
    return {"android.app.Activity",
            {{"getSystemService", false, {K::String},
              [](const JavaObject&, const Args& a) { return JavaValue(JavaBridge::SystemService(a[0].As<std::string>())); }},
             {"getContentResolver", false, {},
              [](const JavaObject&, const Args&) {
                  return JavaValue(JavaBridge::Shared("contentResolver", "android.content.ContentResolver"));
              }},
             {"requestPermissions", false, {K::StringArray, K::Int}, Nothing}},
            {}};
}

JavaFakeClass Context() {
    return {"android.content.Context", {}, {{"TELEPHONY_SERVICE", [] { return JavaValue("phone"); }}}};
}

JavaFakeClass ContentResolver() { return {"android.content.ContentResolver", {}, {}}; }

// A desktop grants no runtime permission.
JavaFakeClass ContextCompat() {
    return {"android.support.v4.content.ContextCompat",
            {{"checkSelfPermission", true, {K::Object, K::String},
              [](const JavaObject&, const Args&) { return JavaValue(std::int32_t{-1}); }}},
            {}};
}

JavaFakeClass NotificationManagerCompat() {
    return {"android.support.v4.app.NotificationManagerCompat",
            {{"from", true, {K::Object},
              [](const JavaObject&, const Args&) {
                  return JavaValue(JavaBridge::Shared("notificationManagerCompat",
                                                      "android.support.v4.app.NotificationManagerCompat"));
              }},
             {"areNotificationsEnabled", false, {}, [](const JavaObject&, const Args&) { return JavaValue(true); }}},
            {}};
}

// Without the phone-state permission the device id is refused, as current Android does.
JavaFakeClass TelephonyManager() {
    return {"android.telephony.TelephonyManager",
            {{"getDeviceId", false, {},
              [](const JavaObject&, const Args&) -> JavaValue {
                  throw JavaException("java.lang.SecurityException", "getDeviceId: no READ_PHONE_STATE permission");
              }}},
            {}};
}

// No device here has an Android id.
JavaFakeClass SettingsSecure() {
    return {"android.provider.Settings$Secure",
            {{"getString", true, {K::Object, K::String}, [](const JavaObject&, const Args&) { return JavaValue(); }}},
            {}};
}

JavaFakeClass Vibrator() {
    return {"android.os.Vibrator",
            {{"vibrate", false, {K::Long}, Nothing},
             {"vibrate", false, {K::LongArray, K::Int}, Nothing},
             {"vibrate", false, {K::Object}, Nothing},
             {"cancel", false, {}, Nothing}},
            {}};
}

JavaFakeClass VibrationEffect() {
    return {"android.os.VibrationEffect",
            {{"createOneShot", true, {K::Long, K::Int},
              [](const JavaObject&, const Args& a) {
                  return JavaValue(NewEffect("oneShot", a, {"milliseconds", "amplitude"}));
              }},
             {"createWaveform", true, {K::LongArray, K::IntArray, K::Int},
              [](const JavaObject&, const Args& a) {
                  return JavaValue(NewEffect("waveform", a, {"timings", "amplitudes", "repeat"}));
              }},
             {"createWaveform", true, {K::LongArray, K::Int},
              [](const JavaObject&, const Args& a) { return JavaValue(NewEffect("waveform", a, {"timings", "repeat"})); }}},
            {}};
}
}  // namespace

std::vector<JavaFakeClass> Classes() {
    return {ActivityHolder(), Activity(),      Vibrator(),   VibrationEffect(), Context(), ContentResolver(),
            ContextCompat(),  NotificationManagerCompat(), TelephonyManager(), SettingsSecure()};
}

std::vector<std::pair<std::string, std::string>> Services() {
    return {{"vibrator", "android.os.Vibrator"}, {"phone", "android.telephony.TelephonyManager"}};
}

}  // namespace Platform::AndroidFakes

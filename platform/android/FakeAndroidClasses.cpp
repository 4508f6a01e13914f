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
              [](const JavaObject&, const Args& a) { return JavaValue(JavaBridge::SystemService(a[0].As<std::string>())); }}},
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

std::vector<JavaFakeClass> Classes() { return {ActivityHolder(), Activity(), Vibrator(), VibrationEffect()}; }

std::vector<std::pair<std::string, std::string>> Services() { return {{"vibrator", "android.os.Vibrator"}}; }

}  // namespace Platform::AndroidFakes

/*
 * Exercises the Java bridge against fake Android classes. Calls are matched by argument type,
 * recorded in order and answered by the fakes unless a test has set a failure or an answer of its
 * own. The record, the failures and the objects are state shared through JavaBridge's static
 * functions, and ResetAll clears them. Errors arrive as a JavaException carrying the Java class
 * name, which ThrownJavaClass turns into a string to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Reset.h"
#include "platform/android/JavaBridge.h"
#include "platform/device/Handheld.h"
#include "platform/io/Paths.h"

namespace {
using Platform::JavaBridge;
using Platform::JavaClass;
using Platform::JavaException;
using Platform::JavaObject;
using Platform::JavaValue;

// The Java class of what `fn` throws, or "" when it throws nothing.
template <class F>
std::string ThrownJavaClass(F&& fn) {
    // Only JavaException is caught; an exception of another type passes through and fails the test
    // that called this.
    try {
        fn();
    } catch (const JavaException& e) {
        return e.JavaClassName();
    }
    return "";
}

// Each call leaves two entries in the record, the static field read and the getSystemService call,
// which tests that compare the record have to count.
JavaObject Vibrator() {
    JavaObject activity = JavaClass(JavaBridge::ACTIVITY_HOLDER_CLASS).GetStatic<JavaObject>("currentActivity");
    return activity.Call<JavaObject>("getSystemService", "vibrator");
}

TEST(JavaBridge, AnUnknownClassIsNotFound) {
    try {
        // Constructing the JavaClass is enough to look the class up, so the exception comes here,
        // before any method is called.
        JavaClass("android.os.Nothing");
        FAIL() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.JavaClassName(), "java.lang.ClassNotFoundException");
        EXPECT_NE(std::string(e.what()).find("class not found"), std::string::npos);
    }
}

TEST(JavaBridge, RecordsStaticAndInstanceCallsInOrderWithTypedArguments) {
    JavaObject vibrator = Vibrator();
    ASSERT_FALSE(vibrator.IsNull());
    EXPECT_EQ(vibrator.ClassName(), "android.os.Vibrator");
    // This second lookup is recorded as well, which is why the expected list below holds the same
    // pair of entries twice.
    EXPECT_EQ(Vibrator(), vibrator) << "one service object per run";

    JavaClass effects("android.os.VibrationEffect");
    // The C++ types pick the Java overload: JavaLongArray stands for long[], JavaIntArray for
    // int[] and a plain -1 for int.
    auto effect = effects.CallStatic<JavaObject>("createWaveform", Platform::JavaLongArray{0, 20},
                                                 Platform::JavaIntArray{0, 40}, -1);
    vibrator.Call("vibrate", effect);
    // The 64-bit type makes this a Java long, written 20L in the record. A plain 20 would be an
    // int, for which vibrate has no overload.
    vibrator.Call("vibrate", std::int64_t{20});
    vibrator.Call("vibrate", Platform::JavaLongArray{0, 20}, -1);
    vibrator.Call("cancel");

    // Reading fields of the effect adds nothing to the record: the expected list ends with the
    // cancel call above.
    EXPECT_EQ(effect.Field("amplitudes"), JavaValue(Platform::JavaIntArray{0, 40}));
    EXPECT_EQ(effect.Field("repeat"), JavaValue(-1));
    const std::string holder = JavaBridge::ACTIVITY_HOLDER_CLASS;
    EXPECT_EQ(JavaBridge::CallTexts(),
              (std::vector<std::string>{
                  "static " + holder + ".currentActivity",
                  "android.app.Activity.getSystemService(\"vibrator\")",
                  "static " + holder + ".currentActivity",
                  "android.app.Activity.getSystemService(\"vibrator\")",
                  "static android.os.VibrationEffect.createWaveform(long[]{0, 20}, int[]{0, 40}, -1)",
                  "android.os.Vibrator.vibrate(<android.os.VibrationEffect>)",
                  "android.os.Vibrator.vibrate(20L)",
                  "android.os.Vibrator.vibrate(long[]{0, 20}, -1)",
                  "android.os.Vibrator.cancel()",
              }));
    // Entries 0 to 3 come from the two Vibrator() lookups, so 4 is the static createWaveform and 5
    // the first vibrate call.
    const auto& calls = JavaBridge::Calls();
    EXPECT_TRUE(calls[4].isStatic);
    EXPECT_FALSE(calls[5].isStatic);
    EXPECT_EQ(calls[5].objectId, vibrator.Id());
    // The record keeps the arguments as typed values and not just as text, so the object passed
    // can be taken out again and compared.
    EXPECT_EQ(calls[5].args.at(0).As<JavaObject>(), effect);
}

TEST(JavaBridge, MismatchedCallsThrowJavaExceptions) {
    JavaObject vibrator = Vibrator();
    // An int where Java wants a long: no such overload.
    EXPECT_EQ(ThrownJavaClass([&] { vibrator.Call("vibrate", 20); }), "java.lang.NoSuchMethodError");
    // A default-constructed JavaObject is null, and calling a method on it throws as it would in
    // Java.
    EXPECT_EQ(ThrownJavaClass([&] { JavaObject().Call("cancel"); }), "java.lang.NullPointerException");
    // The method itself exists, as the test above calls it; what does not fit is the string asked
    // for as its result.
    EXPECT_EQ(ThrownJavaClass([&] { (void)vibrator.Call<std::string>("cancel"); }), "java.lang.ClassCastException");
    EXPECT_EQ(ThrownJavaClass([] { JavaClass("android.app.Activity").GetStaticWith("nothing"); }),
              "java.lang.NoSuchFieldError");
}

TEST(JavaBridge, TestsMakeClassesMethodsAndServicesFail) {
    // The failure is tied to this one service name. The same call with an unknown name below
    // throws nothing and gives a null object.
    JavaBridge::FailService("vibrator", "java.lang.SecurityException", "no permission");
    JavaObject activity = JavaClass(JavaBridge::ACTIVITY_HOLDER_CLASS).GetStatic<JavaObject>("currentActivity");
    EXPECT_EQ(ThrownJavaClass([&] { activity.Call<JavaObject>("getSystemService", "vibrator"); }),
              "java.lang.SecurityException");
    EXPECT_TRUE(activity.Call<JavaObject>("getSystemService", "nothing").IsNull()) << "an unknown service is null";

    JavaBridge::FailMethod("android.os.VibrationEffect", "createOneShot", "java.lang.IllegalArgumentException");
    JavaClass effects("android.os.VibrationEffect");
    EXPECT_EQ(ThrownJavaClass([&] { effects.CallStatic<JavaObject>("createOneShot", std::int64_t{20}, 0); }),
              "java.lang.IllegalArgumentException");
    // The call is recorded even though it throws, so a test can still see that it was tried.
    EXPECT_EQ(JavaBridge::Calls().back().method, "createOneShot") << "a failing call is recorded";

    JavaBridge::FailClass("android.os.VibrationEffect", "java.lang.NoClassDefFoundError");
    EXPECT_EQ(ThrownJavaClass([] { JavaClass("android.os.VibrationEffect"); }), "java.lang.NoClassDefFoundError");
}

TEST(JavaBridge, TheResetEmptiesTheRecordAndForgetsFailuresAndObjects) {
    // Kept to compare with the id that the same lookup gets after the reset.
    const int firstId = Vibrator().Id();
    JavaBridge::FailClass("android.os.VibrationEffect", "java.lang.NoClassDefFoundError");
    Platform::Handheld::Vibrate();
    EXPECT_EQ(Platform::Handheld::VibrateCount(), 1);

    // The data path is read before the reset and put back after it, so that the folder in use
    // stays the same.
    const std::string dir = Platform::Paths::PersistentDataPath();
    Platform::ResetRegistry::ResetAll();
    Platform::Paths::SetPersistentDataPath(dir);
    EXPECT_TRUE(JavaBridge::Calls().empty());
    EXPECT_EQ(Platform::Handheld::VibrateCount(), 0);
    EXPECT_EQ(ThrownJavaClass([] { JavaClass("android.os.VibrationEffect"); }), "");
    // The same lookup gives the same id only if numbering starts over and the old service object
    // is forgotten.
    EXPECT_EQ(Vibrator().Id(), firstId) << "ids start again";
}

TEST(JavaBridge, TestsDefineFurtherClasses) {
    // A method entry gives the name, whether it is static, the parameter kinds and the body. A
    // call has to match those kinds, so the body can read a[0] without checking the count.
    JavaBridge::DefineClass({"android.test.Echo",
                             {{"echo", true, {JavaValue::Kind::String},
                               [](const JavaObject&, const std::vector<JavaValue>& a) { return a[0]; }}},
                             {}});
    EXPECT_EQ(JavaClass("android.test.Echo").CallStatic<std::string>("echo", "hi"), "hi");
}

}  // namespace

namespace {
// Shows which setting wins for one method: the fake refuses by default, an answer replaces the
// refusal, a later answer replaces the earlier one, and a failure set last overrides the answer.
TEST(JavaBridge, TestsScriptAnswersOverTheFakesAndFailures) {
    JavaObject activity = JavaClass(JavaBridge::ACTIVITY_HOLDER_CLASS).GetStatic<JavaObject>("currentActivity");
    JavaObject phone = activity.Call<JavaObject>(
        "getSystemService", JavaClass("android.content.Context").GetStatic<std::string>("TELEPHONY_SERVICE"));
    EXPECT_EQ(ThrownJavaClass([&] { phone.Call<JavaValue>("getDeviceId"); }), "java.lang.SecurityException")
        << "refused by default";
    JavaBridge::Answer("android.telephony.TelephonyManager", "getDeviceId", JavaValue("1234"));
    EXPECT_EQ(phone.Call<std::string>("getDeviceId"), "1234");
    // An empty JavaValue is an answer in its own right, a Java null. It does not withdraw the
    // script, or the default SecurityException would come back.
    JavaBridge::Answer("android.telephony.TelephonyManager", "getDeviceId", JavaValue());
    EXPECT_TRUE(phone.Call<JavaValue>("getDeviceId").IsNull());
    JavaBridge::FailMethod("android.telephony.TelephonyManager", "getDeviceId", "java.lang.IllegalStateException");
    EXPECT_EQ(ThrownJavaClass([&] { phone.Call<JavaValue>("getDeviceId"); }), "java.lang.IllegalStateException");

    // With no answer scripted, the fake settings class gives null for this key and does not throw.
    EXPECT_TRUE(JavaClass("android.provider.Settings$Secure")
                    .CallStatic<JavaValue>("getString", activity.Call<JavaObject>("getContentResolver"), "ANDROID_ID")
                    .IsNull());
    // A string array is written out element by element in the record's text and can also be read
    // back from the arguments as a typed array.
    activity.Call("requestPermissions", Platform::JavaStringArray{"a", "b"}, 3);
    EXPECT_EQ(JavaBridge::CallTexts().back(), "android.app.Activity.requestPermissions(String[]{\"a\", \"b\"}, 3)");
    EXPECT_EQ(JavaBridge::Calls().back().args.at(0).As<Platform::JavaStringArray>(),
              (Platform::JavaStringArray{"a", "b"}));
}
}  // namespace

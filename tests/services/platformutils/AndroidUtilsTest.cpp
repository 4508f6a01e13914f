/*
 * Checks Android helpers against a scripted Java bridge: which source supplies the device
 * identifier, how permission and notification answers come back, and what a permission request
 * sends and logs. Answers and failures are registered on the bridge by class, method or service
 * name before the helper runs, and outgoing calls are read back from its list. The identifier is
 * tested by a table whose rows prepare some of the sources and name the text whose MD5 digest is
 * expected. A short test at the end covers two flags of the UWP helper.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/android/JavaBridge.h"
#include "platform/crypto/Md5.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "services/platformutils/AndroidUtils.h"
#include "services/platformutils/UwpUtils.h"
#include "support/LogCapture.h"

namespace {
using Platform::JavaBridge;
using Platform::JavaValue;
using Platform::LogLevel;

constexpr const char* kTelephony = "android.telephony.TelephonyManager";
constexpr const char* kSecure = "android.provider.Settings$Secure";

struct IdRow {
    const char* name;
    std::function<void()> script;  // the telephony and secure-setting answers
    // Decides which telephony outcome leads to the secure setting. With false a refused call does,
    // with true a null answer does; a refusal with true goes on to the wireless address.
    bool oldBehaviour;
    bool hasWirelessFile;
    // The plain text before hashing. The test hashes it itself, so a row shows which source won.
    std::string expectedHashOf;
};

void PrintTo(const IdRow& row, std::ostream* os) { *os << row.name; }

class AndroidDeviceId : public testing::TestWithParam<IdRow> {};

TEST_P(AndroidDeviceId, HashesTheFirstSourceThatAnswers) {
    const IdRow& row = GetParam();
    const std::string file = Platform::Files::Combine(Platform::Paths::PersistentDataPath(), "wlan0-address");
    if (row.hasWirelessFile) {
        // Only the first line counts, and its colons are dropped: "02:00:5e:10:00:01" is hashed as
        // "02005e100001".
        ASSERT_TRUE(Platform::Files::WriteAllText(file, "02:00:5e:10:00:01\nsecond line\n"));
    }
    AndroidUtils::_pWirelessAddressPath(file);
    // The row without any source passes nullptr, which makes an empty std::function, and calling
    // that would throw.
    if (row.script) row.script();

    EXPECT_EQ(AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(row.oldBehaviour),
              Platform::Md5::Hex(row.expectedHashOf));
}

// A row that does not call this leaves getDeviceId without an answer, which is the refused case of
// the table.
void Telephony(JavaValue v) { JavaBridge::Answer(kTelephony, "getDeviceId", std::move(v)); }
void Secure(JavaValue v) { JavaBridge::Answer(kSecure, "getString", std::move(v)); }

INSTANTIATE_TEST_SUITE_P(
    Rows, AndroidDeviceId,
    testing::Values(
        IdRow{"TelephonyAnswers", [] { Telephony("356938035643809"); }, false, true, "356938035643809"},
        IdRow{"RefusedTakesTheSecureSetting", [] { Secure("9774d56d682e549c"); }, false, true, "9774d56d682e549c"},
        IdRow{"RefusedWithTheOldBehaviourSkipsIt", [] { Secure("9774d56d682e549c"); }, true, true, "02005e100001"},
        IdRow{"EmptyAnswerTakesTheWirelessAddress",
              [] {
                  // An empty string is an answer and not a refusal, so the secure setting is
                  // scripted here only to show that it is passed over.
                  Telephony("");
                  Secure("9774d56d682e549c");
              },
              false, true, "02005e100001"},
        IdRow{"NullAnswerWithTheOldBehaviourTakesTheSecureSetting",
              [] {
                  // A default JavaValue is a Java null, which the helper treats differently from
                  // the empty string above.
                  Telephony(JavaValue());
                  Secure("9774d56d682e549c");
              },
              true, true, "9774d56d682e549c"},
        IdRow{"NoPhoneServiceAtAll",
              [] { JavaBridge::FailService("phone", "java.lang.SecurityException"); }, false, true, "02005e100001"},
        IdRow{"NothingAtAll", nullptr, false, false, "00000000000000000000000000000000"}),
    [](const testing::TestParamInfo<IdRow>& info) { return std::string(info.param.name); });

TEST(AndroidUtils, DefaultsOfThisMachineGiveTheZeroIdentifier) {
    AndroidUtils::_pWirelessAddressPath(
        Platform::Files::Combine(Platform::Paths::PersistentDataPath(), "no-such-wlan0-address"));
    // The digest of 32 zeros, written out here instead of computed, so a change in the hash
    // function shows up as well.
    EXPECT_EQ(AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(false), "cd9e459ea708a948d5c2f5a6ca8838cf");
}

TEST(AndroidUtils, Md5Hashes) {
    EXPECT_EQ(AndroidUtils::GetMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Empty input is a special case that gives empty text, although MD5 does define a digest for
    // it.
    EXPECT_EQ(AndroidUtils::GetMd5Hash(""), "") << "not the digest of nothing";
    EXPECT_EQ(AndroidUtils::GetMd5Hash("é"), Platform::Md5::Hex("\xC3\xA9")) << "UTF-8 bytes";
}

TEST(AndroidUtils, PermissionsAndNotifications) {
    EXPECT_FALSE(AndroidUtils::IsPermissionGranted("android.permission.CAMERA"));
    // Android reports a granted permission as 0, so zero has to be read as yes.
    JavaBridge::Answer("android.support.v4.content.ContextCompat", "checkSelfPermission", JavaValue(0));
    EXPECT_TRUE(AndroidUtils::IsPermissionGranted("android.permission.CAMERA"));
    EXPECT_EQ(JavaBridge::Calls().back().args.at(1), JavaValue("android.permission.CAMERA"));

    // Without a scripted answer notifications count as enabled, whereas a permission counts as not
    // granted. A failure, tested below, gives false for both.
    EXPECT_TRUE(AndroidUtils::AreNotificationsEnabled());
    JavaBridge::Answer("android.support.v4.app.NotificationManagerCompat", "areNotificationsEnabled", JavaValue(false));
    EXPECT_FALSE(AndroidUtils::AreNotificationsEnabled());

    Testing::LogCapture logs;
    // The failure replaces the answer scripted for this method above. One helper fails at the
    // method and the other at the class; both must catch the Java exception, log its name and
    // return false.
    JavaBridge::FailMethod("android.support.v4.content.ContextCompat", "checkSelfPermission",
                           "java.lang.RuntimeException");
    JavaBridge::FailClass("android.support.v4.app.NotificationManagerCompat", "java.lang.NoClassDefFoundError");
    EXPECT_FALSE(AndroidUtils::IsPermissionGranted("android.permission.CAMERA"));
    EXPECT_FALSE(AndroidUtils::AreNotificationsEnabled());
    EXPECT_TRUE(logs.Has(LogLevel::Error, "[AndroidUtils] IsPermissionGranted: java.lang.RuntimeException"));
    EXPECT_TRUE(logs.Has(LogLevel::Error, "[AndroidUtils] AreNotificationsEnabled: java.lang.NoClassDefFoundError"));
}

TEST(AndroidUtils, RequestPermissionsPassesTheNamesAsAnArray) {
    Testing::LogCapture logs;
    AndroidUtils::RequestPermissions({"android.permission.CAMERA", "android.permission.RECORD_AUDIO"}, 7);
    // The names travel as one string array followed by the request id, not as separate arguments.
    EXPECT_EQ(JavaBridge::CallTexts().back(),
              "android.app.Activity.requestPermissions(String[]{\"android.permission.CAMERA\", "
              "\"android.permission.RECORD_AUDIO\"}, 7)");
    // The log gives the number of permissions but only the first name.
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[AndroidUtils] Calling requestPermissions with 2 perms "
                                              "(android.permission.CAMERA, ...), and request ID 7"));

    // Forgets the call made above, so the empty list below proves that a request without names
    // never reaches Java.
    JavaBridge::ClearCalls();
    AndroidUtils::RequestPermissions({}, 8);
    EXPECT_TRUE(JavaBridge::Calls().empty());
    EXPECT_TRUE(logs.HasExact(LogLevel::Error, "[AndroidUtils] RequestPermissions: No permissions"));
}

TEST(UwpUtils, IsNeitherMobileNorDesktop) {
    EXPECT_FALSE(UwpUtils::_pIsDeviceMobile());
    EXPECT_FALSE(UwpUtils::_pIsDeviceDesktop());
}

}  // namespace

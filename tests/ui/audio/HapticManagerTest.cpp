/*
 * Checks which Java calls HapticManager makes, by comparing the texts recorded by the fake bridge
 * with expected strings. The API level is parsed from the operating system text, so a test sets
 * that text before it vibrates; a level once read is kept for the run. The first vibration also
 * records the look-up of the vibrator, which the table tests move out of the way with an extra
 * vibration. Further tests cover the stored switch, failures on the Java side and the plain device
 * vibration.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/android/JavaBridge.h"
#include "platform/device/Device.h"
#include "platform/device/Handheld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "ui/audio/HapticManager.h"

namespace {
using Platform::JavaBridge;
using Platform::LogLevel;
using Platform::PlayerPrefs;

const std::string kOneShot = "static android.os.VibrationEffect.createOneShot";
const std::string kWaveform = "static android.os.VibrationEffect.createWaveform";
const std::string kVibrate = "android.os.Vibrator.vibrate";
// An effect argument is recorded by its class name alone, so this text does not tell which effect
// was played.
const std::string kEffect = kVibrate + "(<android.os.VibrationEffect>)";

// Level 26 gives "Android OS / API-26 (TEST)". Call it before anything reads the level, since a
// level already read is not replaced.
void SetApiLevel(int level) {
    Platform::SystemInfo::Override().operatingSystem = "Android OS / API-" + std::to_string(level) + " (TEST)";
}

// The calls one DoHaptic makes once the bridge is set up.
std::vector<std::string> CallsOf(eHapticType type) {
    // Drops earlier calls so that the result holds this vibration alone. If the bridge is not set
    // up yet, the look-up calls are part of the result.
    JavaBridge::ClearCalls();
    HapticManager::DoHaptic(type);
    return JavaBridge::CallTexts();
}

TEST(HapticManager, TheFirstVibrationFindsTheVibratorThroughTheActivity) {
    // Six calls are expected for two vibrations: two look-ups, then a create and play pair for
    // each. The second vibration adds only its pair, which shows that the vibrator is kept.
    SetApiLevel(26);
    HapticManager::DoHaptic(eHapticType::HEAVY_IMPACT);
    HapticManager::DoHaptic(eHapticType::HEAVY_IMPACT);
    const std::string holder = JavaBridge::ACTIVITY_HOLDER_CLASS;
    EXPECT_EQ(JavaBridge::CallTexts(), (std::vector<std::string>{
                                           "static " + holder + ".currentActivity",
                                           "android.app.Activity.getSystemService(\"vibrator\")",
                                           kOneShot + "(80L, 255)",
                                           kEffect,
                                           kOneShot + "(80L, 255)",
                                           kEffect,
                                       }));
    // The effect played is the one just made.
    EXPECT_EQ(JavaBridge::Calls().back().args.at(0).As<Platform::JavaObject>().Field("amplitude"),
              Platform::JavaValue(255));
}

// One row: a haptic type, the level it runs at and the call texts in order. Levels 25 and 26 lie
// on either side of the change from plain durations to VibrationEffect objects.
struct HapticCase {
    eHapticType type;
    int apiLevel;
    std::vector<std::string> calls;
};

// One run per row: the level is cached for the run.
class HapticKinds : public ::testing::TestWithParam<HapticCase> {};

TEST_P(HapticKinds, MakeTheirCallsAtTheirApiLevel) {
    const HapticCase& c = GetParam();
    SetApiLevel(c.apiLevel);
    // Without this the two look-up calls would stand at the front of the recorded list and no row
    // would match.
    HapticManager::DoHaptic(eHapticType::SELECTION);  // sets the bridge up
    EXPECT_EQ(CallsOf(c.type), c.calls);
}

// Patterns alternate pause and vibration in milliseconds, starting with a pause, and -1 means no
// repeat. SUCCESS {0, 20, 20, 80} waits 0, vibrates 20, rests 20 and vibrates 80. From level 26
// each timing has an amplitude, 0 for the pauses, so SUCCESS is the light impact (20 at 40)
// followed by the heavy one (80 at 255).
INSTANTIATE_TEST_SUITE_P(
    HapticManager, HapticKinds,
    ::testing::Values(
        HapticCase{eHapticType::SELECTION, 25, {kVibrate + "(20L)"}},
        HapticCase{eHapticType::LIGHT_IMPACT, 25, {kVibrate + "(20L)"}},
        HapticCase{eHapticType::MEDIUM_IMPACT, 25, {kVibrate + "(40L)"}},
        HapticCase{eHapticType::HEAVY_IMPACT, 25, {kVibrate + "(80L)"}},
        HapticCase{eHapticType::SUCCESS, 25, {kVibrate + "(long[]{0, 20, 20, 80}, -1)"}},
        HapticCase{eHapticType::WARNING, 25, {kVibrate + "(long[]{0, 80, 20, 40}, -1)"}},
        HapticCase{eHapticType::FAILURE, 25, {kVibrate + "(long[]{0, 40, 20, 40, 20, 80, 20, 20}, -1)"}},
        HapticCase{eHapticType::SELECTION, 26, {kOneShot + "(20L, 40)", kEffect}},
        HapticCase{eHapticType::LIGHT_IMPACT, 26, {kOneShot + "(20L, 40)", kEffect}},
        HapticCase{eHapticType::MEDIUM_IMPACT, 26, {kOneShot + "(40L, 120)", kEffect}},
        HapticCase{eHapticType::HEAVY_IMPACT, 26, {kOneShot + "(80L, 255)", kEffect}},
        HapticCase{eHapticType::SUCCESS, 26,
                   {kWaveform + "(long[]{0, 20, 20, 80}, int[]{0, 40, 0, 255}, -1)", kEffect}},
        HapticCase{eHapticType::WARNING, 26,
                   {kWaveform + "(long[]{0, 80, 20, 40}, int[]{0, 255, 0, 120}, -1)", kEffect}},
        HapticCase{eHapticType::FAILURE, 26,
                   {kWaveform + "(long[]{0, 40, 20, 40, 20, 80, 20, 20}, int[]{0, 120, 0, 120, 0, 255, 0, 40}, -1)",
                    kEffect}}));

TEST(HapticManager, TheWaveformWithoutAmplitudesFollowsTheLevelToo) {
    SetApiLevel(30);
    // The 2 is the index to repeat from, so playback loops over the last two entries until it is
    // cancelled.
    HapticManager::AndroidVibrate(HapticManager::_successPattern, 2);
    HapticManager::AndroidCancelVibrations();
    const std::vector<std::string> calls = JavaBridge::CallTexts();
    // Two look-ups, the create, the play and the cancel. The check is fatal because the lines
    // below index into the list.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2], kWaveform + "(long[]{0, 20, 20, 80}, 2)");
    EXPECT_EQ(calls[3], kEffect);
    EXPECT_EQ(calls[4], "android.os.Vibrator.cancel()");
}

TEST(HapticManager, OnlyTheStoredValueOneSwitchesVibrationOn) {
    // A missing key counts as on, while 2 counts as off: the switch compares with 1 and does not
    // accept just any non-zero value.
    const std::vector<std::pair<std::optional<int>, bool>> cases{{std::nullopt, true}, {1, true}, {0, false}, {2, false}};
    SetApiLevel(26);
    for (const auto& [stored, on] : cases) {
        if (stored) PlayerPrefs::SetInt("vibrate", *stored);
        else PlayerPrefs::DeleteKey("vibrate");
        EXPECT_EQ(HapticManager::IsActive(), on);
        // The first pass also records the look-up calls, which does no harm because only emptiness
        // is compared.
        EXPECT_EQ(CallsOf(eHapticType::SELECTION).empty(), !on) << stored.value_or(-1);
    }
}

TEST(HapticManager, SetAndToggleStoreTheSwitchWithoutAFlush) {
    // Compared with the count at the start, so flushes made earlier do not matter.
    const std::size_t flushes = PlayerPrefs::FlushCount();
    HapticManager::SetIsActive(false);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("vibrate", -1), 0);
    HapticManager::ToggleVibrate();
    EXPECT_EQ(PlayerPrefs::GetInt("vibrate", -1), 1);
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes);
}

// Which part of the platform fails.
class HapticFailures : public ::testing::TestWithParam<int> {};

TEST_P(HapticFailures, AreSwallowedWithoutALog) {
    // Level 26 is needed for case 3, since level 25 does not use VibrationEffect at all.
    SetApiLevel(26);
    Testing::LogCapture cap;
    // The cases break different steps: the vibrate call, the service look-up, the class that holds
    // the activity, and the creation of the effect.
    switch (GetParam()) {
        case 0: JavaBridge::FailMethod("android.os.Vibrator", "vibrate", "java.lang.SecurityException"); break;
        case 1: JavaBridge::FailService("vibrator", "java.lang.IllegalStateException"); break;
        case 2: JavaBridge::FailClass(JavaBridge::ACTIVITY_HOLDER_CLASS, "java.lang.ClassNotFoundException"); break;
        case 3: JavaBridge::FailClass("android.os.VibrationEffect", "java.lang.NoClassDefFoundError"); break;
    }
    // SUCCESS takes the waveform path and the other two the one-shot path. Running three in a row
    // also shows that one failure does not make the next call throw.
    for (eHapticType type : {eHapticType::SELECTION, eHapticType::SUCCESS, eHapticType::HEAVY_IMPACT})
        EXPECT_NO_THROW(HapticManager::DoHaptic(type));
    EXPECT_TRUE(cap.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(HapticManager, HapticFailures, ::testing::Values(0, 1, 2, 3));

TEST(HapticManager, AFailedBridgeSetUpIsTriedAgainOnTheNextVibration) {
    SetApiLevel(25);
    JavaBridge::DefineClass({"android.app.Activity", {}, {}});  // no getSystemService for now
    HapticManager::DoHaptic(eHapticType::SELECTION);
    EXPECT_EQ(JavaBridge::Calls().back().method, "getSystemService");
    // Puts the activity's usual definition back, so the same look-up can now succeed.
    for (const Platform::JavaFakeClass& c : Platform::AndroidFakes::Classes())
        if (c.name == "android.app.Activity") JavaBridge::DefineClass(c);
    HapticManager::DoHaptic(eHapticType::SELECTION);
    // The vibrate call is reached only if the second vibration repeated the set-up.
    EXPECT_EQ(JavaBridge::CallTexts().back(), kVibrate + "(20L)");
}

class ApiLevels : public ::testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(ApiLevels, AreReadFromTheOperatingSystemText) {
    Platform::SystemInfo::Override().operatingSystem = GetParam().first;
    EXPECT_EQ(HapticManager::AndroidSDKVersion(), GetParam().second);
}

// A space after "API-" is accepted and the digits may end the text, but a letter before them gives
// -1. "Android OS 10" shows that the system's own version is not taken for the level.
INSTANTIATE_TEST_SUITE_P(HapticManager, ApiLevels,
                         ::testing::Values(std::pair<std::string, int>{"Android OS 10 / API-29 (QKQ1)", 29},
                                           std::pair<std::string, int>{"API- 29 ", 29},
                                           std::pair<std::string, int>{"API-29", 29},
                                           std::pair<std::string, int>{"Android OS 10", -1},
                                           std::pair<std::string, int>{"API-x29", -1},
                                           std::pair<std::string, int>{"API-", -1}));

TEST(HapticManager, AReadLevelIsKeptAndAnUnreadOneIsReadAgain) {
    Platform::SystemInfo::Override().operatingSystem = "Linux";
    // The -1 is not kept, otherwise the next text would not be read.
    EXPECT_EQ(HapticManager::AndroidSDKVersion(), -1);
    Platform::SystemInfo::Override().operatingSystem = "Android OS 10 / API-29 (QKQ1)";
    EXPECT_EQ(HapticManager::AndroidSDKVersion(), 29);
    Platform::SystemInfo::Override().operatingSystem = "API-31";
    EXPECT_EQ(HapticManager::AndroidSDKVersion(), 29);
}

TEST(HapticManager, DoVibrateLogsAndUsesTheDeviceVibration) {
    Testing::LogCapture cap;
    HapticManager::DoVibrate();
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[HapticManager] Standard Vibrate"));
    EXPECT_EQ(Platform::Handheld::VibrateCount(), 1);

    // Switched off, DoVibrate still logs, but the device count stays at 1.
    HapticManager::SetIsActive(false);
    HapticManager::DoVibrate();
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[HapticManager] Vibrate DISABLED"));
    EXPECT_EQ(Platform::Handheld::VibrateCount(), 1);
}

}  // namespace

/*
 * Turns the game's haptic kinds into calls on Android's vibrator service through the Java bridge.
 * DoHaptic checks the preference and picks durations and amplitudes, then an AndroidVibrate
 * overload chooses by SDK level between the plain vibrate call and a VibrationEffect object. The
 * Java handles and the SDK level are fetched on first need, kept in one static state and dropped
 * by the platform reset. The AndroidVibrate overloads do not look at the preference, and
 * exceptions from the bridge pass through them to a direct caller.
 */
#include "ui/audio/HapticManager.h"

#include <cctype>
#include <charconv>
#include <memory>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/android/JavaBridge.h"
#include "platform/device/Device.h"
#include "platform/device/Handheld.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
struct Bridge {
    Platform::JavaObject activity;
    Platform::JavaObject vibrator;
    // Held by pointer so it can stay empty until needed: Android has this class only from API
    // level 26.
    std::unique_ptr<Platform::JavaClass> vibrationEffectClass;
    Platform::JavaObject vibrationEffect;
};

struct HapticState {
    // -1 means not read yet, or not readable.
    int sdkVersion = -1;
    std::unique_ptr<Bridge> bridge;
};

HapticState& State() {
    static HapticState state;
    static const bool registered = Platform::ResetRegistry::Add([] {
        state = HapticState{};
        HapticManager::iOSHapticsInitialized = false;
    });
    (void)registered;
    return state;
}

// Made on the first call that needs it; a failing lookup is tried again on the next call.
Bridge& GetBridge() {
    HapticState& s = State();
    if (!s.bridge) {
        auto made = std::make_unique<Bridge>();
        Platform::JavaClass holder(Platform::JavaBridge::ACTIVITY_HOLDER_CLASS);
        made->activity = holder.GetStatic<Platform::JavaObject>("currentActivity");
        made->vibrator = made->activity.Call<Platform::JavaObject>("getSystemService", "vibrator");
        // Stored last, so an exception from a lookup above leaves the slot empty and not half
        // filled.
        s.bridge = std::move(made);
    }
    return *s.bridge;
}

// An unknown level of -1 counts as old, so the calls without amplitudes are used.
bool HasAmplitudes() { return HapticManager::AndroidSDKVersion() > 25; }

void VibrateWithEffect(Platform::JavaObject effect) {
    Bridge& b = GetBridge();
    // The bridge keeps the latest effect, so its handle outlives this call; the next vibration
    // replaces it.
    b.vibrationEffect = std::move(effect);
    b.vibrator.Call("vibrate", b.vibrationEffect);
}

// Reads a whole number with blanks around it: "26 " gives 26, while "26a" and an empty text give
// none.
std::optional<int> ParseBlankedInt(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars does not accept a leading plus, so it is taken off here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text, and one too large for an int fails through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

void HapticManager::DoHaptic(eHapticType type) {
    if (!IsActive()) return;
    try {
        switch (type) {
            case eHapticType::SELECTION:
            case eHapticType::LIGHT_IMPACT: AndroidVibrate(_lightDuration, _lightAmplitude); break;
            case eHapticType::MEDIUM_IMPACT: AndroidVibrate(_mediumDuration, _mediumAmplitude); break;
            case eHapticType::HEAVY_IMPACT: AndroidVibrate(_heavyDuration, _heavyAmplitude); break;
            // The repeat value -1 plays a pattern once. This one rests 0 ms, runs 20 ms at
            // amplitude 40, rests 20 ms and runs 80 ms at 255, which is 120 ms in all.
            case eHapticType::SUCCESS: AndroidVibrate(_successPattern, _successPatternAmplitude, -1); break;
            case eHapticType::WARNING: AndroidVibrate(_warningPattern, _warningPatternAmplitude, -1); break;
            case eHapticType::FAILURE: AndroidVibrate(_failurePattern, _failurePatternAmplitude, -1); break;
        }
    } catch (const std::exception&) {
        // A device that refuses a vibration just does not vibrate.
    }
}

// Uses the engine's own vibration and needs neither the Java bridge nor the SDK level.
void HapticManager::DoVibrate() {
    if (!IsActive()) {
        Platform::Log::Info(LOG_TAG + "Vibrate DISABLED");
        return;
    }
    Platform::Log::Info(LOG_TAG + "Standard Vibrate");
    Platform::Handheld::Vibrate();
}

// A preference that was never stored counts as IS_DEFAULT_ON; a stored value other than 1 counts
// as off.
bool HapticManager::IsActive() { return Platform::PlayerPrefs::GetInt(SAVE_KEY, IS_DEFAULT_ON ? 1 : 0) == 1; }

void HapticManager::SetIsActive(bool isActive) { Platform::PlayerPrefs::SetInt(SAVE_KEY, isActive ? 1 : 0); }

void HapticManager::ToggleVibrate() { SetIsActive(!IsActive()); }

void HapticManager::AndroidVibrate(std::int64_t milliseconds) { GetBridge().vibrator.Call("vibrate", milliseconds); }

void HapticManager::AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude) {
    if (!HasAmplitudes()) {
        AndroidVibrate(milliseconds);
        return;
    }
    // Makes both the bridge and the effect class, which is why the next statement can use them
    // without a check.
    VibrationEffectClassInitialization();
    VibrateWithEffect(State().bridge->vibrationEffectClass->CallStatic<Platform::JavaObject>(
        "createOneShot", milliseconds, amplitude));
}

// On Android, repeat is the index in the pattern to loop from, and such a loop runs until it is
// cancelled.
void HapticManager::AndroidVibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    if (!HasAmplitudes()) {
        GetBridge().vibrator.Call("vibrate", pattern, repeat);
        return;
    }
    VibrationEffectClassInitialization();
    VibrateWithEffect(
        State().bridge->vibrationEffectClass->CallStatic<Platform::JavaObject>("createWaveform", pattern, repeat));
}

// Android wants one amplitude for each timing, so both lists must have the same length. The older
// call leaves the amplitudes out.
void HapticManager::AndroidVibrate(const std::vector<std::int64_t>& pattern,
                                   const std::vector<std::int32_t>& amplitudes, std::int32_t repeat) {
    if (!HasAmplitudes()) {
        GetBridge().vibrator.Call("vibrate", pattern, repeat);
        return;
    }
    VibrationEffectClassInitialization();
    VibrateWithEffect(State().bridge->vibrationEffectClass->CallStatic<Platform::JavaObject>(
        "createWaveform", pattern, amplitudes, repeat));
}

void HapticManager::AndroidCancelVibrations() { GetBridge().vibrator.Call("cancel"); }

int HapticManager::AndroidSDKVersion() {
    HapticState& s = State();
    if (s.sdkVersion != -1) return s.sdkVersion;
    const std::string& os = Platform::SystemInfo::OperatingSystem();
    const std::size_t dash = os.find('-');
    if (dash == std::string::npos) return -1;
    // A text that ends within the three characters gives what is there.
    if (std::optional<int> level = ParseBlankedInt(std::string_view(os).substr(dash + 1, 3))) s.sdkVersion = *level;
    return s.sdkVersion;
}

void HapticManager::VibrationEffectClassInitialization() {
    Bridge& b = GetBridge();
    if (!b.vibrationEffectClass)
        b.vibrationEffectClass = std::make_unique<Platform::JavaClass>("android.os.VibrationEffect");
}

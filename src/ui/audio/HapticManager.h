#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The kinds of vibration the game asks for.
enum class eHapticType : std::int32_t {
    SELECTION = 0,
    SUCCESS = 1,
    WARNING = 2,
    FAILURE = 3,
    LIGHT_IMPACT = 4,
    MEDIUM_IMPACT = 5,
    HEAVY_IMPACT = 6,
};

// Short vibrations through Android's vibrator service, switched by the preference "vibrate".
// Below API level 26 the vibrator has no amplitudes, so the older calls play the timings only.
// The iOS entry points are empty: the surface is the same on both platforms.
class HapticManager {
public:
    HapticManager() = delete;

    inline static const std::string LOG_TAG = "[HapticManager] ";
    static constexpr bool IS_DEFAULT_ON = true;
    inline static const std::string SAVE_KEY = "vibrate";

    static constexpr std::int64_t _lightDuration = 20;
    static constexpr std::int64_t _mediumDuration = 40;
    static constexpr std::int64_t _heavyDuration = 80;
    static constexpr std::int32_t _lightAmplitude = 40;
    static constexpr std::int32_t _mediumAmplitude = 120;
    static constexpr std::int32_t _heavyAmplitude = 255;

    // Off and on segments in turn, starting with an off segment.
    inline static const std::vector<std::int64_t> _successPattern{0, _lightDuration, _lightDuration, _heavyDuration};
    inline static const std::vector<std::int32_t> _successPatternAmplitude{0, _lightAmplitude, 0, _heavyAmplitude};
    inline static const std::vector<std::int64_t> _warningPattern{0, _heavyDuration, _lightDuration, _mediumDuration};
    inline static const std::vector<std::int32_t> _warningPatternAmplitude{0, _heavyAmplitude, 0, _mediumAmplitude};
    inline static const std::vector<std::int64_t> _failurePattern{
        0, _mediumDuration, _lightDuration, _mediumDuration, _lightDuration, _heavyDuration, _lightDuration,
        _lightDuration};
    inline static const std::vector<std::int32_t> _failurePatternAmplitude{
        0, _mediumAmplitude, 0, _mediumAmplitude, 0, _heavyAmplitude, 0, _lightAmplitude};

    inline static bool iOSHapticsInitialized = false;

    // Plays one kind; every platform failure is swallowed and nothing plays.
    static void DoHaptic(eHapticType type);
    // The engine's plain device vibration.
    static void DoVibrate();

    static bool IsActive();
    // Stored without a flush.
    static void SetIsActive(bool isActive);
    static void ToggleVibrate();

    static void AndroidVibrate(std::int64_t milliseconds);
    static void AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude);
    static void AndroidVibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat);
    static void AndroidVibrate(const std::vector<std::int64_t>& pattern, const std::vector<std::int32_t>& amplitudes,
                               std::int32_t repeat);
    static void AndroidCancelVibrations();
    // From the operating-system text: the three characters after its first "-". Cached once
    // read; -1 (read again next time) when there is none.
    static int AndroidSDKVersion();
    static void VibrationEffectClassInitialization();

    static bool IsAndroid() { return true; }
    static bool IsiOS() { return false; }
    static bool IsHapticsSupported() { return false; }
    static std::optional<std::string> iOSSDKVersion() { return std::nullopt; }

    static void InstantiateFeedbackGenerators() {}
    static void ReleaseFeedbackGenerators() {}
    static void SelectionHaptic() {}
    static void SuccessHaptic() {}
    static void WarningHaptic() {}
    static void FailureHaptic() {}
    static void LightImpactHaptic() {}
    static void MediumImpactHaptic() {}
    static void HeavyImpactHaptic() {}
    static void iOSTriggerHaptics(eHapticType type) { (void)type; }
    static void iOSInitializeHaptics() {}
    static void iOSReleaseHaptics() {}
};

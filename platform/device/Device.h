#pragma once
#include <string>
#include <vector>

namespace Platform {

enum class DeviceType { Unknown, Handheld, Console, Desktop };
enum class NPOTSupport { None, Restricted, Full };
enum class GraphicsDeviceType { Null, OpenGLCore, OpenGLES3, Vulkan };
// Sorted as the localisation tables expect them; Unknown is the value for an unidentified language.
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
    Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
    ChineseTraditional, Unknown
};

const char* DeviceTypeName(DeviceType v);
const char* NPOTSupportName(NPOTSupport v);
const char* GraphicsDeviceTypeName(GraphicsDeviceType v);
const char* SystemLanguageName(SystemLanguage v);
// From a locale text such as "de_DE.UTF-8", "pt-BR" or "zh_TW"; Unknown when not recognised.
SystemLanguage SystemLanguageFromLocale(const std::string& locale);

// What the device is. Filled from Linux where it tells (`/proc`, `sysconf`, DMI, the host name,
// the language environment) and with fixed plausible values where it does not (a headless run
// has no graphics device).
struct SystemInfoValues {
    int processorCount = 1;
    std::string processorType;
    int systemMemorySize = 0;  // MB
    std::string deviceModel;
    std::string deviceName;
    DeviceType deviceType = DeviceType::Desktop;
    std::string deviceUniqueIdentifier;  // empty when the device has none
    std::string operatingSystem;
    SystemLanguage systemLanguage = SystemLanguage::Unknown;

    std::string graphicsDeviceName;
    std::string graphicsDeviceVendor;
    int graphicsDeviceID = 0;
    int graphicsDeviceVendorID = 0;
    GraphicsDeviceType graphicsDeviceType = GraphicsDeviceType::Null;
    std::string graphicsDeviceVersion;
    int graphicsMemorySize = 0;  // MB
    bool graphicsMultiThreaded = false;
    int graphicsShaderLevel = 0;
    int maxTextureSize = 0;
    NPOTSupport npotSupport = NPOTSupport::Full;
    int supportedRenderTargetCount = 0;

    bool supports3DTextures = false;
    bool supportsAccelerometer = false;
    bool supportsComputeShaders = false;
    bool supportsGyroscope = false;
    bool supportsImageEffects = false;
    bool supportsLocationService = false;
    bool supportsRenderTextures = false;
    bool supportsRenderToCubemap = false;
    bool supportsShadows = false;
    bool supportsSparseTextures = false;
    bool supportsVibration = false;
};

class SystemInfo {
public:
    // Read once, on first use, until reset.
    static const SystemInfoValues& Values();
    // Tests (and the debug menu) change any value here; a reset goes back to the device's.
    static SystemInfoValues& Override();
    // What the device itself reports, read anew.
    static SystemInfoValues Detect();

    static int ProcessorCount() { return Values().processorCount; }
    static int SystemMemorySize() { return Values().systemMemorySize; }
    static int GraphicsMemorySize() { return Values().graphicsMemorySize; }
    static const std::string& OperatingSystem() { return Values().operatingSystem; }
    static SystemLanguage Language() { return Values().systemLanguage; }
};

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The screen in pixels. A headless run has a portrait phone screen.
class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int Width();
    static int Height();
    static float Dpi();
    static void SetResolution(int width, int height);
    // The area not covered by notches and rounded corners; the whole screen unless set.
    static ScreenRect SafeArea();
    static void SetSafeArea(const ScreenRect& area);
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
};

// Named quality levels, the frame rate asked for and vertical sync.
class QualitySettings {
public:
    static const std::vector<std::string>& Names();
    // Tests and project settings replace the level list; the current level goes to the last one.
    static void SetNames(std::vector<std::string> names);
    static int GetQualityLevel();
    static const std::string& CurrentName();
    // Out-of-range levels are logged and ignored.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // Whether the last level change asked for the expensive changes too.
    static bool LastChangeWasExpensive();

    // -1: the platform's default rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace Platform

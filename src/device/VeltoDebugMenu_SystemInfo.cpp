/*
 * Builds the debug page for device and graphics capabilities and hangs two sub-pages off it. The
 * constructor registers text functions rather than finished text, so the strings are put together
 * when a function is called. The two column functions read the platform's values through a small
 * line collector and keep nothing between calls. The device scores do need state: the page owns
 * the analyser, and the sub-page reaches it through a weak reference, showing an empty text once
 * the page is gone.
 */
#include "device/VeltoDebugMenu_SystemInfo.h"

#include <cmath>
#include <vector>

#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "platform/device/Device.h"

namespace {

// Label, value and line end; whole numbers in decimal, booleans as "True" or "False".
class Lines {
public:
    // Appends to the text, so the order of calls is the order of lines; the last line gets its
    // line end too.
    void operator()(const char* label, const std::string& value) { text_ += label + value + VeltoDebugMenu::NEW_LINE; }
    // Needed for C strings: without it a char pointer would turn into bool, a built-in conversion,
    // before it turned into std::string.
    void operator()(const char* label, const char* value) { (*this)(label, std::string(value)); }
    void operator()(const char* label, int value) { (*this)(label, std::to_string(value)); }
    void operator()(const char* label, bool value) { (*this)(label, value ? "True" : "False"); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Cut toward zero.
std::string Whole(float score) { return std::to_string(static_cast<long long>(std::trunc(score))); }

}  // namespace

VeltoDebugMenu_SystemInfo::VeltoDebugMenu_SystemInfo(std::string menuName)
    : VeltoDebugMenu_TwoInfoColumns(std::move(menuName)) {
    AddInfoTextFunction(&VeltoDebugMenu_SystemInfo::GetLeftDebugText, &VeltoDebugMenu_SystemInfo::GetRightDebugText,
                        false);

    auto quality = std::make_shared<VeltoDebugMenu>("QUALITY", false);
    quality->AddInfoTextFunction(&VeltoDebugMenu_SystemInfo::GetQualityOutput, true);
    // The levels known now; the text shows a switch only at the next refresh.
    const std::vector<std::string>& levels = Platform::QualitySettings::Names();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Each button captures its own copy, as the loop index is gone when the button is pressed.
        // The position in the list is the level number: the second name sets level 1.
        const int level = static_cast<int>(i);
        quality->AddButton(std::make_shared<VeltoDebugMenuButton>(
            *quality, levels[i], [level] { Platform::QualitySettings::SetQualityLevel(level); }));
    }
    AddButton(std::make_shared<VeltoDebugMenuButton>(*this, quality));

    auto scores = std::make_shared<VeltoDebugMenu>("DEVICE ANALYSER", false);
    // The sub-page may outlive this page on the navigation stack.
    const WeakRef self = _pWeak();
    // Unlike the static column functions this text needs a live page, because the analyser is a
    // field of it.
    scores->AddInfoTextFunction(
        [self] {
            auto* page = self.As<VeltoDebugMenu_SystemInfo>();
            return page ? page->GetDeviceAnalyserOutput() : std::string();
        },
        true);
    AddButton(std::make_shared<VeltoDebugMenuButton>(*this, scores));
}

// First half of one listing that GetRightDebugText continues: the "Supports" lines run on from the
// end of this column to the top of the other.
std::string VeltoDebugMenu_SystemInfo::GetLeftDebugText() {
    const Platform::SystemInfoValues& d = Platform::SystemInfo::Values();
    Lines line;
    line("DeviceModel: ", d.deviceModel);
    line("DeviceName: ", d.deviceName);
    line("DeviceType: ", Platform::DeviceTypeName(d.deviceType));
    line("MaxTextureSize: ", d.maxTextureSize);
    line("NpotSupport: ", Platform::NPOTSupportName(d.npotSupport));
    line("OperatingSystem: ", d.operatingSystem);
    line("ProcessorCount: ", d.processorCount);
    line("ProcessorType: ", d.processorType);
    line("SystemMemorySize: ", d.systemMemorySize);
    line("SupportedRenderTargetCount: ", d.supportedRenderTargetCount);
    line("Supports3DTextures: ", d.supports3DTextures);
    line("SupportsAccelerometer: ", d.supportsAccelerometer);
    line("SupportsComputeShaders: ", d.supportsComputeShaders);
    line("SupportsGyroscope: ", d.supportsGyroscope);
    return line.Text();
}

std::string VeltoDebugMenu_SystemInfo::GetRightDebugText() {
    const Platform::SystemInfoValues& d = Platform::SystemInfo::Values();
    Lines line;
    line("SupportsImageEffects: ", d.supportsImageEffects);
    line("SupportsLocationService: ", d.supportsLocationService);
    line("SupportsRenderTextures: ", d.supportsRenderTextures);
    line("SupportsRenderToCubemap: ", d.supportsRenderToCubemap);
    line("SupportsShadows: ", d.supportsShadows);
    line("SupportsSparseTextures: ", d.supportsSparseTextures);
    line("SupportsVibration: ", d.supportsVibration);
    line("GraphicsDeviceID: ", d.graphicsDeviceID);
    line("GraphicsDeviceName: ", d.graphicsDeviceName);
    line("GraphicsDeviceType: ", Platform::GraphicsDeviceTypeName(d.graphicsDeviceType));
    line("GraphicsDeviceVendor: ", d.graphicsDeviceVendor);
    line("GraphicsDeviceVendorID: ", d.graphicsDeviceVendorID);
    line("GraphicsDeviceVersion: ", d.graphicsDeviceVersion);
    line("GraphicsMemorySize: ", d.graphicsMemorySize);
    line("GraphicsMultiThreaded: ", d.graphicsMultiThreaded);
    line("GraphicsShaderLevel: ", d.graphicsShaderLevel);
    return line.Text();
}

std::string VeltoDebugMenu_SystemInfo::GetQualityOutput() {
    return "Level:" + TAB + Platform::QualitySettings::CurrentName();
}

std::string VeltoDebugMenu_SystemInfo::GetDeviceAnalyserOutput() {
    // The pointer doubles as the "already scored" mark, so the scores must be calculated right
    // here, before the first read below.
    if (!analyser) {
        analyser = std::make_unique<DeviceAnalyser>();
        analyser->CalculateScores();
    }
    // Fractions are dropped, not rounded: 87.9 shows as 87 and -0.5 as 0.
    return "OVERALL SCORE: " + Whole(analyser->_pOverallScore()) + NEW_LINE +
           "Processor Score: " + Whole(analyser->_pProcessorScore()) + NEW_LINE +
           "RAM Score: " + Whole(analyser->_pRAMScore()) + NEW_LINE +
           "Graphics RAM Score: " + Whole(analyser->_pGraphicsRAMScore());
}

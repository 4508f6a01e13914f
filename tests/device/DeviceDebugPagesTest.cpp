/*
 * Checks the debug menu's device pages in two ways: the text functions and the score output are
 * called directly, then the same pages are reached by pressing buttons through the menu manager
 * and a headless GUI. The inputs are shared state, namely the overridden system values, the
 * current assets folder and the quality level names, so a test puts them in place before it reads
 * any text. The direct tests pin the exact wording. The menu tests compare labels with what those
 * same functions return, which leaves them to check navigation, button lists and when a page picks
 * up a change.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/debugmenu/DebugMenuTestSupport.h"
#include "device/DeviceDebugPages.h"
#include "device/VeltoDebugMenu_BuildInfo.h"
#include "device/VeltoDebugMenu_SystemInfo.h"
#include "platform/device/Device.h"
#include "platform/gui/Gui.h"
#include "tests/device/DeviceTestSupport.h"

using Platform::GuiControlKind;
using Strings = std::vector<std::string>;

namespace {

// A device whose every value is known.
void SetKnownDevice() {
    Platform::SystemInfoValues& d = Platform::SystemInfo::Override();
    // Wiped first so that nothing set by an earlier caller stays. The flags not named below, such
    // as the accelerometer and compute shader ones, then keep their defaults, which SystemColumns
    // expects to print as False.
    d = Platform::SystemInfoValues{};
    d.deviceModel = "Phone X";
    d.deviceName = "Kim's";
    d.deviceType = Platform::DeviceType::Handheld;
    d.maxTextureSize = 4096;
    d.npotSupport = Platform::NPOTSupport::Restricted;
    d.operatingSystem = "Android OS 13";
    d.processorCount = 8;
    d.processorType = "ARM64";
    d.systemMemorySize = 2048;
    d.supportedRenderTargetCount = 4;
    d.supports3DTextures = true;
    d.supportsGyroscope = true;
    d.supportsRenderTextures = true;
    d.supportsVibration = true;
    d.graphicsDeviceID = 17;
    d.graphicsDeviceName = "Mali";
    d.graphicsDeviceType = Platform::GraphicsDeviceType::Vulkan;
    d.graphicsDeviceVendor = "ARM";
    d.graphicsDeviceVendorID = 5045;
    d.graphicsDeviceVersion = "Vulkan 1.1";
    d.graphicsMemorySize = 1024;
    d.graphicsMultiThreaded = true;
    d.graphicsShaderLevel = 45;
}

TEST(DeviceDebugPages, BuildTextWithoutAResourceShowsTheDefaults) {
    DeviceTests::BuildInfoAssets assets(std::nullopt);
    const std::string n = VeltoDebugMenu::NEW_LINE;
    // With no resource each entry still gets its line, and an empty default such as BundleId
    // leaves the label and its space before the line end.
    EXPECT_EQ(VeltoDebugMenu_BuildInfo::GetDebugText(),
              "AppName: BALMIR" + n + "BambooVersion: 0" + n + "BuildDate: 1985-08-26 01:20:00" + n +
                  "BuildId: Internal" + n + "BundleId: " + n + "BundleVersion: 0" + n + "Certificate: " + n +
                  "Defines: " + n + "DeviceCapabilities: " + n + "OsVersion: " + n + "Platform: Web" + n +
                  "ProjectCode: BALMIR" + n + "SplitApk: False" + n + "Title: Project Title" + n + "Version: 0" + n);
}

TEST(DeviceDebugPages, BuildTextFromTheResource) {
    DeviceTests::BuildInfoAssets assets(std::string("SPLIT_APK=true\nPROJECT_CODE=CRG\nVERSION=3.1"));
    const std::string text = VeltoDebugMenu_BuildInfo::GetDebugText();
    // The line ends are spelled out here instead of taken from NEW_LINE, which pins the two
    // characters and their order. The flag given as "true" comes out as "True".
    for (const char* line : {"SplitApk: True\n\r", "ProjectCode: CRG\n\r", "Version: 3.1\n\r"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(DeviceDebugPages, SystemColumns) {
    SetKnownDevice();
    const std::string n = VeltoDebugMenu::NEW_LINE;
    // The columns divide one list of values: the left ends with the gyroscope and the right starts
    // with image effects. The last line of a column ends with NEW_LINE too, unlike the analyser
    // output in the next test.
    EXPECT_EQ(VeltoDebugMenu_SystemInfo::GetLeftDebugText(),
              "DeviceModel: Phone X" + n + "DeviceName: Kim's" + n + "DeviceType: Handheld" + n +
                  "MaxTextureSize: 4096" + n + "NpotSupport: Restricted" + n + "OperatingSystem: Android OS 13" + n +
                  "ProcessorCount: 8" + n + "ProcessorType: ARM64" + n + "SystemMemorySize: 2048" + n +
                  "SupportedRenderTargetCount: 4" + n + "Supports3DTextures: True" + n +
                  "SupportsAccelerometer: False" + n + "SupportsComputeShaders: False" + n +
                  "SupportsGyroscope: True" + n);
    EXPECT_EQ(VeltoDebugMenu_SystemInfo::GetRightDebugText(),
              "SupportsImageEffects: False" + n + "SupportsLocationService: False" + n +
                  "SupportsRenderTextures: True" + n + "SupportsRenderToCubemap: False" + n +
                  "SupportsShadows: False" + n + "SupportsSparseTextures: False" + n + "SupportsVibration: True" + n +
                  "GraphicsDeviceID: 17" + n + "GraphicsDeviceName: Mali" + n + "GraphicsDeviceType: Vulkan" + n +
                  "GraphicsDeviceVendor: ARM" + n + "GraphicsDeviceVendorID: 5045" + n +
                  "GraphicsDeviceVersion: Vulkan 1.1" + n + "GraphicsMemorySize: 1024" + n +
                  "GraphicsMultiThreaded: True" + n + "GraphicsShaderLevel: 45" + n);
}

TEST(DeviceDebugPages, ScoresAreCutAndKeptPerPage) {
    auto& d = Platform::SystemInfo::Override();
    d.processorCount = 1;
    d.systemMemorySize = 11;
    d.graphicsMemorySize = 2363;  // 125 + 5.5 + 2307.6 over three: 812.7
    VeltoDebugMenu_SystemInfo page("SYSTEM INFO");
    const std::string n = VeltoDebugMenu::NEW_LINE;
    // Rounding would give 813, 6 and 2308, so these inputs tell cutting from rounding.
    const std::string expected =
        "OVERALL SCORE: 812" + n + "Processor Score: 125" + n + "RAM Score: 5" + n + "Graphics RAM Score: 2307";
    EXPECT_EQ(page.GetDeviceAnalyserOutput(), expected);
    // Eight processors would score 1000 instead of 125, yet the page repeats its first output. A
    // page made after the change scores the device afresh.
    d.processorCount = 8;
    EXPECT_EQ(page.GetDeviceAnalyserOutput(), expected);
    EXPECT_NE(VeltoDebugMenu_SystemInfo("OTHER").GetDeviceAnalyserOutput(), expected);
}

// Through the manager and the headless GUI.
class DeviceDebugMenu : public Testing::DebugMenuTest {
protected:
    // The order matters. The quality page offers the level names known when the menu is built, so
    // they are set first. The device pages go in before the core ones, which puts them ahead of
    // SCENE HIERARCHY on the main page. The base set-up runs once all of that is in place.
    void SetUp() override {
        Platform::QualitySettings::SetNames({"Low", "Medium", "High"});
        DeviceDebugPages::Install();
        VeltoDebugMenuManager::InstallCorePages();
        Testing::DebugMenuTest::SetUp();
    }
    bool Shows(const std::string& text) { return !Gui().LastPass().Find(GuiControlKind::Label, text).empty(); }
};

TEST_F(DeviceDebugMenu, MainPageListsTheDevicePagesFirst) {
    Open();
    const Strings buttons = Buttons();
    // A missing button gives the size of the list. SCENE HIERARCHY being found, and found at 3,
    // means there are at least four buttons, so a missing SYSTEM INFO or BUILD INFO cannot pass as
    // 1 or 2.
    auto at = [&](const std::string& text) { return std::find(buttons.begin(), buttons.end(), text) - buttons.begin(); };
    ASSERT_LT(at("SCENE HIERARCHY"), static_cast<long>(buttons.size()));
    EXPECT_EQ(at("SYSTEM INFO"), 1);
    EXPECT_EQ(at("BUILD INFO"), 2);
    EXPECT_EQ(at("SCENE HIERARCHY"), 3);
}

TEST_F(DeviceDebugMenu, PagesAndTheirButtons) {
    // Done before the analyser page is shown, because a page keeps the scores it worked out first.
    SetKnownDevice();
    Open();
    Press("BUILD INFO");
    EXPECT_EQ(Title(), "BUILD INFO");
    EXPECT_EQ(Buttons(), (Strings{"..."}));
    EXPECT_TRUE(Shows(VeltoDebugMenu_BuildInfo::GetDebugText()));
    // Goes back one level, here to the main page. After the analyser the same button leads back to
    // SYSTEM INFO, where QUALITY is found.
    Press("...");

    Press("SYSTEM INFO");
    EXPECT_EQ(Buttons(), (Strings{"...", "QUALITY", "DEVICE ANALYSER"}));
    EXPECT_TRUE(Shows(VeltoDebugMenu_SystemInfo::GetLeftDebugText()));
    EXPECT_TRUE(Shows(VeltoDebugMenu_SystemInfo::GetRightDebugText()));

    Press("DEVICE ANALYSER");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info"}));
    // 8 processors, 2048 MB and 1024 MB score 1000, 500 and 1000.
    const std::string n = VeltoDebugMenu::NEW_LINE;
    // The mean is 2500 / 3 = 833.3, cut to 833.
    EXPECT_TRUE(Shows("OVERALL SCORE: 833" + n + "Processor Score: 1000" + n + "RAM Score: 500" + n +
                      "Graphics RAM Score: 1000"));
    Press("...");

    Press("QUALITY");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info", "Low", "Medium", "High"}));
}

TEST_F(DeviceDebugMenu, ChosenQualityShowsAfterARefresh) {
    Open();
    Press("SYSTEM INFO");
    Press("QUALITY");
    EXPECT_TRUE(Shows("Level:\tHigh"));
    Press("Medium");
    EXPECT_EQ(Platform::QualitySettings::CurrentName(), "Medium");
    // The level itself has changed by now, but the page goes on showing the text it made earlier
    // until it is refreshed.
    EXPECT_TRUE(Shows("Level:\tHigh"));
    EXPECT_FALSE(Shows("Level:\tMedium"));
    Press("Refresh Info");
    EXPECT_TRUE(Shows("Level:\tMedium"));
}

TEST_F(DeviceDebugMenu, QualityButtonsAreTheLevelsKnownWhenBuilt) {
    // Runs after the fixture's set-up, so the quality page already has its buttons and opening it
    // does not rebuild them.
    Platform::QualitySettings::SetNames({"Fast", "Fancy"});
    Open();
    Press("SYSTEM INFO");
    Press("QUALITY");
    EXPECT_EQ(Buttons(), (Strings{"...", "Refresh Info", "Low", "Medium", "High"}));
}

}  // namespace

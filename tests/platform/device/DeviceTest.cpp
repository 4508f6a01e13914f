/*
 * Exercises the device-facing settings: detected machine values, overrides of them, locale names
 * turned into languages, quality levels and the screen. Detection is compared with what sysconf
 * reports on the same machine, so the expected figures vary with the host. The other tests use
 * fixed values, and the quality and screen tests count on the starting state, such as a 1080 by
 * 1920 screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "platform/device/Device.h"
#include "support/LogCapture.h"

using namespace Platform;

TEST(SystemInfo, ReadsTheMachine) {
    SystemInfoValues v = SystemInfo::Detect();
    EXPECT_EQ(v.processorCount, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
    long long physMb = static_cast<long long>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
    // Allows five percent plus one megabyte of difference: with 16000 MB reported, the tolerance
    // is 801. The added one keeps a margin when the division gives very little.
    EXPECT_NEAR(v.systemMemorySize, physMb, physMb / 20 + 1);
    EXPECT_FALSE(v.processorType.empty());
    EXPECT_FALSE(v.operatingSystem.empty());
    EXPECT_FALSE(v.deviceName.empty());
    // An empty identifier is accepted because a machine may have none to offer; one that is
    // present must be 32 characters long.
    EXPECT_TRUE(v.deviceUniqueIdentifier.empty() || v.deviceUniqueIdentifier.size() == 32u);
}

TEST(SystemInfo, TestsOverrideValues) {
    SystemInfo::Override().systemMemorySize = 2048;
    SystemInfo::Override().systemLanguage = SystemLanguage::German;
    EXPECT_EQ(SystemInfo::SystemMemorySize(), 2048);
    EXPECT_EQ(SystemInfo::Language(), SystemLanguage::German);
    EXPECT_EQ(SystemInfo::Values().systemMemorySize, 2048);
}

TEST(SystemInfo, LanguageFromTheLocale) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", SystemLanguage::German},  {"pt-BR", SystemLanguage::Portuguese},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional}, {"zh_CN", SystemLanguage::ChineseSimplified},
        {"zh-Hant-HK", SystemLanguage::ChineseTraditional},  {"zh", SystemLanguage::Chinese},
        {"nb_NO", SystemLanguage::Norwegian},     {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"C.UTF-8", SystemLanguage::English},     {"POSIX", SystemLanguage::English},
        {"EN_gb", SystemLanguage::English},       {"xx_YY", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    // Both _ and - separate the parts, and case does not matter. For zh the region or script picks
    // the variant, and a bare zh stays plain Chinese.
    for (const auto& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST(QualitySettings, LevelsByNameAndIndex) {
    QualitySettings::SetNames({"Fast", "Fancy"});
    // Two names were given and none was chosen, yet the last one, at index 1, is current.
    EXPECT_EQ(QualitySettings::CurrentName(), "Fancy");
    QualitySettings::SetQualityLevel(0, false);
    EXPECT_EQ(QualitySettings::CurrentName(), "Fast");
    EXPECT_FALSE(QualitySettings::LastChangeWasExpensive());

    Testing::LogCapture cap;
    // With two names the valid levels are 0 and 1, so 2 is refused, as are the negative count and
    // the zero width. Each refusal logs one error and leaves the old value, which the checks below
    // read back.
    QualitySettings::SetQualityLevel(2, true);
    QualitySettings::SetVSyncCount(-1);
    Screen::SetResolution(0, 100);
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::VSyncCount(), 1);
    EXPECT_EQ(Screen::Height(), 1920);
}

TEST(Screen, SafeAreaIsTheWholeScreenUntilSet) {
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1080, 1920}));
    Screen::SetResolution(1170, 2532);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1170, 2532}));
    // Until this call the safe area follows the resolution; from here on the rectangle given is
    // the one reported.
    Screen::SetSafeArea({0, 102, 1170, 2328});
    EXPECT_EQ(Screen::SafeArea().y, 102);
    EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting);
}

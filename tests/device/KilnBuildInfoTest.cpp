/*
 * Checks how build information is parsed from a text of KEY=value lines, which defaults stand in
 * for missing entries, and how an app version is made from the bundle version. Most of it is one
 * table: a case gives the resource text and a list of readers with the answers expected from them.
 * The test writes the resource into a temporary assets folder and then calls the readers, so the
 * first read finds that text. Separate tests cover what is kept between reads, the resource that
 * ships with the game, and the version parser on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "device/AppVersionFacade.h"
#include "device/KilnBuildInfo.h"
#include "platform/device/Device.h"
#include "support/LogCapture.h"
#include "tests/device/DeviceTestSupport.h"

namespace {

using Reader = std::function<std::string()>;

std::string Text(bool b) { return b ? "true" : "false"; }
// The count comes first so that an empty list, "0:", differs from a list holding one empty string,
// "1:".
std::string Joined(const std::vector<std::string>& list) {
    std::string out = std::to_string(list.size()) + ":";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i];
    return out;
}
// Parts that were not given are held as -1 and printed as such, so 1.2.3 reads "1.2.3.-1" and
// shows which parts were set.
std::string VersionText(const std::optional<AppVersionFacade::Version>& v) {
    if (!v) return "none";
    return std::to_string(v->_major) + "." + std::to_string(v->_minor) + "." + std::to_string(v->_build) + "." +
           std::to_string(v->_revision);
}

struct Check {
    const char* what;
    // A function and not a value, because the table is built before the resource of any case
    // exists; the read must wait until the test has written it.
    Reader read;
    std::string expected;
};

struct Case {
    const char* name;
    std::optional<std::string> resource;  // none: no "BuildInfo" at all
    std::vector<Check> checks;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A pattern for the many title checks. Its expected text is a placeholder that Expect fills in.
const Check kTitle = {"_pTitle", [] { return KilnBuildInfo::_pTitle(); }, ""};
// Takes the check by value, so filling in the answer changes a copy and kTitle stays as it is.
Check Expect(Check c, std::string expected) {
    c.expected = std::move(expected);
    return c;
}
// Reads a raw entry with a default that appears in none of the texts, so a missing entry is easy
// to tell from a found one. The lambda keeps the pointer, not the characters, so the key must
// outlive the table; string literals do.
Check Var(const char* key, std::string expected) {
    return {key, [key] { return KilnBuildInfo::GetVar(key, "<default>"); }, std::move(expected)};
}

// Built once, on the first call, and handed out by reference. A new case needs a unique name made
// of letters, digits or underscores, since it becomes part of the test name.
const std::vector<Case>& Cases() {
    // A line is split at its equals signs and the second piece is the value, so "A=1=2" gives 1.
    // An empty value counts as missing, yet it still blocks a later line with the same key. Lines
    // end at \n or \r\n, and a lone \r is ordinary text: "TITLE=x\rVERSION=2" is one line whose
    // value is "x\rVERSION", which leaves VERSION at its default. A define is found by its key
    // anywhere in a word and yields what follows the key, so XFEATURE_Y answers FEATURE_ with Y.
    static const std::vector<Case> cases = {
        {"ValueEndsAtTheSecondEquals", "A=1=2", {Var("A", "1")}},
        {"KeyAloneIsMissing", "B\nC=", {Var("B", "<default>"), Var("C", "<default>")}},
        {"FirstLineWins", "TITLE=x\nTITLE=y", {Expect(kTitle, "x")}},
        {"EmptyFirstValueStillWins", "TITLE=\nTITLE=y", {Expect(kTitle, "Project Title")}},
        {"NothingIsTrimmed", "TITLE = x", {Expect(kTitle, "Project Title"), Var("TITLE ", " x")}},
        {"KeysAreCaseSensitive", "title=x", {Expect(kTitle, "Project Title")}},
        {"CrLfLines", "TITLE=x\r\nVERSION=2\r\n",
         {Expect(kTitle, "x"), {"_pVersion", [] { return KilnBuildInfo::_pVersion(); }, "2"}}},
        {"LfLines", "TITLE=x\nVERSION=2\n",
         {Expect(kTitle, "x"), {"_pVersion", [] { return KilnBuildInfo::_pVersion(); }, "2"}}},
        {"LoneCrStaysInTheLine", "TITLE=x\rVERSION=2\nPLATFORM=A\r\r\n",
         {Expect(kTitle, "x\rVERSION"), {"_pVersion", [] { return KilnBuildInfo::_pVersion(); }, "0"},
          {"_pPlatform", [] { return KilnBuildInfo::_pPlatform(); }, "A\r"}}},
        {"NoResource",
         std::nullopt,
         {{"_pAppName", [] { return KilnBuildInfo::_pAppName(); }, "BALMIR"},
          {"_pBambooVersion", [] { return KilnBuildInfo::_pBambooVersion(); }, "0"},
          {"_pBuildDate", [] { return KilnBuildInfo::_pBuildDate(); }, "1985-08-26 01:20:00"},
          {"_pBuildId", [] { return KilnBuildInfo::_pBuildId(); }, "Internal"},
          {"_pBundleId", [] { return KilnBuildInfo::_pBundleId(); }, ""},
          {"_pBundleVersion", [] { return KilnBuildInfo::_pBundleVersion(); }, "0"},
          {"_pCertificate", [] { return KilnBuildInfo::_pCertificate(); }, ""},
          {"_pDefines", [] { return KilnBuildInfo::_pDefines(); }, ""},
          {"_pDeviceCapabilities", [] { return KilnBuildInfo::_pDeviceCapabilities(); }, ""},
          {"_pOsVersion", [] { return KilnBuildInfo::_pOsVersion(); }, ""},
          {"_pPlatform", [] { return KilnBuildInfo::_pPlatform(); }, "Web"},
          {"_pProjectCode", [] { return KilnBuildInfo::_pProjectCode(); }, "BALMIR"},
          {"_pProject", [] { return KilnBuildInfo::_pProject(); }, "BALMIR"},
          {"_pSplitApk", [] { return Text(KilnBuildInfo::_pSplitApk()); }, "false"},
          {"_pTitle", [] { return KilnBuildInfo::_pTitle(); }, "Project Title"},
          {"_pVersion", [] { return KilnBuildInfo::_pVersion(); }, "0"},
          {"_pLanguages", [] { return Joined(KilnBuildInfo::_pLanguages()); }, "0:"},
          {"_pWidth", [] { return std::to_string(KilnBuildInfo::_pWidth()); }, "1080"},
          {"_pHeight", [] { return std::to_string(KilnBuildInfo::_pHeight()); }, "1920"},
          {"_pColour", [] { return KilnBuildInfo::_pColour(); }, "#000"},
          {"_pExportFormat", [] { return KilnBuildInfo::_pExportFormat(); }, ""},
          {"_pWantAab", [] { return Text(KilnBuildInfo::_pWantAab()); }, "false"},
          {"_pWantBitcode", [] { return Text(KilnBuildInfo::_pWantBitcode()); }, "false"},
          {"GetData", [] { return KilnBuildInfo::GetData(); }, ""},
          {"_pAppVersion", [] { return VersionText(AppVersionFacade::_pAppVersion()); }, "none"}}},
        {"GetDataKeepsLineEnds", "A=1\r\nB=2", {{"GetData", [] { return KilnBuildInfo::GetData(); }, "A=1\r\nB=2"}}},
        {"TwoLanguages", "LANGS=en|fr",
         {{"_pLanguages", [] { return Joined(KilnBuildInfo::_pLanguages()); }, "2:en,fr"},
          {"GetLanguages", [] { return Joined(KilnBuildInfo::GetLanguages("de")); }, "2:en,fr"}}},
        {"NoLanguages", "LANGS=",
         {{"_pLanguages", [] { return Joined(KilnBuildInfo::_pLanguages()); }, "0:"},
          {"GetLanguages", [] { return Joined(KilnBuildInfo::GetLanguages("en")); }, "1:en"}}},
        {"SizeNotAWholeNumber", "WIDTH=abc\nHEIGHT=12px",
         {{"_pWidth", [] { return std::to_string(KilnBuildInfo::_pWidth()); }, "1080"},
          {"_pHeight", [] { return std::to_string(KilnBuildInfo::_pHeight()); }, "1920"}}},
        {"SizeFromTheEntry", "WIDTH=720\nHEIGHT=1280",
         {{"_pWidth", [] { return std::to_string(KilnBuildInfo::_pWidth()); }, "720"},
          {"_pHeight", [] { return std::to_string(KilnBuildInfo::_pHeight()); }, "1280"}}},
        {"ExportFormatAab", "EXPORT_FORMAT=AAB",
         {{"_pWantAab", [] { return Text(KilnBuildInfo::_pWantAab()); }, "true"},
          {"_pWantBitcode", [] { return Text(KilnBuildInfo::_pWantBitcode()); }, "false"}}},
        {"ExportFormatBitcode", "EXPORT_FORMAT=BitCode",
         {{"_pWantAab", [] { return Text(KilnBuildInfo::_pWantAab()); }, "false"},
          {"_pWantBitcode", [] { return Text(KilnBuildInfo::_pWantBitcode()); }, "true"}}},
        {"SplitApkInAnyCase", "SPLIT_APK=TRUE", {{"_pSplitApk", [] { return Text(KilnBuildInfo::_pSplitApk()); }, "true"}}},
        {"SplitApkOtherText", "SPLIT_APK=yes", {{"_pSplitApk", [] { return Text(KilnBuildInfo::_pSplitApk()); }, "false"}}},
        {"Defines", "DEFINES=A_1 FEATURE_X XFEATURE_Y",
         {{"FEATURE_", [] { return KilnBuildInfo::GetDefine("FEATURE_", "-"); }, "X"},
          {"A_", [] { return KilnBuildInfo::GetDefine("A_", "-"); }, "1"},
          {"missing", [] { return KilnBuildInfo::GetDefine("NOPE", "-"); }, "-"}}},
        {"DefineWithTheKeyInside", "DEFINES=XFEATURE_Y",
         {{"FEATURE_", [] { return KilnBuildInfo::GetDefine("FEATURE_", "-"); }, "Y"}}},
        {"AppVersion", "BUNDLE_VERSION=1.2.3",
         {{"_pAppVersionString", [] { return AppVersionFacade::_pAppVersionString(); }, "1.2.3"},
          {"_pAppVersion", [] { return VersionText(AppVersionFacade::_pAppVersion()); }, "1.2.3.-1"}}},
    };
    return cases;
}

class BuildInfoText : public testing::TestWithParam<Case> {};

TEST_P(BuildInfoText, Answers) {
    const Case& c = GetParam();
    // Must come before the first read, which loads the text, and must stay alive through the loop,
    // because its destructor deletes the folder.
    DeviceTests::BuildInfoAssets assets(c.resource);
    // Carries on after a failure, so one run reports all wrong answers of a case, each with its
    // reader's name.
    for (const Check& check : c.checks) EXPECT_EQ(check.read(), check.expected) << check.what;
}

INSTANTIATE_TEST_SUITE_P(KilnBuildInfo, BuildInfoText, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(KilnBuildInfo, ResourceIsReadOnceAndTextReplacesIt) {
    // Both entries differ from those in the text given later, so each check shows which source the
    // value came from.
    DeviceTests::BuildInfoAssets assets(std::string("TITLE=from resource\nWIDTH=640"));
    EXPECT_EQ(KilnBuildInfo::_pTitle(), "from resource");
    EXPECT_EQ(KilnBuildInfo::_pWidth(), 640);

    // Replaces the text even though the resource has already been read. The title follows at once.
    KilnBuildInfo::Initialize("TITLE=given\nWIDTH=320");
    EXPECT_EQ(KilnBuildInfo::_pTitle(), "given");
    EXPECT_EQ(KilnBuildInfo::GetData(), "TITLE=given\nWIDTH=320");
    // The size is kept from its first read.
    EXPECT_EQ(KilnBuildInfo::_pWidth(), 640);
    // A given text counts as read: the resource is not loaded over it.
    KilnBuildInfo::Initialize();
    // Had the resource been loaded again, this would be "from resource".
    EXPECT_EQ(KilnBuildInfo::_pTitle(), "given");
}

TEST(KilnBuildInfo, ScreenSizeIsTheOneAtFirstRead) {
    DeviceTests::BuildInfoAssets assets(std::nullopt);
    // With no WIDTH or HEIGHT entry the size falls back to the screen's.
    Platform::Screen::SetResolution(800, 600);
    EXPECT_EQ(KilnBuildInfo::_pHeight(), 600);
    // The height was read before this change and stays at 600. The width is read for the first
    // time afterwards and gets the new 1170, so the two are kept separately, each from its own
    // first read.
    Platform::Screen::SetResolution(1170, 2532);
    EXPECT_EQ(KilnBuildInfo::_pHeight(), 600);
    EXPECT_EQ(KilnBuildInfo::_pWidth(), 1170);
}

TEST(KilnBuildInfo, ShippedResourceCarriesTheVersion) {
    // The default assets folder is the game's own.
    EXPECT_NE(KilnBuildInfo::GetData(), "");
    // Compared with the defaults and not with fixed values, so the test shows that the entries
    // were found but need not change with each release.
    EXPECT_NE(KilnBuildInfo::_pAppName(), "BALMIR");
    EXPECT_NE(KilnBuildInfo::_pPlatform(), "Web");
    EXPECT_NE(KilnBuildInfo::_pVersion(), "0");
    // On failure the message shows the text that could not be parsed.
    EXPECT_TRUE(AppVersionFacade::_pAppVersion().has_value()) << AppVersionFacade::_pAppVersionString();
}

TEST(AppVersionFacade, VersionTexts) {
    struct VersionCase {
        const char* text;
        const char* expected;
    };
    // A version has two to four parts, each made of digits alone, so a lone "0", five parts, an
    // empty part, a sign, a space or a letter gives none. So does 99999999999, which is too large
    // for a 32-bit int.
    const VersionCase cases[] = {
        {"1.2", "1.2.-1.-1"}, {"1.2.3", "1.2.3.-1"}, {"10.0.2.7", "10.0.2.7"}, {"0", "none"},
        {"1.2.3.4.5", "none"}, {"1..2", "none"}, {"1.2.", "none"}, {"1.-2", "none"},
        {" 1.2", "none"}, {"1.2b", "none"}, {"99999999999.1", "none"}, {"", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionText(AppVersionFacade::ParseVersion(c.text)), c.expected) << c.text;
}

TEST(AppVersionFacade, TheDefaultIsNotAVersion) {
    DeviceTests::BuildInfoAssets assets(std::nullopt);
    // Opened before the read, because the warning is logged while the version is being parsed.
    Testing::LogCapture cap;
    EXPECT_FALSE(AppVersionFacade::_pAppVersion().has_value());
    // The bundle version defaults to "0", a single part, so the parser turns it down and the
    // warning quotes it.
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning, "[AppVersionFacade] _pAppVersion: Not a version: 0"));
}

}  // namespace

/*
 * Checks how LocalisationFacade chooses a language code, looks texts up and tells listeners about
 * changes. The code tests call the static GetLanguageCode directly; the others go through a
 * fixture that writes a table and sets a French device. The facade reads both when it is first
 * used, so a test that needs another table or device must set it before its first Facade() call. A
 * preference, "LFFL", overrides the device language in both routes. Language changes and patches
 * end in the same text refresh event, which the tests count.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LocalisationTestSupport.h"
#include "core/data/JsonExtensions.h"
#include "core/seams/Facades.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "ui/localisation/LocalisationFacade.h"

namespace {
using Platform::LogLevel;
using Platform::PlayerPrefs;
using Platform::SystemLanguage;
using Testing::LocalisationTest;

const std::string kUnexpected = "[LocalisationFacade] GetLanguageCode: Unexpected system language: ";
const std::string kUnknown = "[LocalisationFacade] GetLanguageCode: Unknown system language";

TEST(LocalisationLanguageCodes, FromTheSystemLanguage) {
    struct Case {
        SystemLanguage language;
        std::string code;
        std::vector<std::string> warnings;
    };
    // The warnings are compared as whole lists, so their number and order count too. English gives
    // EN with one warning, while Unknown also ends at EN but logs the unknown message first and
    // the unexpected one after it.
    const std::vector<Case> cases{
        {SystemLanguage::Arabic, "AR", {}},
        {SystemLanguage::ChineseTraditional, "ZH", {}},
        {SystemLanguage::SerboCroatian, "HR", {}},
        {SystemLanguage::Ukrainian, "UA", {}},
        {SystemLanguage::English, "EN", {kUnexpected + "English"}},
        {SystemLanguage::Unknown, "EN", {kUnknown, kUnexpected + "Unknown"}},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the warnings of one language out of the next
        // comparison.
        Testing::LogCapture cap;
        EXPECT_EQ(LocalisationFacade::GetLanguageCode(c.language), c.code);
        std::vector<std::string> warnings;
        for (const auto& e : cap.entries)
            if (e.level == LogLevel::Warning) warnings.push_back(e.text);
        EXPECT_EQ(warnings, c.warnings) << c.code;
    }
}

TEST(LocalisationLanguageCodes, FromALanguageString) {
    // The spelling decides the result: PT_br gives PT, but pt-BR with a hyphen falls back to EN
    // just as xx does. Some regional forms keep a code of their own, so es_MX gives ES_MX where
    // es_ar gives plain ES. An absent string gives no code at all, not the EN fallback.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases{
        {"PT_br", "PT"}, {"ptbr", "PTBR"}, {"es_MX", "ES_MX"}, {"es", "ES"},   {"es_ar", "ES"},
        {"zh-Hant", "ZHHANT"}, {"ZHHANS", "ZHHANS"}, {"ger", "DE"}, {"xx", "EN"}, {"pt-BR", "EN"},
        {"", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(LocalisationFacade::GetLanguageCode(text), code) << text.value_or("<none>");

    Testing::LogCapture cap;
    LocalisationFacade::GetLanguageCode(std::optional<std::string>("fr_CA"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "LocalisationFacade: Language code received [fr_CA]"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "LocalisationFacade: Language code returned [FR]"));
}

TEST(LocalisationLanguageCodes, AForcedLanguageReplacesTheArgumentOfBoth) {
    // The stored value goes through the same mapping as an argument would, so fr_CA comes out as
    // FR. It wins over German, over "de" and even over an absent argument, which would otherwise
    // give no code.
    PlayerPrefs::SetString("LFFL", "fr_CA");
    EXPECT_EQ(LocalisationFacade::GetLanguageCode(SystemLanguage::German), "FR");
    EXPECT_EQ(LocalisationFacade::GetLanguageCode(std::optional<std::string>("de")), "FR");
    EXPECT_EQ(LocalisationFacade::GetLanguageCode(std::optional<std::string>()), "FR");
}

TEST_F(LocalisationTest, StartsInTheSystemLanguageAndLogsItsChoices) {
    // The capture must exist before Facade() is called, since the messages checked below are
    // logged while the facade is being made.
    Testing::LogCapture cap;
    LocalisationFacade& f = Facade();
    EXPECT_EQ(f._language(), "FR");
    EXPECT_EQ(Facades<LocalisationFacade>::Instance(), &f);
    EXPECT_EQ(*f.availableLanguages(), (std::vector<std::string>{"EN", "FR", "DE", "EN_UK"}));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info,
                             "LocalisationFacade: [LocalisationFacade] Setting default language to 'EN'"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "LocalisationFacade: Default language code [EN]."));
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning,
                             "[LocalisationFacade] No language plugin; the language comes from the system language"));

    // XX is not in the list, and a refused language is normally reported at Info level. With the
    // switch off the refusal must stay silent.
    LocalisationFacade::DO_DEBUG = false;
    cap.Clear();
    f.language("XX");
    EXPECT_EQ(cap.Count(LogLevel::Info), 0u);
}

TEST_F(LocalisationTest, LooksTextsUpByKeyPath) {
    LocalisationFacade& f = Facade();
    struct Case {
        std::string path;
        std::optional<std::string> text;
    };
    // The current language is FR. A path may be split by slashes or by dots, and a text lacking in
    // FR is taken from the default EN, as with menu/help. No text at all and the INVALID marker
    // are different results: the first means no node was found, the second a node without a usable
    // text.
    const std::vector<Case> cases{
        {"menu/play", "Jouer"},
        {"deep.a.b", "Profond"},
        {"menu/help", "Help"},       // the default language's text
        {"menu/quit", "Quitter"},
        {"menu/none", std::nullopt},  // a missing key: the label shows the key
        {"", std::nullopt},
        {"menu/play/FR/x", std::nullopt},  // through a text
        {"menu/play/FR", "INVALID"},       // onto a text: a node without language members
    };
    for (const Case& c : cases) EXPECT_EQ(f.GetString(c.path), c.text) << c.path;
    // This node holds only a French text, so asking for DE finds neither German nor the default
    // English and gives INVALID. The French text is not used as a substitute.
    EXPECT_EQ(f.GetString("menu/quit", "DE"), "INVALID");

    // The debug marker replaces only texts that were really found, including one found through the
    // default language. INVALID and a missing key come through unchanged, so gaps in the table
    // stay visible in this mode.
    LocalisationFacade::ToggleLocalisationNodes();
    EXPECT_EQ(f.GetString("menu/play"), "loc_QA");
    EXPECT_EQ(f.GetString("menu/help"), "loc_QA");
    EXPECT_EQ(f.GetString("menu/quit", "DE"), "INVALID");
    EXPECT_EQ(f.GetString("menu/none"), std::nullopt);
    LocalisationFacade::ToggleLocalisationNodes();
    EXPECT_EQ(f.GetString("menu/play"), "Jouer");
}

TEST_F(LocalisationTest, NodesAnswerForTheirSubtree) {
    std::shared_ptr<LocalisationNode> menu = Facade().GetNode("menu");
    ASSERT_NE(menu, nullptr);
    // The children are play, quit and help. Paths given to the node are relative to it, so "play"
    // here is the same text as "menu/play" on the facade.
    EXPECT_EQ(menu->_numChildren(), 3);
    EXPECT_EQ(menu->GetString("play"), "Jouer");
    EXPECT_EQ(menu->GetString("play", "DE"), "Spielen");

    Testing::LogCapture cap;
    EXPECT_EQ(Facade().GetNode("nothing"), nullptr);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info,
                             "LocalisationFacade: The localisation node at [nothing] has no localisation data"));
    // A node made without data must answer with null and zero instead of failing.
    EXPECT_EQ(LocalisationNode().GetData("menu"), nullptr);
    EXPECT_EQ(LocalisationNode()._numChildren(), 0);
}

TEST_F(LocalisationTest, EachActualLanguageChangeRaisesOneRefresh) {
    LocalisationFacade& f = Facade();
    int refreshes = 0;
    LocalisationFacade::_pOnTextRefresh().Add([&] { ++refreshes; });
    f.language("DE");
    // Setting the current language again is not a change, so the count stays at one.
    f.language("DE");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(f.GetString("menu/play"), "Spielen");

    Testing::LogCapture cap;
    // The check against the list is case-sensitive: "de" is refused although DE is listed, and the
    // language stays as it was.
    f.language("de");
    EXPECT_EQ(f.language(), "DE");
    EXPECT_TRUE(cap.HasExact(
        LogLevel::Info,
        "LocalisationFacade: Cannot set language to 'de' because it is not in available list of languages"));

    // This setter skips the list check but still ignores a repeat, so the two calls add one
    // refresh and bring the count from 1 to 2. With no xx text in the table, the lookup falls back
    // to EN and gives Play.
    f._language("xx");  // unchecked
    f._language("xx");
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(f.GetString("menu/play"), "Play");
}

TEST_F(LocalisationTest, AnEnglishDeviceWithOnlyEnUkListedGetsEnUk) {
    // The table is replaced before the facade exists. English maps to EN, which this list lacks,
    // so the listed EN_UK is taken; the warning about English still appears because the mapping
    // ran first.
    UseTable(R"({"localisation": {"Languages": {"list": "FR|EN_UK"}, "t": {"EN_UK": "Colour"}}})");
    Platform::SystemInfo::Override().systemLanguage = SystemLanguage::English;
    Testing::LogCapture cap;
    EXPECT_EQ(Facade()._language(), "EN_UK");
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, kUnexpected + "English"));
    EXPECT_EQ(Facade().GetString("t"), "Colour");
}

TEST_F(LocalisationTest, AListedCodeIsForcedAsItIs) {
    // The stored code is used unmapped by the static lookup as well, where it replaces the German
    // argument.
    Facade().ForceLanguage("EN_UK");
    EXPECT_EQ(Facade()._language(), "EN_UK");
    EXPECT_EQ(LocalisationFacade::GetLanguageCode(SystemLanguage::German), "EN_UK");
    // Through the table only when it is not listed.
    Facade().ForceLanguage("de_AT");
    EXPECT_EQ(Facade()._language(), "DE");
}

TEST_F(LocalisationTest, ForceLanguageStoresOrDeletesAndFlushes) {
    LocalisationFacade& f = Facade();
    int refreshes = 0;
    LocalisationFacade::_pOnTextRefresh().Add([&] { ++refreshes; });
    // The count is taken after the facade is made, so that only the flush of ForceLanguage itself
    // is measured.
    std::size_t flushes = PlayerPrefs::FlushCount();
    f.ForceLanguage("DE");
    EXPECT_EQ(PlayerPrefs::GetString("LFFL"), "DE");
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes + 1);
    EXPECT_EQ(f._language(), "DE");
    EXPECT_EQ(refreshes, 1);

    flushes = PlayerPrefs::FlushCount();
    // Here the key is removed instead of stored, which is flushed too. The language returns to the
    // device's FR, and that change raises the second refresh.
    f.ForceLanguage("");
    EXPECT_FALSE(PlayerPrefs::HasKey("LFFL"));
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes + 1);
    EXPECT_EQ(f._language(), "FR");
    EXPECT_EQ(refreshes, 2);

    // The bound value itself does not flush.
    flushes = PlayerPrefs::FlushCount();
    LocalisationFacade::_forcedLanguage()._pValue("EN");
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes);
}

TEST_F(LocalisationTest, WithoutATableEveryLookupIsNone) {
    // Text that does not parse leaves the facade without a table but still usable: the language
    // comes from the device, the default stays EN, and the list of languages is absent, not empty.
    UseTable("{ not json");
    Testing::LogCapture cap;
    LocalisationFacade& f = Facade();
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[LocalisationFacade] Initialise: No localisation table"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[LocalisationFacade] Failed to set a valid default language"));
    EXPECT_EQ(f.GetString("menu/play"), std::nullopt);
    EXPECT_FALSE(f.availableLanguages().has_value());
    EXPECT_EQ(f._language(), "FR");
    EXPECT_EQ(LocalisationFacade::_pDefaultLanguage(), "EN");
}

TEST_F(LocalisationTest, ATableWithoutALanguageListRefusesEveryCode) {
    UseTable(R"({"localisation": {"menu": {"play": {"EN": "Play"}}}})");
    Testing::LogCapture cap;
    LocalisationFacade& f = Facade();
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[LocalisationFacade] Failed to set a valid default language"));
    // With no list to check against, even EN is refused and FR stays. Lookups do not depend on the
    // list, so menu/play still falls back to its English text.
    f.language("EN");
    EXPECT_EQ(f._language(), "FR");
    EXPECT_EQ(f.GetString("menu/play"), "Play");
}

TEST_F(LocalisationTest, PatchesMergeIntoTheTableAndSurviveReinitialisation) {
    LocalisationFacade& f = Facade();
    int refreshes = 0;
    LocalisationFacade::_pOnTextRefresh().Add([&] { ++refreshes; });
    // The merge works key by key. The language list is a single string and is replaced whole,
    // which drops DE from the available languages, while the German text of menu/play survives
    // because the patch does not mention it.
    const auto patch = Extensions::LoadJson(
        R"({"localisation": {"Languages": {"list": "EN|FR|IT"}, "menu": {"play": {"FR": "Jouons"}}}})");

    f.BeginPatches();
    f.ApplyPatch(patch);
    EXPECT_EQ(f.GetString("menu/play"), "Jouer") << "held until the patches end";
    f.EndPatches();
    EXPECT_EQ(f.GetString("menu/play"), "Jouons");
    EXPECT_EQ(f.GetString("menu/play", "DE"), "Spielen");
    EXPECT_EQ(*f.availableLanguages(), (std::vector<std::string>{"EN", "FR", "IT"}));
    // The whole batch raises one refresh, when it ends.
    EXPECT_EQ(refreshes, 1);

    // A null patch and a node that is a plain text are ignored, and neither raises a refresh.
    f.ApplyPatch(nullptr);
    f.ApplyPatch(Platform::JsonNode::Make(std::string("text")));
    EXPECT_EQ(refreshes, 1);

    f.Reinitialize();
    EXPECT_EQ(f.GetString("menu/play"), "Jouons");
}

TEST_F(LocalisationTest, TheRemainingEntryPoints) {
    EXPECT_EQ(LocalisationFacade::FixRightToLeftText("abc 12", 3, true), "abc 12");
    EXPECT_FALSE(LocalisationFacade::_pIsRightToLeftLanguage());
    int refreshes = 0;
    // Sent before there is a listener, this event must do no harm and must not be delivered later,
    // so the count ends at 1.
    LocalisationFacade::SendTextRefreshEvent();
    LocalisationFacade::_pOnTextRefresh().Add([&] { ++refreshes; });
    LocalisationFacade::SendTextRefreshEvent();
    EXPECT_EQ(refreshes, 1);
}

}  // namespace

/*
 * Exercises the facade as game code uses it, from set-up on first use to group creation, lookup,
 * deletion, saving and loading, and then the text form of single entries and whole groups. Calls
 * without a group go to the global one, while a group pointer redirects the same call to that
 * group's keys. Results are mostly confirmed in the preference store itself, past the facade, and
 * through captured log lines. The facade's state is static, so tests that need a fresh set-up call
 * Restart, and log captures begin just before the step whose messages count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SaveDataTestSupport.h"
#include "persistence/SaveDataFacade.h"
#include "persistence/SaveDataGroup.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"

namespace {
using Platform::LogLevel;
using Platform::PlayerPrefs;
using VeltoEngine::SaveData::SaveDataFacade;
using VeltoEngine::SaveData::SaveDataGroup;

TEST(SaveDataFacade, SetsUpOnFirstUseWithThePreferenceStore) {
    Testing::LogCapture cap;
    // The answer is of no interest; the call is there because a first use triggers the set-up.
    SaveDataFacade::HasKey("k");
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SaveDataFacade] InitDefaultBackend: PlayerPrefs"));
    EXPECT_EQ(SaveDataFacade::_pGlobalData()->_pGroupId(), "global");
}

TEST(SaveDataFacade, KeysLandUnderTheirOwnNameOrBehindTheGroupId) {
    // Both writes use the key k, yet they do not collide: the global value 1 is stored as "k" and
    // the group's value 2 as "TEC_k".
    const auto tec = SaveDataFacade::CreateSaveDataGroup("TEC");
    SaveDataFacade::SetInt("k", 1);
    SaveDataFacade::SetInt("k", 2, tec.get());
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TEC_k"), 2);
    EXPECT_EQ(SaveDataFacade::GetInt("k", 0), 1);
    EXPECT_EQ(SaveDataFacade::GetInt("k", 0, tec.get()), 2);
    EXPECT_EQ(SaveDataFacade::GetString("s", std::nullopt, tec.get()), std::nullopt);
}

TEST(SaveDataFacade, SaveRunsItsWritersThenFlushesOncePerGroup) {
    // Starts at an arbitrary count so that a writer that never runs fails the comparison below.
    std::size_t flushesSeenByWriter = 99;
    SaveDataFacade::_pOnSave().Add([&] {
        flushesSeenByWriter = PlayerPrefs::FlushCount();
        SaveDataFacade::SetInt("written", 1);
    });
    const std::size_t before = PlayerPrefs::FlushCount();
    SaveDataFacade::Save();
    EXPECT_EQ(PlayerPrefs::FlushCount() - before, 1u);
    // The writer saw the count from before the save, so it ran ahead of the flush and its own
    // SetInt is part of what gets flushed.
    EXPECT_EQ(flushesSeenByWriter, before);

    SaveDataFacade::CreateSaveDataGroup("a");
    SaveDataFacade::CreateSaveDataGroup("b");
    const std::size_t again = PlayerPrefs::FlushCount();
    SaveDataFacade::Save();
    // Three flushes: one for the global group and one each for a and b, even though they share one
    // store.
    EXPECT_EQ(PlayerPrefs::FlushCount() - again, 3u);

    // What the writers wrote reached the file.
    PlayerPrefs::Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("written"), 1);
}

TEST(SaveDataFacade, SaveFlushesTheGlobalGroupFirstThenTheGroupsInCreationOrder) {
    std::vector<std::string> saves;
    SaveDataFacade::SetBackend(std::make_shared<Testing::RecordingBackend>("global", &saves));
    // Creating z before a tells creation order apart from alphabetical order, which would give a,
    // z.
    SaveDataFacade::CreateSaveDataGroup("z", std::make_shared<Testing::RecordingBackend>("z", &saves));
    SaveDataFacade::CreateSaveDataGroup("a", std::make_shared<Testing::RecordingBackend>("a", &saves));
    SaveDataFacade::Save();
    EXPECT_EQ(saves, (std::vector<std::string>{"global", "z", "a"}));
}

TEST(SaveDataFacade, LoadRaisesOnLoadedAfterLoadingAndReadsNothing) {
    int loaded = 0;
    SaveDataFacade::_pOnLoaded().Add([&] { ++loaded; });
    const std::size_t flushes = PlayerPrefs::FlushCount();
    SaveDataFacade::Load();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(PlayerPrefs::FlushCount(), flushes);
}

TEST(SaveDataFacade, CreatingAGroupTwiceLogsAndReturnsTheSameGroup) {
    const auto first = SaveDataFacade::CreateSaveDataGroup("TEC");
    Testing::LogCapture cap;
    const auto second = SaveDataFacade::CreateSaveDataGroup("TEC");
    EXPECT_EQ(first, second);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SaveDataFacade] CreateSaveDataGroup: Group already exists:TEC"));
    EXPECT_EQ(SaveDataFacade::_pExternalGroups().size(), 1u);

    // Emptied because the error from the duplicate creation above would spoil the count of zero
    // below.
    cap.Clear();
    EXPECT_EQ(SaveDataFacade::FindOrCreateSaveDataGroup("TEC"), first);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
    // Finding the group is normal here, but asking for it with a different backend than it was
    // made with logs an error.
    SaveDataFacade::FindOrCreateSaveDataGroup("TEC", std::make_shared<Testing::RecordingBackend>());
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SaveDataFacade] FindOrCreateSaveDataGroup: Found group with wrong back-end"));
    // The global group cannot be reached by its id through this lookup, which covers created
    // groups.
    EXPECT_EQ(SaveDataFacade::FindSaveDataGroup("global"), nullptr);
}

TEST(SaveDataFacade, ADeletedGroupIsForgottenItsKeysGoAndItsHoldersGetRefusals) {
    const auto old = SaveDataFacade::CreateSaveDataGroup("TEC");
    SaveDataFacade::SetInt("k", 3, old.get());
    ASSERT_EQ(SaveDataFacade::FindSaveDataGroup("TEC"), old);  // now in the lookup cache

    SaveDataFacade::DeleteSaveDataGroup("TEC");
    // A lookup cache that kept its entry past the deletion would still hand out the old group
    // here.
    EXPECT_EQ(SaveDataFacade::FindSaveDataGroup("TEC"), nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("TEC_k"));
    EXPECT_FALSE(PlayerPrefs::HasKey("TEC_SDGKLK"));

    const auto fresh = SaveDataFacade::CreateSaveDataGroup("TEC");
    // The old group is still held by this test, so the new one cannot reuse its address and the
    // comparison is meaningful.
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(fresh->_pIsDeleted());

    Testing::LogCapture cap;
    SaveDataFacade::SetInt("k", 4, old.get());
    EXPECT_EQ(SaveDataFacade::GetInt("k", -1, old.get()), -1);
    EXPECT_FALSE(SaveDataFacade::HasKey("k", old.get()));
    // One error for each refused call: the set, the get and the key check.
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SaveDataGroup(TEC)] Group has been deleted: TEC"));
    // Both groups share the prefix TEC_, so a write let through on the old one would show up as a
    // value of the new one.
    EXPECT_FALSE(PlayerPrefs::HasKey("TEC_k"));
}

TEST(SaveDataFacade, AResetSetsTheFacadeUpAgainOnItsNextUse) {
    const auto before = SaveDataFacade::_pGlobalData();
    SaveDataFacade::CreateSaveDataGroup("TEC");
    Testing::Restart();
    Testing::LogCapture cap;
    // This access is the first use after the reset, so it is what produces the set-up line checked
    // below.
    EXPECT_NE(SaveDataFacade::_pGlobalData(), before);
    EXPECT_TRUE(SaveDataFacade::_pExternalGroups().empty());
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SaveDataFacade] InitDefaultBackend: PlayerPrefs"));
}

// --- entry texts ---

struct EntryCase {
    const char* name;
    std::string entry;
    bool parsed;
    // Looked at only when message is not empty, so the value in the Int case has no effect.
    LogLevel level;
    std::string message;  // logged when set
};

class SaveDataEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(SaveDataEntries, SetWhatParsesAndExplainWhatDoesNot) {
    const EntryCase& c = GetParam();
    // Fetched before the capture starts, which keeps the set-up messages out of it.
    const auto global = SaveDataFacade::_pGlobalData();
    Testing::LogCapture cap;
    EXPECT_EQ(global->DeserializeEntry(c.entry), c.parsed);
    if (!c.message.empty()) {
        EXPECT_TRUE(cap.HasExact(c.level, c.message)) << c.entry;
    }
    if (!c.parsed) {
        // A refused entry must not leave a value behind under its key.
        EXPECT_FALSE(global->HasKey("k")) << c.entry;
    }
}

const std::string kG = "[SaveDataGroup(global)] ";
// The cases follow the stages of parsing. A missing key, type text or known type is reported
// without a group id; once the value is being set, the message carries the group's prefix. For
// example, "k|INT|5.5" gets past both bars and the type name and fails only when 5.5 is read as an
// int. The value must fit its type as a whole: -1 is refused for ULONG, and an empty text is
// refused for DOUBLE.
INSTANTIATE_TEST_SUITE_P(
    Texts, SaveDataEntries,
    testing::Values(
        EntryCase{"Int", "k|INT|5", true, LogLevel::Info, ""},
        EntryCase{"LeadingBar", "|INT|5", false, LogLevel::Error,
                  "[SaveDataGroup] DeserializeEntry: Failed to find key string in entry: |INT|5"},
        EntryCase{"NoBar", "k", false, LogLevel::Error,
                  "[SaveDataGroup] DeserializeEntry: Failed to find key string in entry: k"},
        EntryCase{"SingleBar", "k|5", false, LogLevel::Error,
                  "[SaveDataGroup] DeserializeEntry: Failed to find value type string in entry: k|5"},
        EntryCase{"EmptyType", "k||5", false, LogLevel::Error,
                  "[SaveDataGroup] DeserializeEntry: Failed to find value type string in entry: k||5"},
        EntryCase{"UnknownTypeId", "k|NOPE|5", false, LogLevel::Error,
                  "[SaveDataGroup] DeserializeEntry: Failed to find value type: 'NOPE' for entry 'k|NOPE|5'"},
        EntryCase{"UnknownType", "k|UNKNOWN|5", false, LogLevel::Error, kG + "SetValue: Unexpected value type: UNKNOWN"},
        EntryCase{"BadInt", "k|INT|5.5", false, LogLevel::Error, kG + "SetValue: Failed to parse value as int: 5.5"},
        EntryCase{"BadFloat", "k|FLOAT|x", false, LogLevel::Error, kG + "SetValue: Failed to parse value as float: x"},
        EntryCase{"BadBool", "k|BOOL|yes", false, LogLevel::Error, kG + "SetValue: Failed to parse value as bool: yes"},
        EntryCase{"BadLong", "k|LONG|1e3", false, LogLevel::Error, kG + "SetValue: Failed to parse value as long: 1e3"},
        EntryCase{"BadULong", "k|ULONG|-1", false, LogLevel::Error, kG + "SetValue: Failed to parse value as ulong: -1"},
        EntryCase{"BadDouble", "k|DOUBLE|", false, LogLevel::Error, kG + "SetValue: Failed to parse value as double: "},
        EntryCase{"BadDate", "k|DATE_TIME|soon", false, LogLevel::Error,
                  kG + "SetValue: Failed to parse value as DateTime: soon"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveDataEntryTexts, ValuesReadBackAsTheEntryTheyCameFrom) {
    const auto global = SaveDataFacade::_pGlobalData();
    // Only the first two bars separate, so "s|STRING|a|b" has the value "a|b". The numbers sit at
    // the edges of their types or need full precision, so a detour through a narrower type would
    // change the text.
    for (const std::string entry :
         {"i|INT|-5", "f|FLOAT|0.1", "s|STRING|a|b", "e|STRING|", "b|BOOL|True", "l|LONG|-9223372036854775808",
          "u|ULONG|18446744073709551615", "d|DOUBLE|0.30000000000000004", "t|DATE_TIME|12/31/2024 23:59:58"}) {
        ASSERT_TRUE(global->DeserializeEntry(entry)) << entry;
        // Works because the keys in this table are one character long.
        const std::string key = entry.substr(0, 1);
        EXPECT_EQ(global->SerializeEntry(key), std::optional<std::string>(entry));
    }
    EXPECT_EQ(global->GetString("s", std::nullopt), std::optional<std::string>("a|b"));
    EXPECT_EQ(global->GetString("e", std::nullopt), std::optional<std::string>(""));
}

TEST(SaveDataEntryTexts, BoolsParseInAnyCase) {
    const auto global = SaveDataFacade::_pGlobalData();
    ASSERT_TRUE(global->DeserializeEntry("b|BOOL|TRUE"));
    // The default is the opposite of the expected value, here and below, so falling back to it
    // would fail the test.
    EXPECT_TRUE(global->GetBool("b", false));
    ASSERT_TRUE(global->DeserializeEntry("b|BOOL|false"));
    EXPECT_FALSE(global->GetBool("b", true));
    // Bools are stored as ints. The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("b", -1), 0);
}

TEST(SaveDataEntryTexts, AListedKeyWithoutAValueGivesTheDefaultsTextButAStringGivesNone) {
    const auto global = SaveDataFacade::_pGlobalData();
    // Lists the key without storing a value, which is the state under test.
    global->CreateKeyData("n", SaveDataGroup::EValueType::INT);
    global->CreateKeyData("s", SaveDataGroup::EValueType::STRING);
    EXPECT_EQ(global->SerializeEntry("n"), std::optional<std::string>("n|INT|0"));
    Testing::LogCapture cap;
    EXPECT_EQ(global->SerializeEntry("s"), std::nullopt);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, kG + "SerializeEntry: Failed to get value string for key: s"));

    const std::string text = global->Serialize();
    // The string without a value is left out as an entry of its own, yet the line for SDGKLK still
    // names it as s:STRING.
    EXPECT_EQ(text, "n|INT|0\nSDGKLK|STRING|n:INT;SDGKLK:STRING;s:STRING\n");
    // The position counts from zero: n is 0, SDGKLK is 1 and s is 2.
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, kG + "Serialize: Failed to serialize entry: 2: s"));
}

TEST(SaveDataEntryTexts, DeserializeSetsEveryLine) {
    const auto global = SaveDataFacade::_pGlobalData();
    // Uses all three line endings, CR LF, a lone CR and a lone LF. The final one does not produce
    // an empty entry, since that would fail to parse and make the result false.
    EXPECT_TRUE(global->Deserialize("a|INT|1\r\nb|INT|2\rc|INT|3\n"));
    EXPECT_EQ(global->GetInt("a", 0) + global->GetInt("b", 0) + global->GetInt("c", 0), 6);
    Testing::LogCapture cap;
    // A bad line turns the result false but does not stop the work: d on the following line is
    // still set.
    EXPECT_FALSE(global->Deserialize("x|INT|one\nd|INT|4"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, kG + "Deserialize: Failed to deserialize entry: x|INT|one"));
    EXPECT_EQ(global->GetInt("d", 0), 4);
}

}  // namespace

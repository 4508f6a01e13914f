/*
 * Checks a save data group below the facade: how it keeps its list of keys, when it registers or
 * refuses a key, and how values look in storage. A group stores the list under SDGKLK as key:TYPE
 * pairs joined by semicolons, and that key is listed too. Tests plant or remove values directly in
 * the preference store, then let the group act and compare the list in memory with the stored
 * text, since the two can differ for a while. A recording backend tells whether the list was
 * written, which the stored text alone cannot show.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "SaveDataTestSupport.h"
#include "persistence/PlayerPrefsUtils.h"
#include "persistence/SaveDataBackend_PlayerPrefs.h"
#include "persistence/SaveDataFacade.h"
#include "persistence/SaveDataGroup.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"

namespace {
using Platform::LogLevel;
using Platform::PlayerPrefs;
using VeltoEngine::SaveData::SaveDataFacade;
using VeltoEngine::SaveData::SaveDataGroup;
using EValueType = SaveDataGroup::EValueType;

// Keeps the list's own order, so comparing the result checks positions as well as keys and types.
std::vector<std::pair<std::string, EValueType>> Listed(const SaveDataGroup& g) {
    std::vector<std::pair<std::string, EValueType>> out;
    for (const auto& kd : g._pKeyDataList()) out.emplace_back(kd->_key, kd->_valueType);
    return out;
}

// A group on a backend that notes its key-list writes.
struct CountingGroup : testing::Test {
    void SetUp() override {
        backend = std::make_shared<Testing::RecordingBackend>();
        // Must come before the group is made: the group is given no backend of its own and relies
        // on the default one.
        SaveDataFacade::_pDefaultBackend(backend);
        // With false the group uses bare key names; the groups made with true further down put
        // their id and an underscore in front.
        group = std::make_shared<SaveDataGroup>("global", false);
    }
    std::shared_ptr<Testing::RecordingBackend> backend;
    std::shared_ptr<SaveDataGroup> group;
};

// --- the stored list ---

TEST(SaveDataKeyList, AFreshGlobalGroupListsItsKeyAndItself) {
    // The list was empty, so k is registered first and the list's own key after it.
    SaveDataFacade::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "k:INT;SDGKLK:STRING");
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
}

TEST(SaveDataKeyList, ARestartReadsTheListBackAndWritesItAgainUnchanged) {
    SaveDataFacade::SetInt("k", 5);
    Testing::Restart();

    // Restart has dropped the old state but nothing has read the store yet, so the capture sees
    // the whole set-up caused by the next line.
    Testing::LogCapture cap;
    const auto global = SaveDataFacade::_pGlobalData();
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SaveDataGroup(global)] InitKeyData: k:INT;SDGKLK:STRING"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SaveDataGroup(global)] OnKeyListChanged: k:INT;SDGKLK:STRING"));
    EXPECT_EQ(Listed(*global), (std::vector<std::pair<std::string, EValueType>>{{"k", EValueType::INT},
                                                                                 {"SDGKLK", EValueType::STRING}}));
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "k:INT;SDGKLK:STRING");
    EXPECT_EQ(SaveDataFacade::GetInt("k", 0), 5);
}

TEST(SaveDataKeyList, AnExternalGroupPrefixesValuesAndItsListButNotTheEntries) {
    const auto tec = SaveDataFacade::CreateSaveDataGroup("TEC");
    SaveDataFacade::SetInt("k", 5, tec.get());
    EXPECT_EQ(PlayerPrefs::GetInt("TEC_k"), 5);
    // The prefix belongs to the storage key alone. Inside the list the key is plain k, so the text
    // is the same as the global group's.
    EXPECT_EQ(PlayerPrefs::GetString("TEC_SDGKLK"), "k:INT;SDGKLK:STRING");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_FALSE(PlayerPrefs::HasKey("SDGKLK"));
}

TEST(SaveDataKeyList, ADamagedStoredListStillLetsTheGroupStart) {
    // Between the semicolons lie one good pair, an empty piece, x without a type and y with an
    // unknown type.
    PlayerPrefs::SetString("SDGKLK", "k:INT;;x;y:NOPE");
    PlayerPrefs::SetInt("k", 5);

    Testing::LogCapture cap;
    const auto global = SaveDataFacade::_pGlobalData();
    EXPECT_EQ(Listed(*global), (std::vector<std::pair<std::string, EValueType>>{{"k", EValueType::INT},
                                                                                 {"SDGKLK", EValueType::STRING}}));
    const std::string error =
        "[SaveDataGroup(global)] DeserializeKeyList: Failed to find value type data for deserialized value type: ";
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, error));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, error + "NOPE"));
    // The empty piece, x and y give one error each. The good pair survives, SDGKLK is added
    // because the damaged text lacked it, and the repaired list is written back.
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "k:INT;SDGKLK:STRING");
}

TEST(SaveDataKeyList, AValueDeletedBehindTheGroupsBackIsDroppedAtTheNextStart) {
    SaveDataFacade::SetInt("k", 1);
    SaveDataFacade::SetInt("j", 2);
    // Goes straight to the store, so the group does not notice and its saved list still names k
    // when the new run reads it.
    PlayerPrefs::DeleteKey("k");
    Testing::Restart();

    const auto global = SaveDataFacade::_pGlobalData();
    EXPECT_EQ(Listed(*global), (std::vector<std::pair<std::string, EValueType>>{{"SDGKLK", EValueType::STRING},
                                                                                 {"j", EValueType::INT}}));
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "SDGKLK:STRING;j:INT");
}

// --- registration ---

TEST_F(CountingGroup, AReadOfAStoredUnlistedKeyAddsItAsUnknownAndASetRefinesItWithoutAWrite) {
    PlayerPrefs::SetInt("u", 7);
    EXPECT_EQ(group->GetInt("u", 0), 7);
    // A read knows that a value exists but not which type was meant, so the key is listed as
    // UNKNOWN, and that costs one list write.
    EXPECT_EQ(backend->listWrites, std::vector<std::string>{"u:UNKNOWN;SDGKLK:STRING"});

    group->SetInt("u", 8);
    EXPECT_EQ(Listed(*group).front(), std::make_pair(std::string("u"), EValueType::INT));
    // The set changed the type to INT in memory only. The stored text keeps UNKNOWN until
    // something else causes a write, as adding v does below.
    EXPECT_EQ(backend->listWrites.size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "u:UNKNOWN;SDGKLK:STRING");

    // The refined type shows from the next write on.
    group->SetInt("v", 1);
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "u:INT;SDGKLK:STRING;v:INT");

    // A read of a key that is neither listed nor stored changes nothing.
    EXPECT_FALSE(group->HasKey("nothing"));
    EXPECT_EQ(backend->listWrites.size(), 2u);
}

TEST_F(CountingGroup, ASetOfAnotherTypeLogsTheMismatchAndMovesTheKeyToTheEnd) {
    group->SetInt("k", 1);
    group->SetInt("j", 2);
    Testing::LogCapture cap;
    group->SetFloat("k", 1.5f);
    EXPECT_TRUE(
        cap.HasExact(LogLevel::Error, "[SaveDataGroup(global)] EnsureKeyData: Value type mismatch for key: k(INT != FLOAT)"));
    // The old entry is removed and a new one appended, so k moves from the front to the end. The
    // mismatch is logged, but the new value is stored all the same.
    EXPECT_EQ(PlayerPrefs::GetString("SDGKLK"), "SDGKLK:STRING;j:INT;k:FLOAT");
    EXPECT_EQ(group->GetFloat("k", 0.0f), 1.5f);
}

TEST(SaveDataGroupKeys, AnInvalidKeyThrowsEvenWithoutABackendAndRegistersNothing) {
    // Without a backend a set could not store anything, so the exceptions below show that the key
    // is checked before the backend.
    SaveDataFacade::_pDefaultBackend(nullptr);
    SaveDataGroup group("g", true);
    // The colon and the semicolon separate the parts of the stored list, so a key containing
    // either could not be read back from it.
    for (const char* key : {"a:b", "a;b"}) {
        try {
            group.SetInt(key, 1);
            ADD_FAILURE() << key;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid save data key: ") + key);
        }
    }
    EXPECT_TRUE(group._pKeyDataList().empty());

    Testing::LogCapture cap;
    // A valid key gets past the check and reaches the missing backend, which is logged instead of
    // thrown.
    group.SetInt("ok", 1);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SaveDataGroup(g)] SetInt( ok ): No backend"));
    EXPECT_FALSE(group.HasKey("ok"));
    EXPECT_EQ(group.GetInt("ok", 3), 3);
    // Reads and deletes do not validate.
    EXPECT_NO_THROW(group.GetInt("a:b", 0));
    EXPECT_NO_THROW(group.DeleteKey("a:b"));
}

TEST(SaveDataGroupKeys, AGroupMadeWithoutABackendReadsItsListWhenOneAppears) {
    PlayerPrefs::SetInt("TEC_k", 4);
    PlayerPrefs::SetString("TEC_SDGKLK", "k:INT;SDGKLK:STRING");
    SaveDataFacade::_pDefaultBackend(nullptr);
    SaveDataGroup group("TEC", true);
    // With no backend there was nothing to read, although the list is already in the store. The
    // group must not take this empty state as final.
    EXPECT_TRUE(group._pKeyDataList().empty());

    SaveDataFacade::_pDefaultBackend(std::make_shared<VeltoEngine::SaveData::SaveDataBackend_PlayerPrefs>());
    // The first use after a backend appears loads the list, without the group being made again.
    EXPECT_EQ(group.GetInt("k", 0), 4);
    EXPECT_EQ(Listed(group), (std::vector<std::pair<std::string, EValueType>>{{"k", EValueType::INT},
                                                                              {"SDGKLK", EValueType::STRING}}));
}

// --- debug locks ---

enum class Lock { Group, Key };
enum class Op { Set, Delete, DeleteAll };
struct LockCase {
    const char* name;
    Lock lock;
    Op op;
    // The text after the group's prefix, which the test puts in front.
    const char* warning;
};

// The parameter comes in through WithParamInterface because CountingGroup already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class SaveDataLocks : public CountingGroup, public testing::WithParamInterface<LockCase> {};

TEST_P(SaveDataLocks, RefuseWritesAndDeletesWithAWarning) {
    const LockCase& c = GetParam();
    // Values go in before the lock is set, as the lock would refuse these writes too.
    group->SetInt("k", 5);
    group->SetInt("other", 1);
    if (c.lock == Lock::Group) {
        group->_isDebugLocked = true;
    } else {
        group->FindKeyData("k")->_isDebugLocked = true;
    }
    Testing::LogCapture cap;
    switch (c.op) {
        case Op::Set: group->SetInt("k", 6); break;
        case Op::Delete: group->DeleteKey("k"); break;
        case Op::DeleteAll: group->DeleteAll(); break;
    }
    EXPECT_TRUE(cap.HasExact(LogLevel::Warning, std::string("[SaveDataGroup(global)] ") + c.warning));
    // The default of -1 separates a deleted key from one that kept its 5, and a set that got
    // through would show 6.
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), 5);
    // A locked key is still read.
    EXPECT_EQ(group->GetInt("k", -1), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataLocks,
    testing::Values(LockCase{"GroupSet", Lock::Group, Op::Set, "SetInt( k ): Group debug locked"},
                    LockCase{"GroupDelete", Lock::Group, Op::Delete, "DeleteKey( k ): Group debug locked"},
                    LockCase{"GroupDeleteAll", Lock::Group, Op::DeleteAll, "DeleteAll: Group debug locked"},
                    LockCase{"KeySet", Lock::Key, Op::Set, "SetInt( k ): Key debug locked"},
                    LockCase{"KeyDelete", Lock::Key, Op::Delete, "DeleteKey( k ): Key debug locked"},
                    LockCase{"KeyDeleteAll", Lock::Key, Op::DeleteAll, "DeleteAll: Key debug locked: k"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CountingGroup, DeleteAllKeepsLockedValuesDeletesTheStoredListAndLeavesTheListEmptyAndUnwritten) {
    group->SetInt("k", 5);
    group->SetInt("other", 1);
    group->FindKeyData("k")->_isDebugLocked = true;
    // Taken after the set-up writes, so that any list write by DeleteAll itself would show as a
    // difference.
    const std::size_t writes = backend->listWrites.size();
    group->DeleteAll();
    EXPECT_TRUE(group->_pKeyDataList().empty());
    EXPECT_EQ(backend->listWrites.size(), writes);
    EXPECT_FALSE(PlayerPrefs::HasKey("SDGKLK"));
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
    // The locked value outlives its place in the list: k is still stored, but the group no longer
    // lists it.
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), 5);
}

// --- stored forms ---

TEST(SaveDataStoredForms, WideNumbersRoundTripAtTheirExtremesAndBadTextGivesTheDefault) {
    VeltoEngine::SaveData::SaveDataBackend_PlayerPrefs b;
    PlayerPrefs::SetInt("b", 5);
    // Any stored number other than 0 counts as true, so 5 does, and the default is chosen to give
    // the opposite answer.
    EXPECT_TRUE(b.GetBool("b", false));
    PlayerPrefs::SetInt("b", 0);
    EXPECT_FALSE(b.GetBool("b", true));
    EXPECT_TRUE(b.GetBool("missing", true));

    // Neither end of the range may lose a digit. The largest value, for instance, has no exact
    // form as a double.
    for (std::int64_t v : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        b.SetLong("l", v);
        EXPECT_EQ(b.GetLong("l", 0), v);
    }
    b.SetULong("u", std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(PlayerPrefs::GetString("u"), "18446744073709551615");
    EXPECT_EQ(b.GetULong("u", 0), std::numeric_limits<std::uint64_t>::max());
    // The default of 1.0 is none of these values, so a failed read cannot pass. Equality treats
    // -0.0 and 0.0 as the same, so the sign of zero is not tested.
    for (double v : {DBL_MAX, -DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min(), 0.1, -0.0}) {
        b.SetDouble("d", v);
        EXPECT_EQ(b.GetDouble("d", 1.0), v) << PlayerPrefs::GetString("d");
    }

    PlayerPrefs::SetString("l", "12x");
    // Text is accepted whole or not at all: "12x" gives the default 42, not 12, and "-1" below is
    // not wrapped round to a huge unsigned number.
    EXPECT_EQ(b.GetLong("l", 42), 42);
    PlayerPrefs::SetString("u", "-1");
    EXPECT_EQ(b.GetULong("u", 7), 7u);
    PlayerPrefs::SetInt("d", 3);  // not a text at all
    EXPECT_EQ(b.GetDouble("d", 2.5), 2.5);
    PlayerPrefs::SetString("t", "");
    const Platform::DateTime fallback(2001, 2, 3);
    EXPECT_EQ(PlayerPrefsUtils::GetDateTime("t", fallback), fallback);
}

TEST(SaveDataStoredForms, NoneAndTheEmptyTextDiffer) {
    VeltoEngine::SaveData::SaveDataBackend_PlayerPrefs b;
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetInt("number", 1);
    EXPECT_EQ(b.GetString("empty", std::nullopt), std::optional<std::string>(""));
    // A number stored under the key is not converted to text. It reads as none, just like a
    // missing key, whereas the stored empty text comes back as itself.
    EXPECT_EQ(b.GetString("number", std::nullopt), std::nullopt);
    EXPECT_EQ(b.GetString("missing", std::nullopt), std::nullopt);
}

TEST(SaveDataStoredForms, DatesUseTheInvariantPattern) {
    const Platform::DateTime when(2025, 3, 4, 5, 6, 7);
    SaveDataFacade::SetDateTime("t", when);
    // The month comes first, so 4 March is written as 03/04.
    EXPECT_EQ(PlayerPrefs::GetString("t"), "03/04/2025 05:06:07");
    EXPECT_EQ(SaveDataFacade::GetDateTime("t", Platform::DateTime()), when);
    PlayerPrefsUtils::SetDate("d", when);
    EXPECT_EQ(PlayerPrefs::GetString("d"), "03/04/2025");
    // The short form has lost the time of day, and the reader accepts it and returns the bare
    // date.
    EXPECT_EQ(PlayerPrefsUtils::GetDateTime("d", Platform::DateTime()), Platform::DateTime(2025, 3, 4));
}

}  // namespace

/*
 * Takes save slots through selection, creation, deletion and a simulated restart, checking the
 * facade's answers next to the raw preference keys behind them. The current index is stored under
 * SDF_CSI and the slot list under SDF_SIL, while a slot's values live in a data group named "slot"
 * plus its index. The facades and the store are static, so the steps of a test build on one
 * another and their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/SaveDataFacade.h"
#include "persistence/SaveSlotFacade.h"
#include "platform/Reset.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/LogCapture.h"

using Platform::LogLevel;
using Platform::PlayerPrefs;
using VeltoEngine::SaveData::SaveDataFacade;
using VeltoEngine::SaveData::SaveSlotFacade;

namespace {

// What a restart keeps: the preference store's file, nothing in memory.
void Restart() {
    // Read before the reset and set again after it, so the next access finds the same stored file
    // whatever the reset does to the path.
    const std::string dir = Platform::Paths::PersistentDataPath();
    Platform::ResetRegistry::ResetAll();
    Platform::Paths::SetPersistentDataPath(dir);
}

TEST(SaveSlotFacade, SlotsThroughTheirLife) {
    // An empty store: no current slot, reads give defaults, writes do nothing.
    EXPECT_EQ(SaveSlotFacade::_pCurrSlotIdx(), -1);
    EXPECT_EQ(SaveSlotFacade::_pCurrSlotData(), nullptr);
    EXPECT_FALSE(SaveSlotFacade::HasKey("coins"));
    EXPECT_EQ(SaveSlotFacade::GetInt("coins", 7), 7);
    EXPECT_EQ(SaveSlotFacade::GetString("name", std::string("none")), std::string("none"));
    // Without a current slot this write must not fall through to a bare "coins" key in the store.
    SaveSlotFacade::SetInt("coins", 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_TRUE(SaveSlotFacade::_pSlotIdxList().empty());

    // These are running totals for the whole test, so later expectations include the earlier
    // switches.
    int changes = 0, saves = 0, loads = 0;
    SaveSlotFacade::_OnCurrentSlotChanged().Add([&] { ++changes; });
    SaveDataFacade::_pOnSave().Add([&] { ++saves; });
    SaveDataFacade::_pOnLoaded().Add([&] { ++loads; });

    // From none to slot 2: save, store with a flush, load, event.
    const std::size_t flushes = PlayerPrefs::FlushCount();
    SaveSlotFacade::SetCurrentSlot(2);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(changes, 1);
    // The default -9 is an index the test never sets, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(PlayerPrefs::GetInt("SDF_CSI", -9), 2);
    EXPECT_GT(PlayerPrefs::FlushCount(), flushes);
    ASSERT_NE(SaveSlotFacade::_pCurrSlotData(), nullptr);
    EXPECT_EQ(SaveSlotFacade::_pCurrSlotData(), SaveDataFacade::FindSaveDataGroup("slot2"));
    EXPECT_EQ(PlayerPrefs::GetString("SDF_SIL"), "2");
    EXPECT_TRUE(SaveSlotFacade::HasSlotData(2));
    SaveSlotFacade::SetInt("coins", 5);
    EXPECT_EQ(SaveSlotFacade::GetInt("coins", 0), 5);

    // The same slot again: one line, nothing else.
    {
        Testing::LogCapture cap;
        SaveSlotFacade::SetCurrentSlot(2);
        EXPECT_EQ(cap.entries.size(), 1u);
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SaveSlotFacade] SetCurrentSlot: 2"));
        EXPECT_EQ(changes, 1);
    }

    // Back to none, then to another negative index: no save or load, but stored and raised.
    SaveSlotFacade::SetCurrentSlot(-1);
    // Leaving slot 2 still saves, taking the total from 1 to 2, but there is no slot to load.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(loads, 1);
    SaveSlotFacade::SetCurrentSlot(-2);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("SDF_CSI", 0), -2);

    // Made slots are remembered in order; deleting forgets.
    SaveSlotFacade::CreateSlotData(5);
    SaveSlotFacade::EnsureSlotData(0);
    // Slot 2 joined the list when it became current. The order is that of making, not of size.
    EXPECT_EQ(SaveSlotFacade::_pSlotIdxListAsStr(), "2|5|0");
    SaveSlotFacade::DeleteSlotData(5);
    EXPECT_EQ(SaveSlotFacade::_pSlotIdxList(), (std::vector<int>{2, 0}));
    EXPECT_EQ(SaveSlotFacade::FindSlotData(5), nullptr);
    {
        Testing::LogCapture cap;
        // Creating an existing slot logs one error and still returns data.
        EXPECT_NE(SaveSlotFacade::CreateSlotData(2), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    }
}

TEST(SaveSlotFacade, StoredListSkipsBadPiecesWithAnError) {
    // Set before the list is first asked for, because that access parses the text. "x" is no
    // number and -3 is negative, which gives two different errors.
    PlayerPrefs::SetString("SDF_SIL", "1|x|-3|4");
    Testing::LogCapture cap;
    EXPECT_EQ(SaveSlotFacade::_pSlotIdxList(), (std::vector<int>{1, 4}));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SaveSlotFacade] get__pSlotIdxList: Unexpected idxStr: x"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SaveSlotFacade] get__pSlotIdxList: Unexpected idx: -3"));
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[SaveSlotFacade] InitSlotIdxList"));
}

TEST(SaveSlotFacade, DeletingASlotOfAnEarlierRunRemovesItsKeys) {
    SaveSlotFacade::SetCurrentSlot(3);
    SaveSlotFacade::SetInt("coins", 12);
    SaveSlotFacade::SetString("name", "Ada");
    SaveDataFacade::Save();
    ASSERT_TRUE(PlayerPrefs::HasKey("slot3_coins"));

    Restart();
    EXPECT_EQ(SaveSlotFacade::_pCurrSlotIdx(), 3);
    EXPECT_TRUE(SaveSlotFacade::HasSlotData(3));
    // The stored list knows the slot although its group is not in memory, so deletion has to work
    // from the stored keys.
    EXPECT_EQ(SaveDataFacade::FindSaveDataGroup("slot3"), nullptr);
    SaveSlotFacade::DeleteSlotData(3);
    // Flushes the deletion, so that the second restart reads a store without the slot.
    PlayerPrefs::Save();
    EXPECT_FALSE(SaveSlotFacade::HasSlotData(3));

    Restart();
    for (const char* key : {"slot3_coins", "slot3_name", "slot3_SDGKLK"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_FALSE(SaveSlotFacade::HasSlotData(3));
    // A new slot of that index starts empty.
    EXPECT_EQ(SaveSlotFacade::GetInt("coins", -1), -1);
}

}  // namespace

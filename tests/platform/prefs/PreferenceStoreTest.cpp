/*
 * Tests a preference store kept in an SQLite file: what reaches the disk and when, how values and
 * keys survive a reopen, and what happens when the file or folder is unusable. Changes stay in
 * memory until a flush, so the tests write, flush or deliberately do not, and then open another
 * store on the same folder to see what was saved. The fixture gives each test its own temporary
 * folder. The last test goes through the static PlayerPrefs interface, whose store follows the
 * persistent data path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/LogCapture.h"

using Platform::Files;
using Platform::LogLevel;
using Platform::PreferenceStore;

namespace {
class PreferenceStoreTest : public testing::Test {
protected:
    void SetUp() override {
        dir = Platform::Paths::MakeTempDirectory("prefs-test-");
        ASSERT_FALSE(dir.empty());
    }
    // Runs after the test body has returned, so stores held in its local variables are already
    // closed when the folder is deleted.
    void TearDown() override { Files::DeleteDirectory(dir, true); }
    // In "store = Open()" the new store is constructed before the old one is destroyed, so both
    // are briefly open on the same file. Tests that need the old one closed first call reset()
    // before.
    std::unique_ptr<PreferenceStore> Open() { return std::make_unique<PreferenceStore>(dir); }
    std::string DbPath() const { return Files::Combine(dir, "prefs.db"); }

    std::string dir;
};
}  // namespace

TEST_F(PreferenceStoreTest, FlushedValuesSurviveAReopen) {
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("coins", 42);
    store->SetFloat("volume", 0.25f);
    store->SetString("name", "Ada");
    EXPECT_TRUE(store->Flush());
    // Closes the first store, so that the values below have to come from the file.
    store.reset();

    store = Open();
    EXPECT_EQ(store->GetInt("coins"), 42);
    EXPECT_EQ(store->GetFloat("volume"), 0.25f);
    EXPECT_EQ(store->GetString("name"), "Ada");
    EXPECT_EQ(store->KeyCount(), 3u);
}

TEST_F(PreferenceStoreTest, ChangesSinceTheLastFlushAreLostAndNothingElse) {
    auto store = Open();
    store->SetInt("kept", 1);
    store->SetInt("deleted-later", 2);
    store->SetString("cleared-later", "x");
    ASSERT_TRUE(store->Flush());

    store->SetInt("kept", 99);
    store->SetInt("new", 3);
    store->DeleteKey("deleted-later");
    // One overwritten, one new and one deleted key: a deletion counts as a pending change too.
    EXPECT_EQ(store->PendingChanges(), 3u);
    store.reset();  // closed without a flush

    store = Open();
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_FALSE(store->HasKey("new"));
    EXPECT_EQ(store->GetInt("deleted-later"), 2);

    store->DeleteAll();
    store.reset();
    store = Open();
    // The DeleteAll was not flushed either, so the three keys of the first flush are all back.
    EXPECT_EQ(store->KeyCount(), 3u);
}

TEST_F(PreferenceStoreTest, AKillAfterAFlushKeepsTheFlushedValues) {
    // The fast style forks and runs the block directly. The threadsafe style would run the test
    // again from its start in the child, where SetUp would make another folder, and the parent
    // would find nothing in its own.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            PreferenceStore store(dir);
            store.SetInt("saved", 7);
            store.Flush();
            store.SetInt("saved", 8);
            store.SetInt("unsaved", 9);
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
    auto store = Open();
    EXPECT_EQ(store->GetInt("saved"), 7);
    EXPECT_FALSE(store->HasKey("unsaved"));
}

TEST_F(PreferenceStoreTest, DeletesReachTheDiskAtTheFlush) {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    ASSERT_TRUE(store->Flush());
    store->DeleteKey("a");
    ASSERT_TRUE(store->Flush());
    store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));

    // A key written after DeleteAll in the same flush survives it.
    store->DeleteAll();
    // The order matters: the flush has to apply the clearing first and the new key second, or "c"
    // would be lost as well.
    store->SetString("c", "after");
    ASSERT_TRUE(store->Flush());
    store = Open();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetString("c"), "after");
    EXPECT_EQ(store->KeyCount(), 1u);
}

TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Plain text without the header of an SQLite file, so it cannot be opened as a database.
    const std::string garbage = "this is not a database, just some bytes that happen to be here\n";
    ASSERT_TRUE(Files::WriteAllText(DbPath(), garbage));
    Testing::LogCapture cap;

    auto store = Open();
    EXPECT_EQ(store->KeyCount(), 0u);
    EXPECT_TRUE(store->IsPersistent());

    std::string aside;
    // The new name has a suffix that the test does not know, so the file is found by its prefix;
    // rfind with position 0 matches at the start of the name.
    for (const auto& f : Files::ListFiles(dir))
        if (Files::FileName(f).rfind("prefs.db.corrupt-", 0) == 0) aside = f;
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(Files::ReadAllText(aside).value_or(""), garbage);
    // The log has to name both the original path and the new one, so that the old data can be
    // found.
    EXPECT_TRUE(cap.Has(LogLevel::Error, DbPath() + "'"));
    EXPECT_TRUE(cap.Has(LogLevel::Error, aside));

    store->SetInt("fresh", 1);
    ASSERT_TRUE(store->Flush());
    store = Open();
    EXPECT_EQ(store->GetInt("fresh"), 1);
    // Writing to the new store must leave the file that was moved aside as it was.
    EXPECT_EQ(Files::ReadAllText(aside).value_or(""), garbage);
}

TEST_F(PreferenceStoreTest, ADatabaseOfAnotherShapeIsMovedAsideNotOverwritten) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &db), SQLITE_OK);
    // A valid database with a table of the same name but other columns: opening it succeeds, so
    // the store has to notice the difference in the table itself.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('theirs');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Read after the close, when the statements above are completely in the file.
    auto before = Files::ReadAllBytes(DbPath()).value();

    Testing::LogCapture cap;
    auto store = Open();
    EXPECT_EQ(store->KeyCount(), 0u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "moved it to"));
    bool found = false;
    // The files SQLite keeps beside a database, ending in -wal and -shm, may carry the same
    // prefix. They are skipped because their bytes are not those of the database.
    for (const auto& f : Files::ListFiles(dir))
        if (Files::FileName(f).rfind("prefs.db.corrupt-", 0) == 0 && Files::FileName(f).find("-wal") == std::string::npos &&
            Files::FileName(f).find("-shm") == std::string::npos)
            found = Files::ReadAllBytes(f).value() == before;
    EXPECT_TRUE(found);
}

TEST_F(PreferenceStoreTest, KeysAndTextsWithSqlCharactersAreStoredAsTheyAre) {
    // Quotes, a statement separator, LIKE wildcards and a parameter mark would change the meaning
    // of SQL built by joining texts. The key with a zero byte needs its length of 10, since the
    // literal alone would end after "nul".
    const std::string keys[] = {
        "plain", "it's", "say \"hi\"", "a;b", "'; DROP TABLE prefs; --", "100%_match", "back\\slash",
        std::string("nul\0inside", 10), "ключ", "", "?1", "line\nbreak",
    };
    auto store = Open();
    for (const auto& k : keys) store->SetString(k, "v:" + k);
    ASSERT_TRUE(store->Flush());
    store = Open();
    // The keys are all different, so an equal count shows that none were merged or cut to the same
    // text.
    EXPECT_EQ(store->KeyCount(), std::size(keys));
    for (const auto& k : keys) {
        EXPECT_TRUE(store->HasKey(k)) << k;
        EXPECT_EQ(store->GetString(k), "v:" + k) << k;
    }
}

TEST_F(PreferenceStoreTest, AKeyReadAsAnotherTypeGivesTheDefault) {
    auto store = Open();
    store->SetInt("i", 5);
    store->SetFloat("f", 1.5f);
    store->SetString("s", "7");
    store->SetInt("changed", 1);
    // Setting the key again replaces its type along with its value, so GetInt gives the default
    // afterwards.
    store->SetString("changed", "now a text");
    ASSERT_TRUE(store->Flush());

    // The first pass reads the store that was written; the reopen at the end of the loop makes the
    // second pass read from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        EXPECT_EQ(store->GetInt("i", -1), 5);
        EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(store->GetString("i", "d"), "d");
        EXPECT_EQ(store->GetInt("f", -1), -1);
        EXPECT_EQ(store->GetFloat("f", -1.0f), 1.5f);
        // The text "7" is not converted to a number, just as the integer above is not read as a
        // float.
        EXPECT_EQ(store->GetInt("s", -1), -1);
        EXPECT_EQ(store->GetString("s", "d"), "7");
        EXPECT_EQ(store->GetInt("changed", -1), -1);
        EXPECT_EQ(store->GetString("changed"), "now a text");
        EXPECT_EQ(store->GetInt("missing", -3), -3);
        store = Open();
    }
}

TEST_F(PreferenceStoreTest, FloatsKeepTheirExactValue) {
    // Values that a detour through short decimal text or a plain SQL number can lose; SQLite, for
    // one, turns a NaN bound as a number into NULL.
    const float values[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::nanf("")};
    auto store = Open();
    for (std::size_t i = 0; i < std::size(values); ++i) store->SetFloat("f" + std::to_string(i), values[i]);
    ASSERT_TRUE(store->Flush());
    store = Open();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        float got = store->GetFloat("f" + std::to_string(i), 123.0f);
        // NaN is not equal to itself, so it needs its own check. The default of 123 would show a
        // value that was not stored.
        if (std::isnan(values[i])) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, values[i]) << i;
            // -0.0 == 0.0 holds, so the comparison above would not notice a lost sign.
            EXPECT_EQ(std::signbit(got), std::signbit(values[i])) << i;
        }
    }
}

TEST_F(PreferenceStoreTest, WithoutAUsableFolderFlushesReportFailure) {
    // The path given to the store is a regular file, so no database can be created below it.
    ASSERT_TRUE(Files::WriteAllText(Files::Combine(dir, "not-a-folder"), "x"));
    Testing::LogCapture cap;
    PreferenceStore store(Files::Combine(dir, "not-a-folder"));
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("a", 1);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    // A failed flush keeps the change pending, and the second attempt does not count it twice.
    EXPECT_EQ(store.PendingChanges(), 1u);
    EXPECT_EQ(store.FailedFlushCount(), 2u);
    // Said once, when the store opened, not at every flush.
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "Progress cannot be saved: there is no folder for the store"));
    EXPECT_EQ(Files::ReadAllText(Files::Combine(dir, "not-a-folder")).value_or(""), "x");
}

TEST_F(PreferenceStoreTest, PlayerPrefsLivesInThePersistentDataFolder) {
    Platform::Paths::SetPersistentDataPath(dir);
    using Platform::PlayerPrefs;
    PlayerPrefs::SetInt("k", 3);
    EXPECT_EQ(PlayerPrefs::FlushCount(), 0u);
    // A separate store on the same folder sees what is on disk, and the value set is not there
    // before Save.
    EXPECT_FALSE(Open()->HasKey("k"));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::FlushCount(), 1u);
    EXPECT_TRUE(Open()->HasKey("k"));

    PlayerPrefs::SetInt("k", 4);
    PlayerPrefs::Reopen();
    // The 4 was never saved, so reopening falls back to the 3 on disk.
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);

    // Moving the data folder saves what is pending to the old one, then opens the new one.
    PlayerPrefs::SetInt("pending", 1);
    // Lies inside the test's folder, so TearDown removes it too.
    std::string other = Files::Combine(dir, "moved");
    Platform::Paths::SetPersistentDataPath(other);
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_EQ(PlayerPrefs::Store().FilePath(), Files::Combine(other, "prefs.db"));
    // Open still uses the old folder, where the pending value must have been written during the
    // switch without a call to Save.
    EXPECT_EQ(Open()->GetInt("pending"), 1);
}

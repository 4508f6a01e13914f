/*
 * Saves preferences through PlayerPrefs, then reads the stored file back with StoredPreferences
 * and compares the formatted listing with literal text. Printed does the reading for the default
 * data directory, and both tests expect exact output from it, so each needs that directory to
 * start without stored preferences. The error case uses a temporary directory of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/StoredPreferences.h"
#include "support/LogCapture.h"

namespace {
using Platform::PlayerPrefs;
using Platform::StoredPreferences;

std::string Printed() {
    std::vector<StoredPreferences::Entry> entries;
    EXPECT_TRUE(StoredPreferences::Read(Platform::Paths::PersistentDataPath(), entries));
    return StoredPreferences::Format(entries);
}

TEST(StoredPreferences, ListsWhatWasFlushedSortedByKeyWithItsType) {
    PlayerPrefs::SetInt("sk_runs", 2);
    PlayerPrefs::SetString("SDGKLK", "sk_runs:INT;SDGKLK:STRING");
    PlayerPrefs::SetFloat("f", 0.1f);
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    // Tabs and newlines separate the columns and rows of the listing, so the expected text holds
    // them, and the backslash, as two-character escapes.
    PlayerPrefs::SetString("odd", "a\tb\nc\\");
    PlayerPrefs::Save();
    // Not flushed: not in the file, whatever the store in memory says.
    PlayerPrefs::SetInt("sk_runs", 3);
    PlayerPrefs::SetInt("late", 1);

    // Uppercase sorts ahead of lowercase here, which puts "SDGKLK" before "f".
    EXPECT_EQ(Printed(),
              "SDGKLK\tstring\tsk_runs:INT;SDGKLK:STRING\n"
              "f\tfloat\t0.1\n"
              "nan\tfloat\tNaN\n"
              "odd\tstring\ta\\tb\\nc\\\\\n"
              "sk_runs\tint\t2\n");

    // Also once the store is closed.
    PlayerPrefs::Reopen();
    // Seven characters cover the six-letter first key and its tab.
    EXPECT_EQ(Printed().substr(0, 7), "SDGKLK\t");
}

TEST(StoredPreferences, NoFileHoldsNothingAndABrokenOneIsAnError) {
    EXPECT_EQ(Printed(), "");

    const std::string dir = Platform::Paths::MakeTempDirectory("stored-prefs-");
    Platform::Files::WriteAllText(Platform::Files::Combine(dir, "prefs.db"), "not a database at all, not at all");
    Testing::LogCapture cap;
    std::vector<StoredPreferences::Entry> entries;
    EXPECT_FALSE(StoredPreferences::Read(dir, entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(cap.Has(Platform::LogLevel::Error, "[StoredPreferences] Cannot read"));
    Platform::Files::DeleteDirectory(dir, true);
}

}  // namespace

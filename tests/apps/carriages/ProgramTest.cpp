// The program's start-up and frame loop as the benchmarks use them, in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <system_error>

#include "Program.h"
#include "persistence/PlayerPrefsUtils.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/prefs/StoredPreferences.h"
#include "support/LogCapture.h"

namespace {

// A data folder of the run's own, removed after it.
struct RunOptions : Carriages::Options {
    // The tests that pass -1 give no frame limit and leave the ending to a play script. The folder
    // exists from here on, so a test can write its script there before the program is made.
    explicit RunOptions(long frameLimit) {
        headless = true;
        frames = frameLimit;
        dataDir = Platform::Paths::MakeTempDirectory("carriages-program-");
    }
    ~RunOptions() {
        // With an error code a failed removal does not throw, which would end the process from a
        // destructor. Tests declare the options before the program, so the program is destroyed
        // first and the folder is still there while it closes.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

TEST(Program, ReportsEverySoManySimulatedSeconds) {
    Testing::LogCapture log;
    // 150 frames of 1/60 s are 2.5 s, so reports fall due at 1.25 s and 2.5 s. The second one is
    // due on the very last frame and must not be lost.
    RunOptions o(150);
    o.reportEvery = 1.25;
    Carriages::Program program(o);
    EXPECT_EQ(program.Run(), Carriages::kExitOk);
    EXPECT_EQ(program.Frames(), 150);
    std::vector<std::string> reports;
    for (const auto& e : log.entries)
        if (e.text.rfind("[Report] ", 0) == 0) reports.push_back(e.text);
    // Both entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(reports.size(), 2u);
    // Either time fits the pattern; the last check pins the second report to 2.5. Object and heap
    // figures must not start with 0, which rules out a count of nothing.
    const std::regex line(R"(\[Report\] t=(1\.25|2\.5) objects=[1-9][0-9]* heap=[1-9][0-9]* stops=0 state=[A-Z_]+)");
    EXPECT_TRUE(std::regex_match(reports[0], line)) << reports[0];
    EXPECT_TRUE(std::regex_match(reports[1], line)) << reports[1];
    EXPECT_NE(reports[1].find("t=2.5 "), std::string::npos);
}

TEST(Program, APlayStepThatTimesOutEndsTheRunAfterTheCloseWithStatus3) {
    Testing::LogCapture log;
    RunOptions o(-1);
    o.playFile = Platform::Files::Combine(o.dataDir, "stops.play");
    // No run gets to 99 stops in one second, so the second step must time out. `wait 100` shows
    // that the remaining steps are dropped.
    ASSERT_TRUE(Platform::Files::WriteAllText(o.playFile, "wait 0.5\nuntil stops >= 99 1\nwait 100\n"));
    Carriages::Program program(o);
    EXPECT_EQ(program.Run(), Carriages::kExitPlayFailed);
    // 30 frames for the wait and 60 for the time-out. The run ends there and does not go on to the
    // third step.
    EXPECT_EQ(program.Frames(), 90);
    EXPECT_TRUE(log.HasExact(Platform::LogLevel::Error, "[PlayScript] Step 2 timed out: until stops >= 99 1"));
    EXPECT_TRUE(log.Has(Platform::LogLevel::Info, "[AppOpenCloseEvents] OnAppClosed"));  // the close ran
}

TEST(Program, ABrokenScriptIsRefusedBeforeTheRunStarts) {
    RunOptions o(-1);
    o.playFile = Platform::Files::Combine(o.dataDir, "broken.play");
    ASSERT_TRUE(Platform::Files::WriteAllText(o.playFile, "wait 1\nfly 3\n"));
    Carriages::Program program(o);
    // Start alone is called, so the script has to be read and parsed before the first frame. A
    // file that cannot be parsed and one that does not exist give the same exit code.
    EXPECT_EQ(program.Start(), Carriages::kExitBadFlag);
    o.playFile = Platform::Files::Combine(o.dataDir, "missing.play");
    Carriages::Program missing(o);
    EXPECT_EQ(missing.Start(), Carriages::kExitBadFlag);
}

TEST(Program, AStartDateMovesWithTheSimulatedSecondsAndIsWhatTheCloseStores) {
    using Platform::DateTime;
    const DateTime start(2026, 3, 1, 12, 0, 0, 0, Platform::DateTimeKind::Utc);
    const DateTime end = start.AddSeconds(2);  // 120 frames of 1/60 s
    RunOptions o(120);
    o.startDate = start;
    {
        Carriages::Program program(o);
        ASSERT_EQ(program.Run(), Carriages::kExitOk);
        EXPECT_EQ(DateTime::UtcNow(), end);
    }
    EXPECT_NE(DateTime::UtcNow(), end) << "the device's clock is back after the run";
    std::vector<Platform::StoredPreferences::Entry> stored;
    ASSERT_TRUE(Platform::StoredPreferences::Read(o.dataDir, stored));
    const auto closed = std::find_if(stored.begin(), stored.end(), [](const auto& e) { return e.key == "AOCE_ACT"; });
    ASSERT_NE(closed, stored.end());
    // The start date is given in UTC but the close stores local time, so the expected text is
    // converted first. It is the end of the run that is stored, not its start.
    EXPECT_EQ(closed->value, PlayerPrefsUtils::DateTimeText(end.ToLocalTime()));
}

TEST(Program, StartDateFlag) {
    struct Case {
        const char* value;
        bool ok;
    };
    // Only a full date, a `T` and a time are accepted. The refused rows lack the time, name month
    // 13 or 30 February, use a space for the `T`, or are no date at all.
    const Case cases[] = {
        {"2026-12-28T09:30:00", true}, {"2026-12-28", false},          {"2026-13-01T00:00:00", false},
        {"2026-02-30T00:00:00", false}, {"2026-12-28 09:30:00", false}, {"tomorrow", false},
    };
    for (const Case& c : cases) {
        // argv needs writable characters, so the texts are held in strings that outlive the call.
        std::string flag = "--start-date", value = c.value, program = "carriages";
        char* argv[] = {program.data(), flag.data(), value.data()};
        Carriages::Options options;
        std::string error;
        const Carriages::ParseResult result = Carriages::ParseOptions(3, argv, options, error);
        EXPECT_EQ(result, c.ok ? Carriages::ParseResult::Run : Carriages::ParseResult::Error) << c.value;
        if (c.ok) {
            ASSERT_TRUE(options.startDate) << c.value;
            // The text carries no zone and is read as UTC. One expected value is enough because
            // the table has a single accepted row.
            EXPECT_EQ(*options.startDate, Platform::DateTime(2026, 12, 28, 9, 30, 0, 0, Platform::DateTimeKind::Utc));
            EXPECT_EQ(options.startDate->Kind(), Platform::DateTimeKind::Utc);
        } else {
            // A refused value leaves the option unset, and the error names the flag so that the
            // user can tell which one was wrong.
            EXPECT_FALSE(options.startDate) << c.value;
            EXPECT_NE(error.find("--start-date"), std::string::npos) << error;
        }
    }
}

}  // namespace

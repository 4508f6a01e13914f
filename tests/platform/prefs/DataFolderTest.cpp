// A data folder the player's account cannot write: the saved values are still used, the file is
// left as it is, and both the store and the program say that progress is not being saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/LogCapture.h"

using Platform::Files;
using Platform::LogLevel;
using Platform::PreferenceStore;

namespace {
namespace fs = std::filesystem;

// The account the cases run as when the tests run as root, which may write whatever the
// permission bits say.
constexpr uid_t kPlayer = 65534;

// Runs `body` in a child process as an account without privileges; its exit status.
int AsPlayer(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kPlayer) != 0 || setuid(kPlayer) != 0)) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Everything below `dir` becomes the player's, as a real data folder is.
void GiveToPlayer(const std::string& dir) {
    if (geteuid() != 0) return;
    ASSERT_EQ(chown(dir.c_str(), kPlayer, kPlayer), 0);
    for (const auto& e : fs::recursive_directory_iterator(dir))
        ASSERT_EQ(lchown(e.path().c_str(), kPlayer, kPlayer), 0);
}

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// The program, as the player, with its output kept in `logs`.
ProgramRun Program(const std::string& dataDir, const std::string& logs) {
    const std::string outPath = Files::Combine(logs, "out.txt"), errPath = Files::Combine(logs, "err.txt");
    ProgramRun run;
    run.status = AsPlayer([&] {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) return 101;
        const char* argv[] = {CARRIAGES_PROGRAM, "--headless", "--frames", "10", "--data-dir", dataDir.c_str(),
                              "--print-prefs", nullptr};
        execv(argv[0], const_cast<char* const*>(argv));
        return 102;
    });
    run.out = Files::ReadAllText(outPath).value_or("");
    run.err = Files::ReadAllText(errPath).value_or("");
    return run;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The saved files: the developer's log files are written wherever the folder allows.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("QuorinLog", 0) != 0) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Case {
    const char* name;
    std::function<void(const std::string& dir, const std::string& db)> setup;
    bool readable;  // the saved values are used
    bool saves;
    const char* error;  // the one error the store logs when it opens
};

}  // namespace

TEST(DataFolder, AFolderThatCannotBeWrittenKeepsItsValuesAndTheRunSaysSo) {
    const Case cases[] = {
        {"read-only folder", [](const std::string& dir, const std::string&) { chmod(dir.c_str(), 0555); }, true,
         false, "Progress cannot be saved: cannot write '"},
        {"read-only file", [](const std::string&, const std::string& db) { chmod(db.c_str(), 0444); }, true, false,
         "Progress cannot be saved: cannot write '"},
        {"folder at prefs.db",
         [](const std::string&, const std::string& db) {
             fs::remove(db);
             fs::create_directory(db);
             GiveToPlayer(fs::path(db).parent_path().string());
         },
         false, false, "prefs.db' is a folder; keeping preferences in memory"},
        {"unreadable file", [](const std::string&, const std::string& db) { chmod(db.c_str(), 0); }, false, false,
         "Progress cannot be saved: cannot open '"},
        // What a fresh install has: a new store.
        {"empty file", [](const std::string&, const std::string& db) { fs::resize_file(db, 0); }, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = Platform::Paths::MakeTempDirectory("data-folder-");
        const std::string logs = Platform::Paths::MakeTempDirectory("data-folder-logs-");
        ASSERT_FALSE(dir.empty() || logs.empty());
        chmod(logs.c_str(), 0777);
        GiveToPlayer(dir);
        const std::string db = Files::Combine(dir, PreferenceStore::FileName);
        // A first run leaves a store behind: the first launch recorded, not a first launch any more.
        ASSERT_EQ(Program(dir, logs).status, 0);
        c.setup(dir, db);
        const auto bytes = Files::ReadAllBytes(db);
        const auto files = Listing(dir);

        // The store itself.
        const int storeStatus = AsPlayer([&] {
            Testing::LogCapture cap;
            PreferenceStore store(dir);
            EXPECT_EQ(store.IsPersistent(), c.saves);
            EXPECT_EQ(store.GetInt("FLC_HDFL", -1), c.readable ? 1 : -1);
            store.SetInt("probe", 99);
            EXPECT_EQ(store.Flush(), c.saves);
            EXPECT_EQ(store.Flush(), c.saves);
            EXPECT_EQ(store.FailedFlushCount(), c.saves ? 0u : 2u);
            if (c.saves) {
                EXPECT_EQ(cap.Count(LogLevel::Error), 0u);
            } else {
                EXPECT_EQ(cap.Count(LogLevel::Error), 1u);  // at the start, not at each flush
                EXPECT_TRUE(cap.Has(LogLevel::Error, c.error));
            }
            return testing::Test::HasFailure() ? 1 : 0;
        });
        EXPECT_EQ(storeStatus, 0);

        // The program.
        const ProgramRun run = Program(dir, logs);
        EXPECT_EQ(run.status, c.saves ? 0 : 3) << run.err;
        EXPECT_EQ(Occurrences(run.err, "_isFirstLaunch=False"), c.readable ? 1u : 0u) << run.err;
        if (c.saves) {
            EXPECT_EQ(Occurrences(run.err, "[Error]"), 0u) << run.err;
        } else {
            EXPECT_EQ(Occurrences(run.err, c.error), 1u) << run.err;
            EXPECT_EQ(Occurrences(run.err, "[carriages] Progress was not saved: "), 1u) << run.err;
            // The values a readable file holds are printed; a file that cannot be read says so.
            EXPECT_EQ(Occurrences(run.out, "FLC_HDFL\tint\t1\n"), c.readable ? 1u : 0u) << run.out;
            EXPECT_EQ(Occurrences(run.err, "carriages: cannot read the stored preferences in "), c.readable ? 0u : 1u)
                << run.err;
            // Nothing was written: the file's bytes and the folder's files are as they were.
            EXPECT_EQ(Listing(dir), files);
            chmod(dir.c_str(), 0755);
            if (fs::is_regular_file(db)) chmod(db.c_str(), 0644);
            EXPECT_EQ(Files::ReadAllBytes(db), bytes);
        }
        chmod(dir.c_str(), 0755);
        Files::DeleteDirectory(dir, true);
        Files::DeleteDirectory(logs, true);
    }
}

/*
 * Follows log messages from the traced log into the file that DebugLogSerializer writes in the
 * persistent data folder. Messages are buffered and reach the file at the end of a frame's
 * updates, or earlier on an exception, a loss of focus, or when the log is closed, so most tests
 * write, trigger one of these and compare the whole file. Closing adds one entry naming the
 * reason: quit, destruction, replacement or the size limit. The last test starts the real program
 * twice to check the same rules across processes.
 */
#include "diagnostics/DebugLogSerializer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Files;
using Platform::Log;
using Platform::LogLevel;
using Testing::RT;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// An entry ends with an empty line, hence the two line breaks that close each expected text.
const std::string kQuit = "External Message Handler destroyed [Application quit]\r\n\r\n";

DebugLogSerializer* MakeSerializer() {
    return Platform::SceneObject::Create("log")->AddComponent<DebugLogSerializer>();
}

// The default folder is looked up at each call, so it follows a changed data path. A file that
// cannot be read gives "<missing>", which keeps it apart from a log that exists but is still
// empty.
std::string LogFile(const std::string& folder = Platform::Paths::PersistentDataPath()) {
    return Files::ReadAllText(Files::Combine(folder, DebugLogSerializer::LOG_FILE_NAME)).value_or("<missing>");
}

}  // namespace

TEST(DebugLogSerializer, WritesEachEntryWithTheTraceSecondLineOnly) {
    MakeSerializer();
    EXPECT_EQ(DebugLogSerializer::_sLogFilePath(), Platform::Paths::PersistentDataPath() + "/QuorinLog.txt");
    EXPECT_EQ(LogFile(), "");  // the path message comes before the subscription
    Log::WriteWithTrace(LogLevel::Info, "no trace", "");
    Log::WriteWithTrace(LogLevel::Warning, "one line", "Platform::Log::Warning");
    // Of the trace only the text between the first and second line feeds is written, here
    // "second". A trace without a line feed, or with nothing after it, adds no line at all, as the
    // entries around this one show.
    Log::WriteWithTrace(LogLevel::Error, "three lines", "first\nsecond\nthird");
    Log::WriteWithTrace(LogLevel::Info, "ends in a line feed", "first\n");
    Log::WriteWithTrace(LogLevel::Info, "unicode \xC3\xA9", "a\nb");
    EXPECT_EQ(LogFile(), "");  // buffered until the frame's updates are done
    RT().Step(kFrame);
    EXPECT_EQ(LogFile(),
              "no trace\r\n\r\n"
              "one line\r\n\r\n"
              "three lines\r\nsecond\r\n\r\n"
              "ends in a line feed\r\n\r\n"
              "unicode \xC3\xA9\r\nb\r\n\r\n");
}

TEST(DebugLogSerializer, OrdinaryMessagesCarryTheCallersPlace) {
    MakeSerializer();
    Log::Info("hello");
    RT().Step(kFrame);
    const std::string file = LogFile();
    EXPECT_EQ(file.rfind("hello\r\n", 0), 0u) << file;
    // The caller's file is expected in the trace line, so the search covers only the start of the
    // place and leaves out the line number, which moves with edits.
    EXPECT_NE(file.find("DebugLogSerializerTest.cpp:"), std::string::npos) << file;
}

TEST(DebugLogSerializer, AnExceptionIsFlushedAtOnce) {
    MakeSerializer();
    // No step follows before the file is read: the exception itself forces the flush and adds the
    // notice after its own entry.
    Log::WriteWithTrace(LogLevel::Exception, "boom", "Platform::Runtime::SafeCall\nframe of thrower\n");
    EXPECT_EQ(LogFile(), "boom\r\nframe of thrower\r\n\r\nException detected! Flushing log file!\r\n\r\n");

    struct Thrower : Platform::Component {
        void OnFrame() override { throw std::runtime_error("broken"); }
    };
    Platform::SceneObject::Create("thrower")->AddComponent<Thrower>();
    Testing::LogCapture cap;
    // The runtime catches what OnFrame throws and logs it once, so the step returns normally.
    RT().Step(kFrame);
    EXPECT_EQ(cap.Count(LogLevel::Exception), 1u);
    // The text is searched for rather than compared whole, because the file still holds the first
    // exception and the new message has a prefix before ": broken".
    EXPECT_NE(LogFile().find(": broken\r\nframe of thrower (Thrower)\r\n\r\nException detected! Flushing log file!\r\n\r\n"),
              std::string::npos)
        << LogFile();
}

TEST(DebugLogSerializer, FocusLossNotPauseMarksTheLog) {
    MakeSerializer();
    RT().SetPaused(true);
    EXPECT_EQ(LogFile(), "");
    // Losing focus writes its entry straight to the file, without a step. Pausing before it and
    // regaining focus after it leave the file as it was.
    RT().SetFocused(false);
    EXPECT_EQ(LogFile(), "Application was paused!\r\n\r\n");
    RT().SetFocused(true);
    EXPECT_EQ(LogFile(), "Application was paused!\r\n\r\n");
}

TEST(DebugLogSerializer, QuitThenDestructionWritesOneClosingEntry) {
    DebugLogSerializer* s = MakeSerializer();
    Log::WriteWithTrace(LogLevel::Info, "before", "");
    // Quitting closes the file and writes out the buffered "before". The later message is then
    // ignored, and destroying the component finds the log closed, so no second closing entry
    // appears.
    RT().Quit();
    EXPECT_FALSE(s->IsLogOpen());
    Log::WriteWithTrace(LogLevel::Info, "after", "");
    RT().Destroy(s->GetSceneObject(), true);
    EXPECT_EQ(LogFile(), "before\r\n\r\n" + kQuit);
}

TEST(DebugLogSerializer, DestructionClosesTheLogAndUnsubscribes) {
    DebugLogSerializer* s = MakeSerializer();
    RT().Destroy(s->GetSceneObject(), true);
    Log::WriteWithTrace(LogLevel::Info, "after", "");
    EXPECT_EQ(LogFile(), "External Message Handler destroyed [Component destroyed]\r\n\r\n");
    // With no other subscriber in this test, an empty event shows that the component removed its
    // own handler.
    EXPECT_TRUE(Log::TracedMessageReceived().Empty());
}

TEST(DebugLogSerializer, TheRunsFirstLogKeepsThePreviousRunsFile) {
    const std::string folder = Platform::Paths::PersistentDataPath();
    ASSERT_TRUE(Files::WriteAllText(folder + "/QuorinLog.txt", "last run"));
    ASSERT_TRUE(Files::WriteAllText(folder + "/QuorinLog.previous.txt", "the run before"));
    // The first serializer of a run moves the old log over the previous file, so "last run"
    // replaces "the run before", and then starts an empty log.
    DebugLogSerializer* first = MakeSerializer();
    EXPECT_EQ(Files::ReadAllText(folder + "/QuorinLog.previous.txt").value_or(""), "last run");
    EXPECT_EQ(LogFile(), "");

    // A later one in the same run starts afresh without touching the previous run's file.
    Log::WriteWithTrace(LogLevel::Info, "one", "");
    // Destroying the first one writes "one" and a closing entry to the file; the next serializer
    // empties it, and neither text ends up in the previous file.
    RT().Destroy(first->GetSceneObject(), true);
    MakeSerializer();
    EXPECT_EQ(Files::ReadAllText(folder + "/QuorinLog.previous.txt").value_or(""), "last run");
    EXPECT_EQ(LogFile(), "");
}

TEST(DebugLogSerializer, ASecondOneFinalisesTheFirst) {
    const std::string a = Platform::Paths::PersistentDataPath();
    DebugLogSerializer* first = MakeSerializer();
    Log::WriteWithTrace(LogLevel::Info, "to a", "");
    const std::string b = Files::Combine(a, "other");
    ASSERT_TRUE(Files::CreateDirectory(b));
    Platform::Paths::SetPersistentDataPath(b);
    // The new serializer closes the one before it even though their folders differ. The first log
    // therefore gets its buffered text and the [Replaced] entry in its own folder, and "to b" goes
    // to the second alone.
    DebugLogSerializer* second = MakeSerializer();
    EXPECT_FALSE(first->IsLogOpen());
    Log::WriteWithTrace(LogLevel::Info, "to b", "");
    RT().Step(kFrame);
    EXPECT_EQ(LogFile(a), "to a\r\n\r\nExternal Message Handler destroyed [Replaced]\r\n\r\n");
    EXPECT_EQ(LogFile(b), "to b\r\n\r\n");

    // In one folder the new log is the new one's alone.
    Platform::Paths::SetPersistentDataPath(a);
    // Folder a still holds the first log, but starting here again empties it. Only "third" is
    // expected, without the old entries or a closing one.
    MakeSerializer();
    EXPECT_FALSE(second->IsLogOpen());
    Log::WriteWithTrace(LogLevel::Info, "third", "");
    RT().Step(kFrame);
    EXPECT_EQ(LogFile(a), "third\r\n\r\n");
}

TEST(DebugLogSerializer, ASizeLimitEndsTheLog) {
    DebugLogSerializer::LOG_FILE_MAX_BYTES(100);
    DebugLogSerializer* s = MakeSerializer();
    const std::string line(20, 'x');  // 24 bytes an entry
    // Room is kept for the closing entry, which takes 51 bytes here. Two lines make 48 and the
    // closing entry brings the file to 99, within the limit of 100; a third line would need 72 +
    // 51 = 123, so the log ends before it.
    for (int i = 0; i < 5; ++i) Log::WriteWithTrace(LogLevel::Info, line, "");
    EXPECT_FALSE(s->IsLogOpen());
    const std::string file = LogFile();
    EXPECT_EQ(file, line + "\r\n\r\n" + line + "\r\n\r\nExternal Message Handler destroyed [Size limit]\r\n\r\n");
    EXPECT_LE(file.size(), 100u);
}

TEST(DebugLogSerializer, AnUnwritableFolderGivesOneErrorAndNoLog) {
    // A path below an ordinary file cannot be created, which makes opening the log fail whatever
    // rights the user has.
    const std::string notAFolder = Files::Combine(Platform::Paths::PersistentDataPath(), "file");
    ASSERT_TRUE(Files::WriteAllText(notAFolder, "x"));
    Platform::Paths::SetPersistentDataPath(notAFolder);
    Testing::LogCapture cap;
    DebugLogSerializer* s = nullptr;
    EXPECT_NO_THROW(s = MakeSerializer());
    EXPECT_FALSE(s->IsLogOpen());
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[DebugLogSerializer] Cannot create the log file: " + notAFolder + "/QuorinLog.txt"));
    EXPECT_NO_THROW(Log::Error("later"));
    RT().Step(kFrame);
    RT().SetFocused(false);
    RT().Quit();
    // The count of two is the creation failure plus "later". The step, the focus loss and the quit
    // must add nothing while no log is open.
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
}

// Two runs of the program on one folder: the second's log, and the first's kept beside it.
TEST(DebugLogSerializer, ProgramRunsKeepThisAndThePreviousLog) {
    const std::string dir = Files::Combine(Platform::Paths::PersistentDataPath(), "runs");
    ASSERT_TRUE(Files::CreateDirectory(dir));
    auto run = [&dir] {
        // Output still buffered would be copied into the child by fork and could be printed twice,
        // so it is flushed first.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            // The child leaves with _exit, which skips the exit handlers and buffers inherited
            // from the test process. Codes 101 and 102 tell a failed redirection from a failed
            // start of the program.
            if (quiet < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) _exit(101);
            const char* argv[] = {CARRIAGES_PROGRAM, "--headless", "--frames", "120", "--data-dir", dir.c_str(), nullptr};
            execv(argv[0], const_cast<char* const*>(argv));
            _exit(102);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A program ended by a signal has no exit code and gives -1, which fails the comparison
        // with 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(run(), 0);
    const std::string now = LogFile(dir);
    const std::string previous = Files::ReadAllText(dir + "/QuorinLog.previous.txt").value_or("<missing>");
    for (const std::string* file : {&now, &previous}) {
        // This must hold before the subtraction below, which would wrap around for a file shorter
        // than the closing entry.
        ASSERT_GE(file->size(), kQuit.size());
        EXPECT_EQ(file->substr(file->size() - kQuit.size()), kQuit);
        EXPECT_EQ(file->find(kQuit), file->size() - kQuit.size());  // quit, then destruction: one entry
        EXPECT_EQ(file->find("Log file path"), std::string::npos);
    }
    // The two runs share one data folder, so the second finds what the first stored and reports
    // False. The kept file must therefore be the first run's log and the current one the second's.
    EXPECT_NE(previous.find("_isFirstLaunch=True\r\n"), std::string::npos);
    EXPECT_NE(now.find("_isFirstLaunch=False\r\n"), std::string::npos);
    EXPECT_EQ(now.find("_isFirstLaunch=True"), std::string::npos);
}

/*
 * Tests the in-memory log stores and the silent logger. LogBuffer is a ring of a fixed number of
 * 16-bit characters that drops its oldest entries to make room and refuses a message that could
 * not fit even when empty. LogData keeps a fixed number of line objects, reuses the oldest and
 * announces removals and additions through events. Both count characters in 16-bit units, so the
 * tests use accented letters and emoji, whose UTF-8 byte counts differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/LogBuffer.h"
#include "diagnostics/LogData.h"
#include "diagnostics/NoDebugLogger.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/text/Regional.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Size = LogBuffer::EBufferSize;

namespace {

// Puts the entries in one list, oldest first, with a letter for the callback that received each,
// so that a single comparison checks order, kind and text.
std::vector<std::string> Entries(const LogBuffer& b) {
    std::vector<std::string> out;
    b.ForEachEntry([&](const std::string& t) { out.push_back("M " + t); }, [&](const std::string& t) { out.push_back("W " + t); },
                   [&](const std::string& t) { out.push_back("E " + t); });
    return out;
}

const std::string kSmile = "\xF0\x9F\x98\x80";  // two 16-bit characters

}  // namespace

TEST(LogBuffer, TakesWhatFitsAndRefusesTheRest) {
    EXPECT_EQ(LogBuffer::GetBufferSizeInChars(Size::TEST), 32);
    EXPECT_EQ(LogBuffer::GetBufferSizeInChars(Size::_1M), 1 << 20);
    struct Case {
        Size size;
        std::string message;
        bool taken;
    };
    std::string smiles;
    for (int i = 0; i < 14; ++i) smiles += kSmile;
    // An entry needs its text plus 3 characters, and one more is kept for the end mark. Of 32
    // characters this leaves 28 for a message: 28 are taken and 29 refused, and 14 emoji of two
    // units each just fit.
    const std::vector<Case> cases = {
        {Size::TEST, std::string(28, 'a'), true},
        {Size::TEST, std::string(29, 'a'), false},
        {Size::TEST, smiles, true},        // 28 characters in 56 bytes
        {Size::TEST, smiles + "a", false},
        {Size::TEST, std::string(14, 'a') + "\xC3\xA9" + std::string(13, 'a'), true},  // é is one
        {Size::TEST, "", true},
        {Size::ZERO, "", false},
    };
    for (const Case& c : cases) {
        LogBuffer buffer(c.size, false);
        buffer.Log("before");
        // Clearing must also work on a buffer that has no room at all.
        if (c.size == Size::ZERO) buffer.Clear();
        // Capturing starts after the first message, because the zero-sized buffer refuses that one
        // too and its error must not be counted.
        Testing::LogCapture cap;
        buffer.LogWarning(c.message);
        EXPECT_EQ(cap.HasExact(LogLevel::Error, "[LogBuffer] message too long"), !c.taken) << c.message;
        const std::vector<std::string> entries = Entries(buffer);
        if (c.taken) {
            ASSERT_FALSE(entries.empty());
            // Only the newest entry is checked, since a message of full length pushes "before"
            // out.
            EXPECT_EQ(entries.back(), "W " + c.message);
        } else {
            // A refused message must leave the earlier entries in place, so the size is checked
            // before anything is dropped.
            EXPECT_EQ(entries, c.size == Size::ZERO ? std::vector<std::string>{} : std::vector<std::string>{"M before"});
        }
    }
}

TEST(LogBuffer, WrapsOldestFirstWithStraddlingTextsWhole) {
    LogBuffer buffer(Size::TEST, false);
    buffer.Log("aaaaaaaaaa");        // characters 0..12, 'N' at 13
    buffer.LogWarning("bbbbbbbbbb");  // 13..25
    // Thirteen characters starting at 26 run to position 38, and the end mark falls on 39, which
    // is place 7 after wrapping. That overlaps the first entry at 0..12, so it is dropped, while
    // the one at 13 stays.
    buffer.LogError("0123456789");    // drops the first; 26..31 and 0..6
    EXPECT_EQ(Entries(buffer), (std::vector<std::string>{"W bbbbbbbbbb", "E 0123456789"}));
    EXPECT_EQ(buffer._pFirstEntryPos(), 13);
    EXPECT_EQ(buffer._pNextEntryPos(), 39);  // past the end until the first entry wraps too
    // Six characters from 39 put the end mark at 45, which is place 13, where the second entry
    // begins. It has to go, and the first position moves on to 26.
    buffer.Log("xyz");  // needs 7 more: drops the second
    EXPECT_EQ(Entries(buffer), (std::vector<std::string>{"E 0123456789", "M xyz"}));
    EXPECT_EQ(buffer._pFirstEntryPos(), 26);
    for (int i = 0; i < 50; ++i) buffer.Log(std::to_string(i));
    EXPECT_EQ(Entries(buffer).back(), "M 49");
    // Six entries and the mark use 31 of the 32 characters; a seventh would need 36.
    EXPECT_EQ(Entries(buffer).size(), 6u);  // 5 characters each, plus the end mark
}

TEST(LogBuffer, TextFormsAndDumps) {
    LogBuffer buffer(Size::_1K, false);
    buffer.Log("m");
    buffer.LogWarning("w");
    buffer.LogError("e");
    EXPECT_EQ(buffer.ToString(), "m\nWARN: w\nERROR: e\n");
    EXPECT_EQ(buffer.ToString(), "m\nWARN: w\nERROR: e\n");  // the builder starts over

    {
        Testing::LogCapture cap;
        // The entries go back to the log at their own level with the prefix in front. The second
        // argument decides whether the buffer is emptied afterwards: false here, true in the next
        // block.
        buffer.DumpToQuorinLog("[Old] ", false);
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[Old] m"));
        EXPECT_TRUE(cap.HasExact(LogLevel::Warning, "[Old] w"));
        EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[Old] e"));
        EXPECT_EQ(cap.entries.size(), 3u);
    }
    EXPECT_EQ(Entries(buffer).size(), 3u);
    {
        Testing::LogCapture cap;
        buffer.DumpToQuorinLog({}, true);
        EXPECT_TRUE(cap.HasExact(LogLevel::Info, "m"));
        EXPECT_EQ(cap.entries.size(), 3u);
    }
    EXPECT_EQ(buffer.ToString(), "");

    Testing::RT().Step(0.25);
    LogBuffer stamped(Size::TEST, true);
    const std::string stamp = Platform::Numbers::ToText(Platform::Time::RealtimeSinceStartup());
    // The stamp adds "@" and ": " to its own digits, so a stamp of four characters leaves 32 - 4 -
    // 3 - 4 = 21 for the message. The clock stands still between steps, so the stamp read here
    // equals the one the buffer writes.
    const std::string fits(32 - 4 - 3 - stamp.size(), 'x');
    stamped.Log(fits);
    EXPECT_EQ(stamped.ToString(), "@" + stamp + ": " + fits + "\n");
    Testing::LogCapture cap;
    stamped.Log(fits + "x");  // the stamp counts
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[LogBuffer] message too long"));
}

TEST(LogData, APoolOfTwoRecyclesTheOldestLine) {
    // Two lines in the pool, and at most four characters in a part message.
    LogData data(2, 4);
    std::vector<std::string> events;
    // The text is copied into the list, because the line object is reused for a later message.
    data._pOnLineRemoved() += [&](const LogData::ILine& l) { events.push_back("- " + l._pFullMessage()); };
    data._pOnLineAdded() += [&](const LogData::ILine& l) { events.push_back("+ " + l._pFullMessage()); };
    data.OnLog("first", "trace 1", LogLevel::Info);
    data.OnLog("second", "trace 2", LogLevel::Warning);
    // The pool is full, so the oldest line is announced as removed, with its old text still
    // readable, before the object takes the new message.
    data.OnLog("third", "trace 3", LogLevel::Error);
    EXPECT_EQ(events, (std::vector<std::string>{"+ first", "+ second", "- first", "+ third"}));
    std::vector<std::string> held;
    for (const LogData::ILine& l : data) held.push_back(l._pFullMessage() + "|" + l._pPartMessage());
    EXPECT_EQ(held, (std::vector<std::string>{"second|seco", "third|thir"}));
    ASSERT_NE(data._pLastLine(), nullptr);
    EXPECT_EQ(data._pLastLine()->_pStackTrace(), "trace 3");
    EXPECT_EQ(data._pLastLine()->_pLogType(), LogLevel::Error);

    events.clear();
    // Reset announces each held line as removed, oldest first, and leaves the pool ready for use
    // again.
    data.Reset();
    EXPECT_EQ(events, (std::vector<std::string>{"- second", "- third"}));
    EXPECT_EQ(data._pLastLine(), nullptr);
    data.OnLog("again", "", LogLevel::Info);
    EXPECT_EQ(events.back(), "+ again");

    LogData none(0, 4);
    int raised = 0;
    none._pOnLineAdded() += [&](const LogData::ILine&) { ++raised; };
    none._pOnLineRemoved() += [&](const LogData::ILine&) { ++raised; };
    // With no lines in the pool a message is dropped without any event.
    none.OnLog("lost", "", LogLevel::Info);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(none._pLastLine(), nullptr);
    EXPECT_FALSE(none.begin() != none.end());
}

TEST(LogData, PauseFilterAndPartMessages) {
    LogData data(8, 2);
    data._pIsLoggingPaused(true);
    data.OnLog("paused", "", LogLevel::Error);
    EXPECT_EQ(data._pLastLine(), nullptr);
    data._pIsLoggingPaused(false);
    // A message is kept when the filter returns true. The first one below fails on its level and
    // the second on its trace, so there is still no last line.
    data._pLineFilter([](const std::string&, const std::string& trace, LogLevel level) {
        return level != LogLevel::Info && trace != "skip";
    });
    data.OnLog("info", "", LogLevel::Info);
    data.OnLog("warn", "skip", LogLevel::Warning);
    EXPECT_EQ(data._pLastLine(), nullptr);
    // Two 16-bit characters, never ending inside one.
    for (const auto& [message, part] : std::vector<std::pair<std::string, std::string>>{
             {"ab", "ab"}, {"abc", "ab"}, {"\xC3\xA9\xC3\xA8\xC3\xA0", "\xC3\xA9\xC3\xA8"}, {"a" + kSmile, "a"}, {kSmile + "b", kSmile}}) {
        // A cut that would fall inside a two-unit character moves back before it: "a" plus an
        // emoji is three units long, and a limit of two leaves only "a".
        data.OnLog(message, "", LogLevel::Warning);
        EXPECT_EQ(data._pLastLine()->_pPartMessage(), part) << message;
    }

    // Subscribed to the engine's traced log, it captures what the log says.
    LogData live(4, 100);
    auto cb = Platform::Log::TracedMessageReceived().Add(
        [&live](const std::string& m, const std::string& t, LogLevel l) { live.OnLog(m, t, l); });
    Platform::Log::WriteWithTrace(LogLevel::Warning, "heard", "line 1\nline 2");
    // The handler refers to the local object, so it is removed before that object goes out of
    // scope.
    Platform::Log::TracedMessageReceived().Remove(cb);
    ASSERT_NE(live._pLastLine(), nullptr);
    EXPECT_EQ(live._pLastLine()->_pFullMessage(), "heard");
    EXPECT_EQ(live._pLastLine()->_pStackTrace(), "line 1\nline 2");
}

TEST(NoDebugLogger, SaysNothing) {
    Testing::LogCapture cap;
    // Both forms of each call, with and without the second argument, must leave the captured log
    // empty.
    NoDebugLogger::Log("a");
    NoDebugLogger::Log("a", nullptr);
    NoDebugLogger::LogWarning("b");
    NoDebugLogger::LogWarning("b", nullptr);
    NoDebugLogger::LogError("c");
    NoDebugLogger::LogError("c", nullptr);
    EXPECT_EQ(cap.entries.size(), 0u);
}

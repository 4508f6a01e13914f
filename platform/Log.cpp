/*
 * Turns log calls into a line on standard error and raises on two events. The public logging calls
 * build a two-line trace from the caller's source location and then meet in WriteWithTrace, which
 * echoes first and raises the events after. The echo settings and both subscriber lists live in
 * one shared state, built on first use.
 */
#include "platform/Log.h"

#include <cstdio>

#include "platform/Reset.h"

namespace Platform {
namespace {
struct LogState {
    Event<const std::string&, LogLevel, const Object*> received;
    Event<const std::string&, const std::string&, LogLevel> traced;
    bool echo = true;
    LogLevel echoMin = LogLevel::Info;
};
// The reset is registered once, on first use. It drops the subscribers and leaves echo and echoMin
// as they were set.
LogState& State() {
    static LogState state;
    static bool reset = ResetRegistry::Add([] {
        State().received.Clear();
        State().traced.Clear();
    });
    (void)reset;
    return state;
}

std::string CallTrace(LogLevel level, const std::source_location& where) {
    std::string trace = "Platform::Log::";
    // Exception has no call of its own and reads as Write, while Write with LogLevel::Error gives
    // Platform::Log::Error.
    trace += level == LogLevel::Info ? "Info" : level == LogLevel::Warning ? "Warning" : level == LogLevel::Error ? "Error" : "Write";
    trace += "\n";
    trace += where.function_name();
    trace += " (at ";
    trace += where.file_name();
    // Appended piece by piece: g++ 12 reports a false -Wrestrict on ":" + std::string in release builds.
    trace += ":";
    trace += std::to_string(where.line());
    trace += ")\n";
    return trace;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
        case LogLevel::Exception: return "Exception";
    }
    return "?";
}

void Log::Info(std::string_view m, const Object* c, std::source_location w) {
    WriteWithTrace(LogLevel::Info, m, CallTrace(LogLevel::Info, w), c);
}
void Log::Warning(std::string_view m, const Object* c, std::source_location w) {
    WriteWithTrace(LogLevel::Warning, m, CallTrace(LogLevel::Warning, w), c);
}
void Log::Error(std::string_view m, const Object* c, std::source_location w) {
    WriteWithTrace(LogLevel::Error, m, CallTrace(LogLevel::Error, w), c);
}
void Log::Write(LogLevel level, std::string_view message, const Object* context, std::source_location w) {
    WriteWithTrace(level, message, CallTrace(level, w), context);
}

void Log::WriteWithTrace(LogLevel level, std::string_view message, std::string_view stackTrace,
                         const Object* context) {
    auto& s = State();
    // A string_view need not end in a null, which %s needs, and the events take a std::string.
    std::string text(message);
    // Relies on the order of the enum: with the minimum at Warning, an Info message is not echoed
    // but is still raised.
    if (s.echo && level >= s.echoMin) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    }
    s.received.Raise(text, level, context);
    // The trace is copied into a string only when someone listens.
    if (!s.traced.Empty()) s.traced.Raise(text, std::string(stackTrace), level);
}

Event<const std::string&, LogLevel, const Object*>& Log::MessageReceived() { return State().received; }
Event<const std::string&, const std::string&, LogLevel>& Log::TracedMessageReceived() { return State().traced; }

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoMinimum(LogLevel level) { State().echoMin = level; }

}  // namespace Platform

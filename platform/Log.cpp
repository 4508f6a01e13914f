#include "platform/Log.h"

#include <cstdio>

#include "platform/Reset.h"

namespace Platform {
namespace {
struct LogState {
    Event<const std::string&, LogLevel, const Object*> received;
    bool echo = true;
    LogLevel echoMin = LogLevel::Info;
};
LogState& State() {
    static LogState state;
    static bool reset = ResetRegistry::Add([] {
        State().received.Clear();
    });
    (void)reset;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    return "?";
}

void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    auto& s = State();
    std::string text(message);
    if (s.echo && level >= s.echoMin) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    }
    s.received.Raise(text, level, context);
}

Event<const std::string&, LogLevel, const Object*>& Log::MessageReceived() { return State().received; }

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoMinimum(LogLevel level) { State().echoMin = level; }

}  // namespace Platform

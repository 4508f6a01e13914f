#pragma once
#include <source_location>
#include <string>
#include <string_view>

#include "platform/Event.h"

namespace Platform {

class Object;

// Exception is for exceptions that escaped a hook or a routine.
enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

// The engine log. Every message is raised on `MessageReceived`, which log capture and tests
// subscribe to, and with its stack trace on `TracedMessageReceived`; it is also echoed to
// standard error unless echo is turned off.
//
// The stack trace of an ordinary message has two lines: the log call, then the caller's
// function, file and line. A caught exception's second line names the hook and the object.
class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr,
                     std::source_location where = std::source_location::current());
    static void Warning(std::string_view message, const Object* context = nullptr,
                        std::source_location where = std::source_location::current());
    static void Error(std::string_view message, const Object* context = nullptr,
                      std::source_location where = std::source_location::current());
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr,
                      std::source_location where = std::source_location::current());
    // With the stack trace given as it is.
    static void WriteWithTrace(LogLevel level, std::string_view message, std::string_view stackTrace,
                               const Object* context = nullptr);

    static Event<const std::string&, LogLevel, const Object*>& MessageReceived();
    // Message, stack trace, level.
    static Event<const std::string&, const std::string&, LogLevel>& TracedMessageReceived();

    // Echo to standard error (on by default; the test main turns it off for passing tests).
    static void SetEcho(bool echo);
    static void SetEchoMinimum(LogLevel level);
};

}  // namespace Platform

#pragma once
#include <string>
#include <string_view>

#include "platform/Event.h"

namespace Platform {

class Object;

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// The engine log. Every message is raised on `MessageReceived`, which log capture and tests
// subscribe to; it is also echoed to standard error unless echo is turned off.
class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    static Event<const std::string&, LogLevel, const Object*>& MessageReceived();

    // Echo to standard error (on by default; the test main turns it off for passing tests).
    static void SetEcho(bool echo);
    static void SetEchoMinimum(LogLevel level);
};

}  // namespace Platform

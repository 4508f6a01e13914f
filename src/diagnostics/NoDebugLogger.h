#pragma once
#include <string_view>

namespace Platform {
class Object;
}

// A logger whose calls do nothing, for code that takes a logger and is to stay quiet.
class NoDebugLogger {
public:
    static void Log(std::string_view) {}
    static void Log(std::string_view, const Platform::Object*) {}
    static void LogWarning(std::string_view) {}
    static void LogWarning(std::string_view, const Platform::Object*) {}
    static void LogError(std::string_view) {}
    static void LogError(std::string_view, const Platform::Object*) {}
};

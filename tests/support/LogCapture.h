/*
 * Subscribes to the log's message event on construction, stores what arrives in a list that tests
 * can search, and unsubscribes on destruction. A capture therefore sees nothing logged before it
 * was made, and Clear() separates one phase of a test from the next.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/Log.h"

namespace Testing {

// Records every log message raised while it lives.
class LogCapture {
public:
    struct Entry {
        std::string text;
        Platform::LogLevel level;
        // Borrowed from the sender; the capture does not keep the object alive.
        const Platform::Object* context;
    };
    LogCapture() {
        cb_ = Platform::Log::MessageReceived().Add(
            [this](const std::string& t, Platform::LogLevel l, const Platform::Object* c) {
                entries.push_back({t, l, c});
            });
    }
    ~LogCapture() { Platform::Log::MessageReceived().Remove(cb_); }
    // The callback holds this object's address and cb_ identifies one subscription, so a copy
    // would remove a subscription it does not own.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // An empty substring matches any message of the level.
    bool Has(Platform::LogLevel level, const std::string& substring) const {
        for (const auto& e : entries)
            if (e.level == level && e.text.find(substring) != std::string::npos) return true;
        return false;
    }
    bool HasExact(Platform::LogLevel level, const std::string& text) const {
        for (const auto& e : entries)
            if (e.level == level && e.text == text) return true;
        return false;
    }
    std::size_t Count(Platform::LogLevel level) const {
        std::size_t n = 0;
        for (const auto& e : entries) n += e.level == level ? 1 : 0;
        return n;
    }
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;

private:
    Platform::Event<const std::string&, Platform::LogLevel, const Platform::Object*>::CallbackType cb_;
};

}  // namespace Testing

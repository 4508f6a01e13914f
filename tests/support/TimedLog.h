#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"

namespace Testing {

// Records every log line raised while it lives, with the game time it was written at.
class TimedLog {
public:
    struct Line {
        std::string text;
        Platform::LogLevel level;
        float time;
    };
    TimedLog() {
        cb_ = Platform::Log::MessageReceived().Add(
            [this](const std::string& t, Platform::LogLevel l, const Platform::Object*) {
                lines.push_back({t, l, Platform::Time::GameTime()});
            });
    }
    ~TimedLog() { Platform::Log::MessageReceived().Remove(cb_); }
    TimedLog(const TimedLog&) = delete;
    TimedLog& operator=(const TimedLog&) = delete;

    // Times of the lines that are exactly the text.
    std::vector<float> Times(const std::string& text) const {
        std::vector<float> out;
        for (const Line& l : lines)
            if (l.text == text) out.push_back(l.time);
        return out;
    }
    // Time of the first such line; -1 when there is none.
    float First(const std::string& text) const {
        const auto t = Times(text);
        return t.empty() ? -1.0f : t.front();
    }
    // The lines starting with the prefix and ending with the name, in order, without the name.
    std::vector<std::string> Of(const std::string& name, const std::string& prefix) const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.text.rfind(prefix, 0) == 0 && l.text.size() > name.size() &&
                l.text.compare(l.text.size() - name.size(), name.size(), name) == 0)
                out.push_back(l.text.substr(0, l.text.size() - name.size()));
        return out;
    }
    std::size_t Count(Platform::LogLevel level) const {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [level](const Line& l) { return l.level == level; }));
    }

    std::vector<Line> lines;

private:
    Platform::Event<const std::string&, Platform::LogLevel, const Platform::Object*>::CallbackType cb_;
};

}  // namespace Testing

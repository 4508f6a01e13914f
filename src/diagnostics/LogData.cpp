/*
 * Captures log lines into a fixed pool and announces each arrival and removal. OnLog passes a line
 * through the pause flag and the filter, takes a pooled line or recycles the oldest, fills it and
 * raises the added event. Listeners receive references to pooled lines, whose contents change once
 * the line is reused.
 */
#include "diagnostics/LogData.h"

#include "platform/text/Utf16.h"

namespace {
// The first `length` 16-bit characters, never ending inside a character.
std::string PartOf(const std::string& message, int length) {
    std::size_t bytes = 0;
    std::size_t units = 0;
    bool cut = false;
    Platform::Utf16::Decode(
        message, [](char16_t) {},
        [&](std::size_t b, std::size_t u) {
            // The flag stays set, so a later, shorter character can't be counted after one that
            // didn't fit. With a limit of 3, "ab" and a two-unit emoji give 2 + 2 > 3, and the
            // result is "ab".
            if (cut) return;
            if (units + u > static_cast<std::size_t>(length)) {
                cut = true;
                return;
            }
            bytes += b;
            units += u;
        });
    return cut ? message.substr(0, bytes) : message;
}
}  // namespace

LogData::Line* LogData::AllocLine() { return new Line(); }

LogData::LogData(int poolSize, int partMessageLength)
    : _lines(poolSize,
             [this] {
                 _owned.emplace_back(AllocLine());
                 return _owned.back().get();
             }),
      _partMessageLength(partMessageLength) {}

void LogData::OnLog(const std::string& message, const std::string& stackTrace, Platform::LogLevel logType) {
    if (_isLoggingPaused) return;
    if (_lineFilter && !_lineFilter(message, stackTrace, logType)) return;
    Line* line = _lines.Allocate();
    if (line == nullptr) {
        _lines.FreeOldest(1);
        line = _lines.Allocate();
        if (line == nullptr) return;  // a pool of no lines
        // The recycled line still holds its old texts here, so listeners must be told before the
        // fields below are overwritten.
        if (!_onLineRemoved.Empty()) _onLineRemoved.Raise(*line);
    }
    line->_fullMessage = message;
    line->_stackTrace = stackTrace;
    line->_logType = logType;
    line->_partMessage = PartOf(message, _partMessageLength);
    _onLineAdded.Raise(*line);
}

const LogData::ILine* LogData::_pLastLine() const {
    const auto* last = _lines.ActiveList().Last();
    return last ? last->Value() : nullptr;
}

void LogData::Reset() {
    // Raised before freeing, since the loop walks the active list that FreeAll empties.
    if (!_onLineRemoved.Empty())
        for (const ILine& line : *this) _onLineRemoved.Raise(line);
    _lines.FreeAll();
}

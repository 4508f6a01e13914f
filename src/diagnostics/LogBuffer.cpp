/*
 * Writes log texts into a ring and reads them back by walking from one entry header to the next.
 * The three log methods meet in Append, which drops old entries until the new one fits, then
 * writes it and moves the two positions. ForEachEntry starts at the oldest entry and follows the
 * stored lengths; ToString and the dump only supply its callbacks. Positions may run past the
 * array's end, because At and Put mask each index, which needs a power-of-two size.
 */
#include "diagnostics/LogBuffer.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/text/Regional.h"
#include "platform/text/Utf16.h"

namespace {
bool IsEntryType(char16_t c) {
    return c == LogBuffer::LOG_TYPE_MESSAGE || c == LogBuffer::LOG_TYPE_WARNING || c == LogBuffer::LOG_TYPE_ERROR;
}
}  // namespace

LogBuffer::LogBuffer(EBufferSize bufferSize, bool isShowTimeStamp)
    : _buffer(static_cast<std::size_t>(GetBufferSizeInChars(bufferSize))),
      _idxModMask(GetBufferSizeInChars(bufferSize) - 1),
      _isShowTimeStamp(isShowTimeStamp) {
    Clear();
}

void LogBuffer::Log(std::string_view message, const Platform::Object*) { Append(LOG_TYPE_MESSAGE, message); }
void LogBuffer::LogWarning(std::string_view message, const Platform::Object*) { Append(LOG_TYPE_WARNING, message); }
void LogBuffer::LogError(std::string_view message, const Platform::Object*) { Append(LOG_TYPE_ERROR, message); }

int LogBuffer::PutText(int pos, std::string_view utf8) {
    Platform::Utf16::Decode(utf8, [&](char16_t u) { Put(pos++, u); });
    return pos;
}

void LogBuffer::Append(char16_t type, std::string_view message) {
    const std::string timeStamp =
        _isShowTimeStamp ? Platform::Numbers::ToText(Platform::Time::RealtimeSinceStartup()) : std::string();
    // Counted in UTF-16 units, as PutText writes them; the 3 covers "@" and ": " around the time.
    // The sum is 64-bit, so the check below comes before any narrowing.
    const long long textLength = static_cast<long long>(Platform::Utf16::Length(message)) +
                                 (_isShowTimeStamp ? static_cast<long long>(Platform::Utf16::Length(timeStamp)) + 3 : 0);
    const long long length = static_cast<long long>(_buffer.size());
    // The 4 is the type, two length characters and the closing 'N'. A buffer of 1 or 2 characters
    // therefore refuses even an empty text.
    if (length < textLength + 4) {
        Platform::Log::Error(std::string(LOG_TAG) + "message too long");
        return;
    }
    const int l = static_cast<int>(textLength);
    // Drops whole entries from the old end, so the oldest position stays on a header. With 32
    // characters and three 5-character texts stored, next is 24; a fourth needs 24 + 9 = 33, so
    // the first entry goes and the oldest position becomes 8.
    while (_nextEntryPos + l + 4 - _firstEntryPos > length) {
        const char16_t c = At(_firstEntryPos);
        _firstEntryPos += IsEntryType(c) ? 3 + ((At(_firstEntryPos + 1) << 16) | At(_firstEntryPos + 2)) : 1;
    }
    int pos = _nextEntryPos;
    Put(pos++, type);
    // A length of 70000 is stored as 1 and 4464.
    Put(pos++, static_cast<char16_t>((l >> 16) & 0xFFFF));
    Put(pos++, static_cast<char16_t>(l & 0xFFFF));
    if (_isShowTimeStamp) {
        pos = PutText(pos, TIME_STAMP_BEGIN);
        pos = PutText(pos, timeStamp);
        pos = PutText(pos, TIME_STAMP_END);
    }
    _nextEntryPos = PutText(pos, message);
    Put(_nextEntryPos, LOG_TYPE_NULL);
    // Brings both positions back into range while keeping next at or after first. In the example
    // above next reaches 32, is masked to 0, and becomes 32 again because it is below 8. The slot
    // kept for 'N' means equal positions can only mean an empty buffer.
    _firstEntryPos &= _idxModMask;
    _nextEntryPos &= _idxModMask;
    if (_nextEntryPos < _firstEntryPos) _nextEntryPos += static_cast<int>(length);
}

void LogBuffer::ForEachEntry(const DOnEntry& onMessage, const DOnEntry& onWarning, const DOnEntry& onError) const {
    std::u16string text;
    int pos = _firstEntryPos;
    // Bounded by the length, in case the array was overwritten from outside the entry layout.
    for (int walked = 0; walked < static_cast<int>(_buffer.size());) {
        const char16_t type = At(pos);
        // The 'N' after the newest entry ends the walk here.
        if (!IsEntryType(type)) return;
        const int l = (At(pos + 1) << 16) | At(pos + 2);
        const DOnEntry& callback = type == LOG_TYPE_MESSAGE ? onMessage : type == LOG_TYPE_WARNING ? onWarning : onError;
        if (callback) {
            text.clear();
            for (int i = 0; i < l; ++i) text.push_back(At(pos + 3 + i));
            callback(Platform::Utf16::ToUtf8(text));
        }
        pos += 3 + l;
        walked += 3 + l;
    }
}

std::string LogBuffer::ToString() {
    std::string& sb = _pStringBuilder();
    sb.clear();
    ForEachEntry([&sb](const std::string& t) { (sb += t) += '\n'; },
                 [&sb](const std::string& t) { ((sb += "WARN: ") += t) += '\n'; },
                 [&sb](const std::string& t) { ((sb += "ERROR: ") += t) += '\n'; });
    return sb;
}

void LogBuffer::DumpToQuorinLog(std::string_view logPrefix, bool isClearLog) {
    const std::string prefix(logPrefix);
    ForEachEntry([&prefix](const std::string& t) { Platform::Log::Info(prefix + t); },
                 [&prefix](const std::string& t) { Platform::Log::Warning(prefix + t); },
                 [&prefix](const std::string& t) { Platform::Log::Error(prefix + t); });
    if (isClearLog) Clear();
}

void LogBuffer::Clear() {
    // Old characters stay in the array; the 'N' at the start is enough to stop a walk at once.
    _firstEntryPos = 0;
    _nextEntryPos = 0;
    Put(0, LOG_TYPE_NULL);
}

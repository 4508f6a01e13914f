#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Object;
}

// A fixed ring of typed log entries in one preallocated array of 16-bit characters; the oldest
// entries are overwritten as new ones arrive. Texts go in and come out as UTF-8.
//
// An entry is its type ('M', 'W' or 'E'), its text length L as two characters (high half
// first), then the text; one 'N' follows the newest entry.
class LogBuffer {
public:
    // The buffer holds 2 to the power of the value characters.
    enum class EBufferSize {
        ZERO = 0,
        TEST = 5,
        _1K = 10,
        _2K = 11,
        _4K = 12,
        _8K = 13,
        _16K = 14,
        _32K = 15,
        _64K = 16,
        _128K = 17,
        _256K = 18,
        _512K = 19,
        _1M = 20,
        _2M = 21,
        _4M = 22,
        _8M = 23,
        _16M = 24,
        _32M = 25,
        _64M = 26,
        _128M = 27,
        _256M = 28,
        _512M = 29,
    };

    static constexpr char16_t LOG_TYPE_NULL = 78;     // 'N'
    static constexpr char16_t LOG_TYPE_MESSAGE = 77;  // 'M'
    static constexpr char16_t LOG_TYPE_WARNING = 87;  // 'W'
    static constexpr char16_t LOG_TYPE_ERROR = 69;    // 'E'
    static constexpr const char* TIME_STAMP_BEGIN = "@";
    static constexpr const char* TIME_STAMP_END = ": ";
    static constexpr const char* LOG_TAG = "[LogBuffer] ";

    using DOnEntry = std::function<void(const std::string& text)>;

    LogBuffer(EBufferSize bufferSize, bool isShowTimeStamp);

    static int GetBufferSizeInChars(EBufferSize bufferSize) { return 1 << static_cast<int>(bufferSize); }

    // The context is ignored. A text of more than the buffer length minus 4 characters is
    // refused with an engine error and the buffer stays as it was.
    void Log(std::string_view message, const Platform::Object* context = nullptr);
    void LogWarning(std::string_view message, const Platform::Object* context = nullptr);
    void LogError(std::string_view message, const Platform::Object* context = nullptr);

    // Each entry's text to the callback of its type, oldest first; a missing callback skips them.
    void ForEachEntry(const DOnEntry& onMessage, const DOnEntry& onWarning, const DOnEntry& onError) const;
    // One line per entry: messages as they are, warnings behind "WARN: ", errors behind "ERROR: ".
    std::string ToString();
    // Every entry, oldest first, to the engine log at its own severity behind `logPrefix`.
    void DumpToQuorinLog(std::string_view logPrefix, bool isClearLog);
    void Clear();

    int _pFirstEntryPos() const { return _firstEntryPos; }
    int _pNextEntryPos() const { return _nextEntryPos; }

private:
    void Append(char16_t type, std::string_view message);
    char16_t At(int pos) const { return _buffer[static_cast<std::size_t>(pos & _idxModMask)]; }
    void Put(int pos, char16_t c) { _buffer[static_cast<std::size_t>(pos & _idxModMask)] = c; }
    int PutText(int pos, std::string_view utf8);
    std::string& _pStringBuilder() { return _sb; }

    std::vector<char16_t> _buffer;
    int _idxModMask;
    bool _isShowTimeStamp;
    int _firstEntryPos = 0;
    int _nextEntryPos = 0;
    std::string _sb;
};

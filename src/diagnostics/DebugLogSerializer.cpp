/*
 * Mirrors engine log messages into one file per run and ends that file with a line saying why it
 * stopped. OnCreate retires an older serializer, sets the previous run's file aside, and opens the
 * stream. Messages then arrive through OnLog, are formatted by WriteToLogFile and reach the stream
 * in WriteBytes, while OnLateFrame flushes. A null stream means the log is over, whether finished
 * or failed, and the writing methods then do nothing. The path, size limit and current serializer
 * are shared through State.
 */
#include "diagnostics/DebugLogSerializer.h"

#include <algorithm>

#include "platform/Reset.h"
#include "platform/io/Paths.h"

namespace {

struct StaticState {
    std::string logFilePath;
    std::int64_t maxBytes = DebugLogSerializer::DEFAULT_LOG_FILE_MAX_BYTES;
    Platform::Ref<DebugLogSerializer> current;
};

// The reset callback is registered once, on first use, and puts back an empty path and the default
// limit, so the next serializer counts as the first of a run again.
StaticState& State() {
    static StaticState state;
    static const bool registered = Platform::ResetRegistry::Add([] { state = StaticState{}; });
    (void)registered;
    return state;
}

// The second line of the trace: after the first line feed, up to the next or the end.
std::string StackLine(const std::string& stackTrace) {
    // For "a\nb\nc" the feeds are at 1 and 3, so one character from index 2 is taken: "b". A trace
    // without a line feed gives an empty string.
    const std::size_t first = stackTrace.find('\n');
    if (stackTrace.empty() || first == std::string::npos) return {};
    const std::size_t end = stackTrace.find('\n', first + 1);
    return stackTrace.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
}

std::string ClosingEntry(const std::string& occasion) {
    return "External Message Handler destroyed [" + occasion + "]";
}

}  // namespace

std::int64_t DebugLogSerializer::LOG_FILE_MAX_BYTES() { return State().maxBytes; }
void DebugLogSerializer::LOG_FILE_MAX_BYTES(std::int64_t bytes) { State().maxBytes = bytes; }

const std::string& DebugLogSerializer::_sLogFilePath() { return State().logFilePath; }

void DebugLogSerializer::OnCreate() {
    Component::OnCreate();
    StaticState& s = State();
    // Two logs into one file would interleave and corrupt both.
    if (DebugLogSerializer* older = s.current.Get(); older != nullptr && older != this) {
        // The older one stays subscribed, but without a stream its OnLog returns at once.
        older->FinaliseLog(OCCASION_REPLACED);
    }
    s.current.Reset(this);

    // Must be read before the path is set below. A later serializer in the same run skips the
    // move, so the previous run's file is not overwritten by this run's own log.
    const bool firstOfRun = s.logFilePath.empty();
    const std::string folder = Platform::Paths::PersistentDataPath();
    s.logFilePath = folder + "/" + LOG_FILE_NAME;
    _path = s.logFilePath;
    Platform::Log::Info(std::string(LOG_TAG) + "Log file path: " + _path);
    _subscription = Platform::Log::TracedMessageReceived().Add({this, &DebugLogSerializer::OnLog});
    _newLineBytes = "\r\n";

    // The subscription is already live, so messages raised by the file calls below must be
    // dropped.
    _writing = true;
    // A run that crashed keeps its log through one restart.
    if (firstOfRun && Platform::Files::FileExists(_path)) {
        const std::string previous = folder + "/" + PREVIOUS_LOG_FILE_NAME;
        if (Platform::Files::FileExists(previous)) Platform::Files::DeleteFile(previous);
        Platform::Files::MoveFile(_path, previous);
    }
    _logFileStream = Platform::FileWriteStream::Create(_path);
    _writing = false;
    if (!_logFileStream) Fail("Cannot create the log file: ");
}

void DebugLogSerializer::OnLog(const std::string& message, const std::string& stacktrace, Platform::LogLevel type) {
    if (_writing || !_logFileStream) return;
    try {
        WriteToLogFile(message, stacktrace);
        // The stream is tested again because the write above may have ended the log at the size
        // limit or failed.
        if (type == Platform::LogLevel::Exception && _logFileStream) {
            WriteToLogFile("Exception detected! Flushing log file!", std::string());
            Flush();
        }
    } catch (...) {
        // Nothing may escape into the code that logged.
        _writing = false;
        Fail("Cannot write the log file: ");
    }
}

void DebugLogSerializer::WriteToLogFile(const std::string& newMessage, const std::string& stackTrace) {
    const std::string stackLine = StackLine(stackTrace);
    if (!_logFileStream) return;
    std::string entry = newMessage + _newLineBytes;
    if (!stackLine.empty()) entry += stackLine + _newLineBytes;
    entry += _newLineBytes;
    // Room is kept for the closing entry, so the file never passes the limit.
    const std::size_t closing = ClosingEntry(OCCASION_SIZE_LIMIT).size() + 2 * _newLineBytes.size();
    // A negative limit counts as 0. Cast directly, -1 would become the largest unsigned value and
    // lift the limit.
    const auto limit = static_cast<std::uint64_t>(std::max<std::int64_t>(0, LOG_FILE_MAX_BYTES()));
    // The closing entry takes 47 characters plus two line ends, 51 bytes. At the default limit of
    // 8388608, an entry is accepted only if it ends at or before byte 8388557.
    if (_logFileStream->BytesWritten() + entry.size() + closing > limit) {
        FinaliseLog(OCCASION_SIZE_LIMIT);
        return;
    }
    WriteBytes(entry);
}

// Does nothing on a second call, so destruction after quitting adds no second closing entry. If
// the closing write fails, WriteBytes has already released the stream and reported it.
void DebugLogSerializer::FinaliseLog(const std::string& endOfFile) {
    if (!_logFileStream) return;
    if (!WriteBytes(ClosingEntry(endOfFile) + _newLineBytes + _newLineBytes)) return;
    _writing = true;
    const bool closed = _logFileStream->Close();
    _logFileStream.reset();
    _writing = false;
    if (!closed) Fail("Cannot write the log file: ");
}

void DebugLogSerializer::OnLateFrame() {
    Component::OnLateFrame();
    Flush();
}

void DebugLogSerializer::OnFocus(bool focused) {
    Component::OnFocus(focused);
    if (focused || !_logFileStream) return;
    WriteToLogFile("Application was paused!", std::string());
    Flush();
}

void DebugLogSerializer::OnQuit() {
    Component::OnQuit();
    FinaliseLog(OCCASION_QUIT);
}

void DebugLogSerializer::OnDestroy() {
    FinaliseLog(OCCASION_DESTROYED);
    Platform::Log::TracedMessageReceived().Remove(_subscription);
    // A replaced serializer may be destroyed after its successor registered, and must not clear
    // the successor's entry.
    if (State().current.Get() == this) State().current.Reset();
    Component::OnDestroy();
}

bool DebugLogSerializer::WriteBytes(const std::string& bytes) {
    if (!_logFileStream) return false;
    _writing = true;
    const bool ok = _logFileStream->Write(bytes);
    _writing = false;
    if (!ok) Fail("Cannot write the log file: ");
    return ok;
}

void DebugLogSerializer::Flush() {
    if (!_logFileStream) return;
    _writing = true;
    const bool ok = _logFileStream->Flush();
    _writing = false;
    if (!ok) Fail("Cannot write the log file: ");
}

void DebugLogSerializer::Fail(const std::string& what) {
    // Released first, so the error below is not written into the file it is about.
    _logFileStream.reset();
    // This error comes back to OnLog while still subscribed. The null stream stops it there, so a
    // failure cannot loop.
    Platform::Log::Error(std::string(LOG_TAG) + what + _path);
}

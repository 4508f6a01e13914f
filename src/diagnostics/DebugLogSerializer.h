#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/io/Files.h"
#include "platform/reflection/Registry.h"

// While it exists, every engine log message is copied into "QuorinLog.txt" in the
// persistent-data folder (CR LF line ends), so a developer can read a device's run after the fact.
// The run's first one keeps the previous run's file as "QuorinLog.previous.txt".
class DebugLogSerializer : public Platform::Component {
    PLATFORM_REFLECT(DebugLogSerializer, Platform::Component, );

public:
    static constexpr const char* LOG_TAG = "[DebugLogSerializer] ";
    static constexpr const char* LOG_FILE_NAME = "QuorinLog.txt";
    static constexpr const char* PREVIOUS_LOG_FILE_NAME = "QuorinLog.previous.txt";
    static constexpr std::int64_t DEFAULT_LOG_FILE_MAX_BYTES = 8 * 1024 * 1024;
    // An entry that would take the file past this ends the log with "Size limit".
    static std::int64_t LOG_FILE_MAX_BYTES();
    static void LOG_FILE_MAX_BYTES(std::int64_t bytes);

    static constexpr const char* OCCASION_QUIT = "Application quit";
    static constexpr const char* OCCASION_DESTROYED = "Component destroyed";
    static constexpr const char* OCCASION_REPLACED = "Replaced";
    static constexpr const char* OCCASION_SIZE_LIMIT = "Size limit";

    // Empty until the run's first one is created.
    static const std::string& _sLogFilePath();

    void OnLog(const std::string& message, const std::string& stacktrace, Platform::LogLevel type);
    void WriteToLogFile(const std::string& newMessage, const std::string& stackTrace);
    void FinaliseLog(const std::string& endOfFile);
    bool IsLogOpen() const { return _logFileStream != nullptr; }

protected:
    void OnCreate() override;
    void OnLateFrame() override;
    void OnFocus(bool focused) override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    // Writes the bytes; on failure releases the stream and reports it once.
    bool WriteBytes(const std::string& bytes);
    void Flush();
    void Fail(const std::string& what);

    std::string _newLineBytes;
    std::unique_ptr<Platform::FileWriteStream> _logFileStream;
    std::string _path;
    bool _writing = false;  // messages raised meanwhile (the file layer's own) are dropped
    Platform::Event<const std::string&, const std::string&, Platform::LogLevel>::CallbackType _subscription;
};

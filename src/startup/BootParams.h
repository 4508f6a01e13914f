#pragma once
#include <optional>
#include <string>
#include <string_view>

// Boot-parameter helpers of a web build.
class BootParams {
public:
    static constexpr const char* LOG_TAG = "[BootParams] ";
    static constexpr const char* PREPEND_FILE_PATH = "file:///";
    // PREPEND_FILE_PATH followed by the application's data folder.
    static std::string FULL_DATA_PATH();

    // Boot parameters are not read in this system: always none.
    static std::optional<std::string> GetBootParam(std::string_view value, bool doValidate);
    // The address with its percent escapes decoded: an "http" address as it is, anything else
    // below the data folder; none (logged) for a relative address with a ".." segment.
    static std::optional<std::string> ValidateURL(std::string_view url);
    // "%XX" escapes decoded to their bytes; a malformed escape stays as it stands and "+" is kept.
    static std::string PercentDecode(std::string_view text);
};

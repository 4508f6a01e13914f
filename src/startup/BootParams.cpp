/*
 * Turns addresses received as text into ones the application can open. ValidateURL decodes the
 * text first, then either passes it on as a web address or places it below the data folder,
 * refusing paths that climb out. GetBootParam ignores its arguments and yields nothing. No state
 * is kept between calls.
 */
#include "startup/BootParams.h"

#include "platform/Log.h"
#include "platform/io/Paths.h"

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Matches whole segments split at either slash, so "a/../b" is caught while "a..b" passes.
bool HasParentSegment(std::string_view path) {
    std::size_t start = 0;
    // Runs one step past the end so that the last segment, which has no slash after it, is tested
    // too.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/' && path[i] != '\\') continue;
        if (path.substr(start, i - start) == "..") return true;
        start = i + 1;
    }
    return false;
}

// Copied piece by piece, not replaced in place: g++ 12 warns falsely (-Wrestrict) about a
// replace that shrinks the text.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    // `what` must not be empty, or the search would never advance.
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
        (out += text.substr(from, at - from)) += with;
        from = at + what.size();
    }
    out += text.substr(from);
    return out;
}
}  // namespace

std::string BootParams::FULL_DATA_PATH() { return std::string(PREPEND_FILE_PATH) + Platform::Paths::AssetsPath(); }

std::optional<std::string> BootParams::GetBootParam(std::string_view value, bool doValidate) {
    (void)value;
    (void)doValidate;
    return std::nullopt;
}

std::string BootParams::PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text, so a trailing "%4" is copied unchanged. Decoding
        // is a single pass: "%2520" gives "%20", not a space.
        if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::optional<std::string> BootParams::ValidateURL(std::string_view url) {
    // Decoded before the checks, so that "%2e%2e/x" is judged as "../x".
    const std::string decoded = PercentDecode(url);
    if (decoded.rfind("http", 0) == 0) return decoded;
    // Outside text must not lead out of the data folder.
    if (HasParentSegment(decoded)) {
        Platform::Log::Error(std::string(LOG_TAG) + "ValidateURL: refusing '" + decoded +
                             "': it leads out of the data folder");
        return std::nullopt;
    }
    return ReplaceAll(FULL_DATA_PATH(), "%20", " ") + "/" + decoded;
}

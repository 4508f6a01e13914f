/*
 * Turns names, byte counts and numbers into display text and makes textures of one colour. Both
 * number formatters take the same path: the pattern string is parsed into digit counts, with a
 * logged fallback, and the counts are then applied to the value. Character tests compare ASCII
 * ranges directly, so they do not depend on the C locale.
 */
#include "core/data/Utils.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "platform/Log.h"
#include "platform/text/Regional.h"

// The index is the number of divisions by 1024, so the order matters.
const std::array<const char*, 5> Utils::_fileSizeSuffixes = {"B", "KB", "MB", "GB", "TB"};

namespace {
bool IsSafe(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Bytes that continue the UTF-8 sequence starting at `s[i]`; 0 for a byte that starts none.
std::size_t ContinuationBytes(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: C2 to DF one more byte, E0 to EF two, F0 to F4 three. F5 and
    // above also land in the two-byte case, so the next line sets them back to 0.
    std::size_t n = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    if (b >= 0xF5) n = 0;
    // A sequence cut off by the end of the text counts as none, which also keeps the loop below
    // inside the view.
    if (i + n >= s.size()) return 0;
    for (std::size_t k = 1; k <= n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// Digit counts read from a pattern: "0.0#" gives minInteger 1, minDecimals 1 and maxDecimals 2.
struct NumberPattern {
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// The "0", "#" and "." patterns; anything else is refused.
bool ParsePattern(std::string_view fmt, NumberPattern& out) {
    bool afterPoint = false;
    bool any = false;
    for (char c : fmt) {
        // A second point fails this test and the next one, so the pattern is refused.
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (c == '0' || c == '#') {
            any = true;
            if (!afterPoint) {
                if (c == '0') ++out.minInteger;
            } else {
                ++out.maxDecimals;
                // A "0" after a "#" still forces every digit before it.
                if (c == '0') out.minDecimals = out.maxDecimals;
            }
        } else {
            return false;
        }
    }
    // A pattern without a digit placeholder, such as ".", is refused too.
    return any;
}

NumberPattern PatternOrDefault(std::string_view numberFormat, const char* caller) {
    NumberPattern pattern;
    if (!ParsePattern(numberFormat, pattern)) {
        Platform::Log::Error(fmt::format("[Utils] {}: unsupported number format '{}'; \"0.0\" is used", caller,
                                         numberFormat));
        // Overwrites all three counts, because a refused pattern may have filled some of them
        // before parsing stopped.
        pattern = {1, 1, 1};
    }
    return pattern;
}

std::string FormatNumber(double value, const NumberPattern& p) {
    // Rounding comes before trimming: 1.999 with "0.##" becomes "2.00" here, and dropping the
    // optional zeros leaves "2".
    std::string digits = fmt::format("{:.{}f}", std::fabs(value), p.maxDecimals);
    std::string intPart = digits, fracPart;
    if (auto dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        fracPart = digits.substr(dot + 1);
    }
    while (static_cast<int>(fracPart.size()) > p.minDecimals && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();
    // "#" placeholders drop a leading zero; "0" ones pad.
    std::size_t firstNonZero = intPart.find_first_not_of('0');
    // An integer part of zero becomes empty, so 0.5 with "#.#" has no digit before the separator,
    // while "0.#" pads it back to "0".
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
    while (static_cast<int>(intPart.size()) < p.minInteger) intPart.insert(intPart.begin(), '0');
    // A negative value that rounds to zero loses its sign: -0.04 with "0.0" shows as plain zero.
    bool zero = intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += intPart;
    if (!fracPart.empty()) out += Platform::RegionalFormat::Current().decimalSeparator + fracPart;
    return out;
}
}  // namespace

std::string Utils::MakeSafeIDStr(std::string_view unsafeIDStr) {
    std::string out;
    out.reserve(unsafeIDStr.size());
    for (std::size_t i = 0; i < unsafeIDStr.size(); ++i) {
        if (IsSafe(static_cast<unsigned char>(unsafeIDStr[i]))) {
            out += unsafeIDStr[i];
        } else {
            out += '_';
            // Steps over the rest of a multi-byte character, so a two-byte letter gives one "_". A
            // malformed byte adds 0 and gets a "_" of its own.
            i += ContinuationBytes(unsafeIDStr, i);
        }
    }
    return out;
}

std::string Utils::FormatLikeInspectorVariable(std::string_view fieldName) {
    std::size_t start = fieldName.find_first_not_of('_');
    if (start == std::string_view::npos) return {};
    std::string_view s = fieldName.substr(start);
    // The view is not empty here, so the first word has a character. Later words receive one as
    // soon as they are opened, which makes w[0] below valid.
    std::vector<std::string> words{std::string(1, s[0])};
    for (std::size_t i = 1; i < s.size(); ++i) {
        char prev = s[i - 1], cur = s[i], next = i + 1 < s.size() ? s[i + 1] : ' ';
        bool starts = false;
        bool blocked = prev == '_' || cur == '_' || next == '_' || (IsDigit(cur) && (IsDigit(prev) || IsUpper(prev)));
        // A capital opens a word when a lowercase letter follows or precedes it. In "UIScale" the
        // "I" stands between capitals and stays with "U", while the "S" is followed by "c" and
        // opens "Scale".
        if (!blocked && IsUpper(cur)) starts = (IsLower(next) && i + 1 < s.size()) || IsLower(prev);
        if (starts) words.emplace_back();
        words.back() += cur;
    }
    std::string out;
    for (auto& w : words) {
        w[0] = ToUpper(w[0]);
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

std::string Utils::MemSizeToString(std::int64_t bytes, std::string_view numberFormat, int minSuffixLength) {
    const NumberPattern pattern = PatternOrDefault(numberFormat, "MemSizeToString");
    // Through double first, so the most negative size has a magnitude too.
    double size = static_cast<float>(std::fabs(static_cast<double>(bytes)));
    std::size_t unit = 0;
    // 1536 divides once to 1.5 and takes "KB". The second test stops at the last suffix, so larger
    // sizes stay in "TB" with a number of 1024 or more.
    while (size >= 1024.0 && unit + 1 < _fileSizeSuffixes.size()) {
        size /= 1024.0;
        ++unit;
    }
    std::string suffix = _fileSizeSuffixes[unit];
    // With a minimum of 2, "B" becomes "B " and lines up with "KB". A minimum of zero or less adds
    // nothing.
    if (minSuffixLength >= 1 && static_cast<int>(suffix.size()) < minSuffixLength)
        suffix.append(static_cast<std::size_t>(minSuffixLength) - suffix.size(), ' ');
    // The unit was chosen from the magnitude, so the sign is put back only now.
    return FormatNumber(bytes < 0 ? -size : size, pattern) + " " + suffix;
}

std::string Utils::FormatDecimal(double value, std::string_view numberFormat) {
    return FormatNumber(value, PatternOrDefault(numberFormat, "FormatDecimal"));
}

std::unique_ptr<Platform::Texture2D> Utils::GetSolidTexture(const Platform::Color& colour, int width, int height) {
    auto texture = std::make_unique<Platform::Texture2D>(width, height);
    texture->Fill(colour);
    texture->Apply();
    return texture;
}

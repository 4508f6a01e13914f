/*
 * Holds the regional format in force and turns numbers into text and back by it, and escapes text
 * for URLs. Current() reads one process-wide slot that SetCurrent() fills, and falls back to the
 * invariant format while the slot is empty. The Numbers functions hand their work to shared
 * templates for integers and reals; only the reals look at the format. A parse writes its output
 * just on success, so a caller's value survives a false result.
 */
#include "platform/text/Regional.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <optional>

#include "platform/Reset.h"

namespace Platform {
namespace {
std::optional<RegionalFormat>& CurrentSlot() {
    static std::optional<RegionalFormat> current;
    // Registered once, on the first call; the handler empties the slot, which brings back the
    // invariant format. It must not run inside Add itself, since it re-enters this function while
    // its statics are still being set up.
    static bool reset = ResetRegistry::Add([] { CurrentSlot().reset(); });
    (void)reset;
    return current;
}

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

template <class T>
bool ParseInteger(std::string_view text, T& out) {
    std::string_view s = Trim(text);
    // from_chars takes a leading minus but no plus, so the plus is dropped here. Without the
    // second check "+-5" would then read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    // The whole text must be used up: "12a" stops at the "a" and fails. A value too large for T
    // fails through ec, and so does a minus sign for the unsigned type.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

template <class T>
bool ParseReal(std::string_view text, T& out, const RegionalFormat& fmt) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    if (EqualsNoCase(s, "Infinity") || EqualsNoCase(s, "inf") || s == "\xE2\x88\x9E") {
        out = negative ? -INFINITY : INFINITY;
        return true;
    }
    // A sign before NaN is accepted and has no effect.
    if (EqualsNoCase(s, "NaN")) {
        out = static_cast<T>(NAN);
        return true;
    }
    // Only digits, one regional decimal point and an exponent: from_chars alone would also take
    // "inf"/"nan" spellings and hex-free forms we do not want, and never knows the region.
    std::string plain;
    plain.reserve(s.size());
    bool sawDigit = false, sawPoint = false, sawExp = false;
    // An empty separator would match at any character without using it up, so "." takes its place.
    const std::string& dec = fmt.decimalSeparator.empty() ? std::string(".") : fmt.decimalSeparator;
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            sawDigit = true;
            plain += c;
            ++i;
        } else if (!sawPoint && !sawExp && s.compare(i, dec.size(), dec) == 0) {
            // The separator may be several bytes long. With "," as separator, "3,14" is copied as
            // "3.14", the form from_chars reads.
            sawPoint = true;
            plain += '.';
            i += dec.size();
        } else if ((c == 'e' || c == 'E') && sawDigit && !sawExp) {
            sawExp = true;
            plain += 'e';
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
            // An exponent needs at least one digit, so "1e" and "1e+" are refused.
            if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        } else {
            return false;
        }
    }
    if (!sawDigit) return false;
    T v{};
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != plain.data() + plain.size()) return false;
    out = negative ? -v : v;
    return true;
}

template <class T>
std::string RealText(T v, const RegionalFormat& fmt) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    std::string s = fmt::format("{}", v);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 'e') s[i] = 'E';
        if (s[i] == '.' && fmt.decimalSeparator != ".") {
            s.replace(i, 1, fmt.decimalSeparator);
            // Steps over the inserted separator so its own characters are not scanned again. For
            // an empty one the unsigned wrap and the loop's ++i leave i on the character that
            // moved up.
            i += fmt.decimalSeparator.size() - 1;
        }
    }
    return s;
}
}  // namespace

const RegionalFormat& RegionalFormat::Invariant() {
    static const RegionalFormat invariant;
    return invariant;
}

// The reference points into the slot, so do not keep it across SetCurrent() or a reset.
const RegionalFormat& RegionalFormat::Current() {
    auto& slot = CurrentSlot();
    return slot ? *slot : Invariant();
}

void RegionalFormat::SetCurrent(RegionalFormat format) { CurrentSlot() = std::move(format); }

namespace Numbers {
std::string ToText(std::int32_t v) { return fmt::format("{}", v); }
std::string ToText(std::int64_t v) { return fmt::format("{}", v); }
std::string ToText(std::uint64_t v) { return fmt::format("{}", v); }
std::string ToText(float v, const RegionalFormat& fmt) { return RealText(v, fmt); }
std::string ToText(double v, const RegionalFormat& fmt) { return RealText(v, fmt); }

bool TryParse(std::string_view text, std::int32_t& out) { return ParseInteger(text, out); }
bool TryParse(std::string_view text, std::int64_t& out) { return ParseInteger(text, out); }
bool TryParse(std::string_view text, std::uint64_t& out) { return ParseInteger(text, out); }
bool TryParse(std::string_view text, float& out, const RegionalFormat& fmt) { return ParseReal(text, out, fmt); }
bool TryParse(std::string_view text, double& out, const RegionalFormat& fmt) { return ParseReal(text, out, fmt); }
}  // namespace Numbers

std::string UrlEscape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned bytes keep c >> 4 within 0..15. The two bytes C3 A9 come out as "%C3%A9".
    for (unsigned char c : text) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string UrlUnescape(std::string_view text) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A".
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace Platform

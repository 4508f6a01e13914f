#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Platform::Utf16 {

// Calls `onUnit` with each 16-bit code unit of a UTF-8 text, and `onCodePoint(bytes, units)`
// (when given) after each code point with its UTF-8 byte count and 16-bit unit count. Invalid
// UTF-8 reads as U+FFFD, so every input has a 16-bit form.
template <class FUnit, class FCodePoint>
void Decode(std::string_view s, FUnit&& onUnit, FCodePoint&& onCodePoint) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b < 0xF5) {
            const std::size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t v = b & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
            std::size_t k = 1;
            for (; k < need && i + k < s.size(); ++k) {
                const auto c = static_cast<unsigned char>(s[i + k]);
                if ((c & 0xC0) != 0x80) break;
                v = (v << 6) | (c & 0x3F);
            }
            if (k == need) {
                const bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
                const bool surrogate = v >= 0xD800 && v <= 0xDFFF;
                if (!overlong && !surrogate && v <= 0x10FFFF) cp = v;
                len = need;
            } else {
                len = k;
            }
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            onUnit(static_cast<char16_t>(0xD800 + (cp >> 10)));
            onUnit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            onCodePoint(len, std::size_t{2});
        } else {
            onUnit(static_cast<char16_t>(cp));
            onCodePoint(len, std::size_t{1});
        }
    }
}
template <class FUnit>
void Decode(std::string_view s, FUnit&& onUnit) {
    Decode(s, onUnit, [](std::size_t, std::size_t) {});
}

std::u16string FromUtf8(std::string_view utf8);
// The number of 16-bit units of a UTF-8 text.
std::size_t Length(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace Platform::Utf16

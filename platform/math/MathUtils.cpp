/*
 * Turns floats into text that does not depend on the locale; Tuple joins values that Fixed has
 * rendered one by one.
 */
#include "platform/math/MathUtils.h"

#include <charconv>
#include <system_error>

namespace Platform::MathText {

std::string Fixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    // The largest float has 39 digits before the point, which leaves room for a sign, the point
    // and 87 decimals.
    char buf[128];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return "NaN";
    std::string text(buf, res.ptr);
    // At two decimals -0.001 is written "-0.00"; text holding only '-', '0' and '.' loses its
    // sign.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string Tuple(std::initializer_list<float> values, int decimals) {
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "(" + a temporary text.
    std::string text = "(";
    for (float v : values) {
        if (text.size() > 1) text += ", ";
        text += Fixed(v, decimals);
    }
    text += ')';
    return text;
}

}  // namespace Platform::MathText

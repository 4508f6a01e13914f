/*
 * Formats a rectangle with two decimals per field, and streaming reuses that same text, so both
 * forms agree.
 */
#include "platform/math/Rect.h"

#include <ostream>

namespace Platform {

std::string Rect::ToString() const {
    return "(x:" + MathText::Fixed(x, 2) + ", y:" + MathText::Fixed(y, 2) + ", width:" + MathText::Fixed(width, 2) +
           ", height:" + MathText::Fixed(height, 2) + ")";
}

std::ostream& operator<<(std::ostream& os, const Rect& r) { return os << r.ToString(); }

}  // namespace Platform

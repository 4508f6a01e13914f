/*
 * Formats the four components through one shared tuple helper, with two decimals by default and
 * five when streamed.
 */
#include "platform/math/Vector4.h"

#include <ostream>

namespace Platform {

std::string Vector4::ToString() const { return ToString(2); }

std::string Vector4::ToString(int decimals) const {
    return MathText::Tuple({x, y, z, w}, decimals);
}

std::ostream& operator<<(std::ostream& os, const Vector4& v) { return os << v.ToString(5); }

}  // namespace Platform

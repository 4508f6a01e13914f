/*
 * Writes a plane as text, with the distance at two decimals in ToString and five in the stream
 * form.
 */
#include "platform/math/Plane.h"

#include <ostream>

namespace Platform {

std::string Plane::ToString() const {
    return "(normal:" + normal.ToString() + ", distance:" + MathText::Fixed(distance, 2) + ")";
}

std::ostream& operator<<(std::ostream& os, const Plane& p) {
    return os << "(normal:" << p.normal << ", distance:" << MathText::Fixed(p.distance, 5) << ")";
}

}  // namespace Platform

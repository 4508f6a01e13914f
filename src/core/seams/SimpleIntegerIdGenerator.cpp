/*
 * Hands out consecutive integers; after Reset, earlier ids are repeated.
 */
#include "core/seams/SimpleIntegerIdGenerator.h"

namespace VeltoEngine {

int SimpleIntegerIdGenerator::_pNew() { return _next++; }

void SimpleIntegerIdGenerator::Reset() { _next = 0; }

}  // namespace VeltoEngine

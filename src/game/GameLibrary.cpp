/*
 * Supplies the log name as a string literal, valid throughout the run.
 */
#include "game/GameLibrary.h"

namespace Carriages {
const char* GameName() { return "Carriages"; }
}  // namespace Carriages

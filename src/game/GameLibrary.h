#pragma once

// The game's own code stands on the library, start-up and persistence, and the user interface;
// its families live in world/, train/, characters/, ftue/ and screens/.
namespace Carriages {
// The name the game's log lines go under.
const char* GameName();
}  // namespace Carriages

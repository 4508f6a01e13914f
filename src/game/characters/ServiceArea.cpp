#include "game/characters/ServiceArea.h"

#include "platform/Reset.h"

int ServiceArea::ITEMS_BEING_GIVEN_COUNT = 0;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { ServiceArea::ITEMS_BEING_GIVEN_COUNT = 0; });
}

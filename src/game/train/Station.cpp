#include "game/train/Station.h"

#include "platform/Reset.h"

int Station::passengersBoarding = 0;

namespace {
[[maybe_unused]] const bool kReset = Platform::ResetRegistry::Add([] { Station::passengersBoarding = 0; });
}

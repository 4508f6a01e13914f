#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/reflection/Registry.h"

// One carriage of the train; the saved record lists the carriages bought by their type.
class Carriage : public Platform::Component {
    PLATFORM_REFLECT(Carriage, Platform::Component, );

    enum class ECarriageType : std::int32_t { STANDARD = 0, LIVESTOCK = 1, FIRSTCLASS = 2 };
};

#pragma once
#include "platform/reflection/Registry.h"
#include "platform/ui/RichText.h"

namespace Platform {

// Rich text standing in the world at its object, facing along the object's forward axis; it
// needs no canvas.
class WorldText : public RichText {
    PLATFORM_REFLECT(WorldText, RichText, );
};

}  // namespace Platform

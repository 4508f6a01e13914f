/*
 * Holds one shared set of streaming values, registering its reset on the first call to Values().
 */
#include "platform/graphics/TextureStreaming.h"

#include "platform/Reset.h"

namespace Platform {

TextureStreamingValues& TextureStreaming::Values() {
    static TextureStreamingValues values;
    static const bool registered = ResetRegistry::Add([] { values = TextureStreamingValues{}; });
    (void)registered;
    return values;
}

}  // namespace Platform

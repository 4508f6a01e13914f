// UI types that are registered outside their class bodies.
#include "platform/reflection/Registry.h"
#include "platform/ui/Canvas.h"

namespace Platform {

PLATFORM_REGISTER_ENUM(Canvas::RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace);

}  // namespace Platform

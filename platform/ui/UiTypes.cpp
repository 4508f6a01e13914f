// UI types that are registered outside their class bodies.
#include "platform/reflection/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectOffset.h"
#include "platform/ui/WorldText.h"  // registers the world label

namespace Platform {

PLATFORM_REGISTER_ENUM(Canvas::RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace);
PLATFORM_REGISTER(RectOffset, void, f.Field("left", &Self::left); f.Field("right", &Self::right);
                  f.Field("top", &Self::top); f.Field("bottom", &Self::bottom));

}  // namespace Platform

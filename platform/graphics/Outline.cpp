/*
 * Registers both outline modes with reflection under their enumerator names.
 */
#include "platform/graphics/Outline.h"

PLATFORM_REGISTER_ENUM(Platform::Outline::Mode, OutlineAll, OutlineVisible);

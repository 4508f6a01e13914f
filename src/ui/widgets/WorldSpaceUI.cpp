/*
 * Sets the camera once, on creation; an unset canvas is skipped and a later main camera is not
 * picked up.
 */
#include "ui/widgets/WorldSpaceUI.h"

#include "platform/graphics/Camera.h"
#include "platform/reflection/Registry.h"

PLATFORM_REGISTER(WorldSpaceUI, Platform::Component, f.Field("_canvas", &Self::_canvas));

void WorldSpaceUI::OnCreate() {
    Component::OnCreate();
    if (Platform::Canvas* canvas = _canvas.Get()) canvas->SetWorldCamera(Platform::Camera::Main());
}

#pragma once
#include <string>

#include "core/debugmenu/VeltoDebugMenu.h"

// The debug page that lists the build information.
class VeltoDebugMenu_BuildInfo : public VeltoDebugMenu {
public:
    explicit VeltoDebugMenu_BuildInfo(std::string menuName);

    static std::string GetDebugText();
};

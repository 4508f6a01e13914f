#pragma once
#include <memory>
#include <string>

#include "core/debugmenu/VeltoDebugMenu_TwoInfoColumns.h"
#include "device/DeviceAnalyser.h"

// The debug page that lists the device's and the graphics system's capabilities, with the
// sub-pages "QUALITY" (read and switch the quality level) and "DEVICE ANALYSER" (the scores).
class VeltoDebugMenu_SystemInfo : public VeltoDebugMenu_TwoInfoColumns {
public:
    explicit VeltoDebugMenu_SystemInfo(std::string menuName);

    static std::string GetLeftDebugText();
    static std::string GetRightDebugText();
    static std::string GetQualityOutput();
    // Scored on the first call; later calls show the same scores.
    std::string GetDeviceAnalyserOutput();

    // None until first needed.
    std::unique_ptr<DeviceAnalyser> analyser;
};

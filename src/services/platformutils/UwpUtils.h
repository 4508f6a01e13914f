#pragma once

// Device-family questions of the Windows universal platform, which this program never runs on.
class UwpUtils {
public:
    static bool _pIsDeviceMobile() { return false; }
    static bool _pIsDeviceDesktop() { return false; }
};

#pragma once

namespace VeltoEngine {

// The platforms a build can target.
enum class ETargetPlatform {
    NULL_ = 0,
    STANDALONE = 1,
    ANDROID = 2,
    IOS = 3,
    WEBPLAYER = 4,
    WEBGL = 5,
    WSA = 6,
    TVOS = 7,
    SWITCH = 8,
};

}  // namespace VeltoEngine

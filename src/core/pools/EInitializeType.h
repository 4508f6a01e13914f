#pragma once

namespace VeltoEngine {

// When a component initialises itself.
enum class EInitializeType {
    AWAKE = 0,        // on creation
    START = 1,        // on its first frame
    MANUAL = 2,       // only when its owner calls it
    INIT_FACADE = 3,  // as a start-up target
};

inline const char* ToString(EInitializeType type) {
    switch (type) {
        case EInitializeType::AWAKE: return "AWAKE";
        case EInitializeType::START: return "START";
        case EInitializeType::MANUAL: return "MANUAL";
        case EInitializeType::INIT_FACADE: return "INIT_FACADE";
    }
    return "UNKNOWN";
}

}  // namespace VeltoEngine

#pragma once
#include "platform/Component.h"

namespace VeltoEngine {

// Hosts a profiler on its own object; the profiler is enabled while that object is active.
class DebugProfilerBase : public Platform::Component {
public:
    bool _pIsEnabled() const;
    void _pIsEnabled(bool value);
};

}  // namespace VeltoEngine

#pragma once
#include "diagnostics/DebugProfilerBase.h"

namespace VeltoEngine {

// The one global profiler.
class MainProfiler : public DebugProfilerBase {
public:
    // Made on first use on an inactive object kept across scene changes, so it starts disabled.
    static MainProfiler* _pInstance();
};

}  // namespace VeltoEngine

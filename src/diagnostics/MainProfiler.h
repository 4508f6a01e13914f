#pragma once
#include "diagnostics/DebugProfilerBase.h"

namespace VeltoEngine {

// The one global profiler.
class MainProfiler : public DebugProfilerBase {
    PLATFORM_REFLECT(MainProfiler, DebugProfilerBase, );

public:
    // Made on first use on an inactive object, so it starts disabled; kept across scene changes.
    static MainProfiler* _pInstance();
};

}  // namespace VeltoEngine

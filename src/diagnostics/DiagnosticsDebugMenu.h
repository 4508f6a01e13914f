#pragma once
#include <memory>

class VeltoDebugMenu;

namespace VeltoEngine {

// The debug menu's parts that live with the diagnostics: the "ASSET REPORT" root page and the
// main page's profiler switch. The program calls Install at start-up.
class DiagnosticsDebugMenu {
public:
    static void Install();
    static std::shared_ptr<VeltoDebugMenu> MakeAssetReportPage();
    // "PROFILER [X]" while the global profiler is enabled, "PROFILER [ ]" while not.
    static void AddProfilerButton(VeltoDebugMenu& mainMenu);
};

}  // namespace VeltoEngine

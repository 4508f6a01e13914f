/*
 * Supplies the debug menu with an asset report page and a profiler switch. Install only registers
 * two functions with the menu manager; the page and the button are built when those are called.
 * Button actions show their results through the page's info text, while snapshots live in
 * AssetLogger by slot, so they do not depend on the page that saved them.
 */
#include "diagnostics/DiagnosticsDebugMenu.h"

#include <string>

#include "core/data/FileHelper.h"
#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "diagnostics/AssetLogger.h"
#include "diagnostics/MainProfiler.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/assets/Resources.h"
#include "platform/io/Paths.h"
#include "platform/text/DateTime.h"
#include "platform/text/Regional.h"

namespace VeltoEngine {
namespace {

constexpr int kSnapshotSlots = 3;

// The name carries the time down to the second, so two saves within one second share a file name.
// Dots stand between hours, minutes and seconds because Windows does not allow colons in file
// names. The invariant format keeps the name independent of regional settings.
void SaveReport(VeltoDebugMenu& page) {
    const std::string fileName =
        "asset_report_" + Platform::DateTime::Now().ToString("dd-MM-yy_HH.mm.ss", Platform::RegionalFormat::Invariant()) +
        ".txt";
    const std::string path = FileHelper::CombinePaths({Platform::Paths::PersistentDataPath(), fileName});
    // A failed write must not read as saved.
    if (FileHelper::WriteTextFile(path, AssetLogger::CreateSnapshot()->ToString(false))) {
        page._pInfoText("File saved to \"" + path + "\"");
    } else {
        page._pInfoText("Failed to save file to \"" + path + "\"");
    }
}

void UnloadUnused(VeltoDebugMenu& page) {
    // Counted on both sides of the call: 1200 before and 1150 after shows 50. The figure is a net
    // difference, so objects created in between lower it.
    const int before = Platform::LoadedAssets::AllObjectCount();
    Platform::Resources::UnloadUnusedAssets();
    const int after = Platform::LoadedAssets::AllObjectCount();
    page._pInfoText("Assets unloaded: " + std::to_string(before - after));
}

}  // namespace

void DiagnosticsDebugMenu::Install() {
    VeltoDebugMenuManager::SetBuiltInPage(VeltoDebugMenuManager::BuiltInPage::AssetReport, &MakeAssetReportPage);
    VeltoDebugMenuManager::SetMainMenuButtonsHook(&AddProfilerButton);
}

std::shared_ptr<VeltoDebugMenu> DiagnosticsDebugMenu::MakeAssetReportPage() {
    auto page = std::make_shared<VeltoDebugMenu>("ASSET REPORT", false);
    // The page holds its buttons, so a strong pointer inside a button's action would keep the page
    // alive in a cycle.
    const VeltoDebugMenu::WeakRef self = page->_pWeak();
    // Wraps an action so that it receives the page when pressed, and does nothing if the page is
    // gone by then.
    auto add = [&](std::string text, auto action) {
        page->AddButton(std::make_shared<VeltoDebugMenuButton>(*page, std::move(text), [self, action] {
            if (VeltoDebugMenu* p = self.Get()) action(*p);
        }));
    };
    add("Show asset report", [](VeltoDebugMenu& p) { p._pInfoText(AssetLogger::CreateSnapshot()->ToString(false)); });
    add("Save asset report to file", &SaveReport);
    add("Unload unused assets", &UnloadUnused);
    // Slots are 0 to 2 in AssetLogger but are shown as 1 to 3.
    for (int slot = 0; slot < kSnapshotSlots; ++slot) {
        const std::string number = std::to_string(slot + 1);
        // The caption is a function, not fixed text, so it can pick up the time of a snapshot
        // saved after the page was built. An empty slot shows the first line alone.
        page->AddButton(std::make_shared<VeltoDebugMenuButton>(
            *page,
            std::function<std::string()>([slot, number] {
                std::string text = "Save snapshot " + number;
                // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) about "\n" + a temporary.
                if (auto saved = AssetLogger::GetSavedSnapshot(slot)) (text += '\n') += saved->_timeStamp.ToString();
                return text;
            }),
            [slot] { AssetLogger::SaveSnapshot(slot); }));
        add("Diff with snapshot " + number, [slot](VeltoDebugMenu& p) {
            auto diff = AssetLogger::GetDiffWithSavedSnapshot(slot);
            // Without a diff the info text is set to an empty string, which replaces the previous
            // result.
            p._pInfoText(diff ? diff->ToString(true) : std::string());
        });
    }
    return page;
}

// Caption and action read the same enabled state, so a change made elsewhere is respected: a press
// inverts the state found at that moment. The instance is fetched on use and not captured.
void DiagnosticsDebugMenu::AddProfilerButton(VeltoDebugMenu& mainMenu) {
    mainMenu.AddButton(std::make_shared<VeltoDebugMenuButton>(
        mainMenu,
        std::function<std::string()>(
            [] { return MainProfiler::_pInstance()->_pIsEnabled() ? "PROFILER [X]" : "PROFILER [ ]"; }),
        [] {
            MainProfiler* profiler = MainProfiler::_pInstance();
            profiler->_pIsEnabled(!profiler->_pIsEnabled());
        }));
}

}  // namespace VeltoEngine

// The built-in root pages that the core library makes itself.
#include <string>

#include "core/debugmenu/VeltoDebugMenuButton.h"
#include "core/debugmenu/VeltoDebugMenuManager.h"
#include "core/debugmenu/VeltoDebugMenu_SceneHierarchy.h"
#include "platform/assets/SceneManager.h"

namespace {

// "Scenes/Game.scene.json" -> "Game".
std::string SceneFileName(const std::string& path) {
    // Without a separator find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    const std::string ext = Platform::SceneManager::kSceneExtension;
    // The full scene extension is tried first, because cutting "Game.scene.json" at its last dot
    // would leave "Game.scene". Other names lose what follows the last dot, but a name whose only
    // dot comes first stays whole.
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
        name.resize(name.size() - ext.size());
    } else if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name;
}

VeltoDebugMenuManager::MenuPtr MakeSceneLoaderPage() {
    auto page = std::make_shared<VeltoDebugMenu>("SCENE LOADER", false);
    const std::vector<std::string> scenes = Platform::SceneManager::BuildSceneNames();
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        // Captured by value, since the press comes long after the loop has ended.
        const int buildIndex = static_cast<int>(i);
        page->AddButton(std::make_shared<VeltoDebugMenuButton>(
            *page, SceneFileName(Platform::SceneManager::BuildScenePath(scenes[i])),
            [buildIndex] { Platform::SceneManager::LoadScene(buildIndex, Platform::LoadSceneMode::Single); }));
    }
    return page;
}

}  // namespace

void VeltoDebugMenuManager::InstallCorePages() {
    // Only factories are stored here. The pages are made when a manager initialises, so a slot
    // filled after that waits for the next manager.
    SetBuiltInPage(BuiltInPage::SceneHierarchy,
                   [] { return std::make_shared<VeltoDebugMenu_SceneHierarchy>("SCENE HIERARCHY"); });
    SetBuiltInPage(BuiltInPage::SceneLoader, &MakeSceneLoaderPage);
}

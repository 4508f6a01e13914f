// Scene, template, data-asset and bundle files. The first byte picks the kind; a scene is
// loaded from a file and run for a frame, so its components' first hooks run too.
#include "FuzzSupport.h"

#include <string>

#include "platform/Runtime.h"
#include "platform/assets/SceneManager.h"
#include "platform/assets/detail/Documents.h"
#include "platform/io/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Fuzz::EnsureRuntime();
    const std::string_view text = Fuzz::Text(data + 1, size - 1);
    namespace Docs = Platform::AssetDocs;
    bool accepted = false;
    switch (data[0] % 4) {
        case 0: {
            static const std::string path = Platform::Files::Combine(Fuzz::AssetsDir(), "Fuzz.scene.json");
            if (!Platform::Files::WriteAllText(path, text)) return 0;
            accepted = Platform::SceneManager::LoadSceneFromFile(path, Platform::LoadSceneMode::Single) != nullptr;
            if (accepted) Platform::Runtime::Get().Step(1.0 / 60.0);
            break;
        }
        case 1: {
            std::string error;
            accepted = Docs::Read(text, "fuzz.template.json", Docs::Kind::Template, {}, error, "Fuzz") != nullptr;
            break;
        }
        case 2: {
            std::string error;
            accepted = Docs::Read(text, "fuzz.asset.json", Docs::Kind::Asset, {}, error) != nullptr;
            break;
        }
        default: {
            std::string error;
            auto doc = Docs::Read(text, "fuzz.bundle.json", Docs::Kind::Bundle, {}, error);
            accepted = doc != nullptr;
            // Each scene of a bundle is read again as a scene of its own when it loads.
            if (doc)
                for (const auto& [name, sceneText] : doc->bundleScenes)
                    Docs::Read(sceneText, name, Docs::Kind::Scene, {}, error);
        }
    }
    // Bytes after a NUL are input too: such a file is never valid.
    if (accepted && text.find('\0') != std::string_view::npos) __builtin_trap();
    return 0;
}

#pragma once
#include <string>
#include <string_view>

namespace Platform {

// The program's well-known folders. Everything is a UTF-8 path text.
class Paths {
public:
    // Where saved data lives: `$XDG_DATA_HOME/carriages`, else `~/.local/share/carriages`,
    // unless set (the program sets it from `--data-dir`, the test main to a fresh folder).
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string dir);
    // What the persistent-data folder is when nothing sets it, from the environment now.
    static std::string DefaultPersistentDataPath();
    // Bumped on every change of the persistent-data folder, so holders of files in it can notice.
    static unsigned PersistentDataGeneration();

    // The data folder (the packaged assets).
    static std::string AssetsPath();
    static void SetAssetsPath(std::string dir);
    // AssetsPath()/"StreamingAssets".
    static std::string StreamingAssetsPath();

    // A new, empty, uniquely named folder under the system's temporary folder; empty on failure.
    static std::string MakeTempDirectory(std::string_view prefix);
};

}  // namespace Platform

#pragma once
#include <string>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace Testing {

// A fresh assets folder for one test, made the current one; removed afterwards.
class TempAssets {
public:
    TempAssets() : dir_(Platform::Paths::MakeTempDirectory("data-layer-")) { Platform::Paths::SetAssetsPath(dir_); }
    ~TempAssets() {
        if (!dir_.empty()) Platform::Files::DeleteDirectory(dir_, true);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::string& Dir() const { return dir_; }
    std::string PathOf(const std::string& relative) const { return Platform::Files::Combine(dir_, relative); }
    // Writes a file below the folder, making its folders; returns its path.
    std::string Write(const std::string& relative, const std::string& text) const {
        const std::string path = PathOf(relative);
        Platform::Files::CreateDirectory(Platform::Files::ParentDirectory(path));
        Platform::Files::WriteAllText(path, text);
        return path;
    }

private:
    std::string dir_;
};

}  // namespace Testing

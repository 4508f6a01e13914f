#pragma once
#include <optional>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace DeviceTests {

// A fresh assets folder made current for one test, with or without a "BuildInfo" resource
// written byte for byte.
class BuildInfoAssets {
public:
    explicit BuildInfoAssets(const std::optional<std::string>& buildInfo)
        : dir_(Platform::Paths::MakeTempDirectory("device-assets-")) {
        Platform::Paths::SetAssetsPath(dir_);
        Platform::Files::CreateDirectory(Platform::Resources::Folder());
        if (buildInfo)
            Platform::Files::WriteAllText(Platform::Files::Combine(Platform::Resources::Folder(), "BuildInfo.txt"),
                                          *buildInfo);
    }
    ~BuildInfoAssets() {
        if (!dir_.empty()) Platform::Files::DeleteDirectory(dir_, true);
    }
    BuildInfoAssets(const BuildInfoAssets&) = delete;
    BuildInfoAssets& operator=(const BuildInfoAssets&) = delete;

private:
    std::string dir_;
};

}  // namespace DeviceTests

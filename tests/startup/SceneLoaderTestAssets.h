#pragma once
// A small build for scene-loading tests: scenes Front, A, B, C and Empty, each but Empty
// holding one object named after the scene.
#include <string>

#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace SceneLoaderTesting {

inline std::string SceneText(const std::string& name, bool withObject = true) {
    return R"({"format":"scene","version":1,"name":")" + name + R"(","objects":[)" +
           (withObject ? R"({"name":")" + name + R"(-root"})" : std::string()) + "]}";
}

class TestAssets {
public:
    TestAssets() : dir_(Platform::Paths::MakeTempDirectory("scene-loader-")) {
        Platform::Files::CreateDirectory(dir_ + "/Scenes");
        Platform::Files::WriteAllText(dir_ + "/SceneList.json", R"({"scenes":["Front","A","B","C","Empty"]})");
        for (const char* n : {"Front", "A", "B", "C"})
            Platform::Files::WriteAllText(dir_ + "/Scenes/" + n + ".scene.json", SceneText(n));
        Platform::Files::WriteAllText(dir_ + "/Scenes/Empty.scene.json", SceneText("Empty", false));
        Platform::Paths::SetAssetsPath(dir_);
    }
    ~TestAssets() { Platform::Files::DeleteDirectory(dir_, true); }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace SceneLoaderTesting

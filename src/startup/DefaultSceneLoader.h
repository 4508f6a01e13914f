#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "startup/SceneLoader.h"

// The entry point for scene changes: checks names against the build's scene list and drives
// one shared loader, kept across scene changes, on the object "DefaultSceneLoader".
class DefaultSceneLoader {
public:
    using OnComplete = std::function<void()>;

    static constexpr const char* LOG_TAG = "[DefaultSceneLoader]";

    // False (logged, `onComplete` not run) for an empty name or one not in the build; else the
    // loader's answer: false also when the scene is already loaded, and then `onComplete` runs.
    // `isWaitForSceneInit` waits for the new scene's start-up jobs before completing;
    // `isIgnoreScreenFlowInit` keeps the screen-flow start-up steps switched off meanwhile.
    static bool LoadLevel(const std::string& sceneName, bool isAsync = true, bool isAdditive = false,
                          bool isReload = false, OnComplete onComplete = nullptr, bool isWaitForSceneInit = false,
                          bool isIgnoreScreenFlowInit = false);
    static bool ClearScene(bool isAsync, OnComplete onComplete);
    static bool ReloadLevel(OnComplete onComplete, bool isWaitForSceneInit = false, bool isIgnoreScreenFlowInit = false);
    static bool IsInBuildSettings(const std::string& sceneName);
    static void CheckCreateInstance();

    static SceneLoader* _pInstance();
    static const std::vector<std::string>& _scenesInBuildSettings();
};

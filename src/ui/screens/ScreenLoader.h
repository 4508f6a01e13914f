#pragma once
#include <vector>

#include "platform/reflection/Registry.h"
#include "startup/InitialisationObject.h"
#include "ui/screens/ScreenLoaderInfo.h"

// A start-up job that instantiates its screen templates through the screen facade, one per
// frame, as one registration batch, then shows the first entry marked for it on the main flow.
// A list of n entries takes n + 1 frames.
class ScreenLoader : public InitialisationObject {
    PLATFORM_REFLECT(ScreenLoader, InitialisationObject,
        f.Field("initialiseGameSceneAfterScreenLoad", &Self::initialiseGameSceneAfterScreenLoad);
        f.Field("dontDestroyOnLoad", &Self::dontDestroyOnLoad);
        f.Field("emulateLowMemInEditor", &Self::emulateLowMemInEditor);
        f.Field("screensToLoad", &Self::screensToLoad);
        f.Field("showScreens", &Self::showScreens));

public:
    static constexpr const char* LOG_TAG = "[ScreenLoader] ";

    // Set in the editor.
    bool initialiseGameSceneAfterScreenLoad = true;
    bool dontDestroyOnLoad = true;
    bool emulateLowMemInEditor = false;
    std::vector<ScreenLoaderInfo> screensToLoad;
    bool showScreens = false;

    int _pCurrentScreenLoad() const { return _currentScreenLoad; }
    int _pNumScreensToLoad() const { return _numScreensToLoad; }
    bool _pIsLoading() const { return _isLoading; }

    void LoadScreens();

protected:
    void OnCreate() override;
    void OnFrame() override;
    void startInitialising() override;

private:
    void FinishLoading();

    int _currentScreenLoad = 0;
    int _numScreensToLoad = 0;
    bool _isLoading = false;
};

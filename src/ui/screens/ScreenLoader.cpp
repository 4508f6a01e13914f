/*
 * Loads a list of screen templates over several frames as a start-up job. startInitialising only
 * arms the counters; OnFrame then does the work, opening a registration batch, loading by index,
 * and closing the batch before it shows a screen and reports the job finished.
 */
#include "ui/screens/ScreenLoader.h"

#include <string>

#include "core/seams/Facades.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "ui/screens/ScreenFacade.h"

void ScreenLoader::OnCreate() {
    if (dontDestroyOnLoad) Platform::Runtime::Get().KeepAcrossScenes(GetSceneObject());
    InitialisationObject::OnCreate();
}

void ScreenLoader::startInitialising() {
    _currentState = InitialisationState::INITIALISING;
    LoadScreens();
}

void ScreenLoader::LoadScreens() {
    _currentScreenLoad = 0;
    _isLoading = true;
    // The count is fixed here, so OnFrame checks the index against the list's real size too, in
    // case the list has shrunk.
    _numScreensToLoad = static_cast<int>(screensToLoad.size());
}

void ScreenLoader::OnFrame() {
    InitialisationObject::OnFrame();
    if (!_isLoading) return;
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    if (!facade) {
        // Without a facade nothing can load; finishing keeps start-up from waiting for good.
        Platform::Log::Error(std::string(LOG_TAG) + "Screen Facade not found!", this);
        _isLoading = false;
        _currentState = InitialisationState::FINISHED;
        return;
    }
    // With two entries, the first frame opens the batch and loads entry 0, the second loads entry
    // 1, and the third closes the batch. An empty list opens and closes it in one frame.
    if (_currentScreenLoad == 0) facade->BeginScreenRegistrationJob();
    if (_currentScreenLoad < _numScreensToLoad) {
        if (_currentScreenLoad < static_cast<int>(screensToLoad.size())) {
            ScreenBase* prefab = screensToLoad[static_cast<std::size_t>(_currentScreenLoad)].screenBase.Get();
            if (prefab) facade->LoadScreenPrefab(prefab);
        }
        ++_currentScreenLoad;
        return;
    }
    facade->EndScreenRegistrationJob();
    for (const ScreenLoaderInfo& info : screensToLoad) {
        if (!info.immediatelyShowOnLoad || !info.screenBase) continue;
        // The entry holds the template, so the registered screen is looked up by the template's
        // name.
        if (ScreenBase* screen = facade->FindScreen(info.screenBase->Name())) {
            facade->ShowScreen(screen, false, true);
            break;
        }
    }
    FinishLoading();
}

void ScreenLoader::FinishLoading() {
    _isLoading = false;
    _currentState = InitialisationState::FINISHED;
}

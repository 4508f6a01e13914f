#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/pools/ObjectPool.h"
#include "core/seams/JobCounter.h"
#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Canvas.h"
#include "ui/screens/ScreenBase.h"
#include "ui/screens/ScreenFlow.h"

// The application's one screen manager, placed in the first scene with the UI canvases and kept
// for the whole run. It registers every screen, instantiates screen templates, orders the screens
// by depth, and owns a fixed pool of flows: the first is the main flow, the others carry popup
// overlays. The current screen is the topmost showing screen that is not a layer.
class ScreenFacade : public Platform::Component {
    PLATFORM_REFLECT(ScreenFacade, Platform::Component,
        f.Field("_qguiMainCanvas", &Self::_qguiMainCanvas);
        f.Field("_qguiUICamera", &Self::_qguiUICamera);
        f.Field("_secondaryCanvas", &Self::_secondaryCanvas);
        f.Field("_screenFlowCountMax", &Self::_screenFlowCountMax));

public:
    using Callback = Platform::Callback<void()>;
    using FlowComparison = std::function<bool(const ScreenFlow*, const ScreenFlow*)>;

    static constexpr bool DO_DEBUG = true;

    static Platform::Event<ScreenBase*>& _pOnRegisterScreen();
    static Platform::Event<>& _pOnCurrentScreenChanged();
    static Platform::Event<>& _pOnCurrentLocationChanged();
    // Flows showing a screen first, by that screen's depth; flows showing nothing after them.
    static const FlowComparison& _sCompareScreenFlowDepth();

    // Set in the editor.
    Platform::Ref<Platform::Canvas> _qguiMainCanvas;
    Platform::Ref<Platform::Camera> _qguiUICamera;
    Platform::Ref<Platform::Canvas> _secondaryCanvas;
    int _screenFlowCountMax = 4;

    Platform::Camera* _pMainUICamera() const { return _qguiUICamera.Get(); }
    Platform::Canvas* _pMainCanvas() const { return _qguiMainCanvas.Get(); }
    Platform::Canvas* _pSecondaryCanvas() const { return _secondaryCanvas.Get(); }
    ScreenFlow* _pMainScreenFlow() const { return _mainScreenFlow; }
    const std::vector<ScreenFlow*>& _pActiveScreenFlows() const { return _activeScreenFlows; }
    const std::vector<Platform::Ref<ScreenBase>>& _pScreens() const { return _screens; }
    ScreenBase* _pCurrentScreen() const { return _currentScreen.Get(); }
    const std::string& _pCurrentLocation() const { return _currentLocation; }
    const std::string& _pPreviousLocation() const { return _previousLocation; }
    bool _pMoreThanOneFlowActive() const { return _activeScreenFlows.size() > 1; }
    bool _pIsAnyScreenTweening() const;
    bool _pHasScreenRegistrationJobs() const { return _screenRegistrationJobs && _screenRegistrationJobs->_pHasJobs(); }

    void RegisterScreen(ScreenBase* screen);
    // Instantiates a template under the chosen canvas, registers the copy and leaves it inactive.
    ScreenBase* LoadScreenPrefab(ScreenBase* prefab);
    void BeginScreenRegistrationJob();
    void EndScreenRegistrationJob();
    void BeginRegisteringScreens() { BeginScreenRegistrationJob(); }
    void EndRegisteringScreens() { EndScreenRegistrationJob(); }

    void ShowScreen(const std::string& screenName, bool doClearHistory, bool doAddCurrentScreenToHistory,
                    Callback onComplete = nullptr);
    void ShowScreen(ScreenBase* screen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                    Callback onComplete = nullptr);
    void ShowPreviousScreen(Callback onComplete = nullptr);
    void ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, Callback onComplete = nullptr);
    // Shows the screen in a flow of its own; onFlowEnd runs when that flow ends, before the flow
    // goes back to the pool.
    void ShowPopupOverlay(ScreenBase* screen, Callback onShowComplete = nullptr, Callback onFlowEnd = nullptr);

    // Exact and case-sensitive.
    ScreenBase* FindScreen(const std::string& screenName) const;
    template <class T>
    T* GetScreenInstance() const {
        auto it = _screenSingletons.find(std::type_index(typeid(T)));
        return it != _screenSingletons.end() ? static_cast<T*>(it->second.Get()) : nullptr;
    }
    ScreenBase* FindActiveScreen(const ScreenBase::ScreenPredicate& pred) const;
    template <class T>
    T* FindActiveScreenOfType() const {
        return dynamic_cast<T*>(FindActiveScreen([](ScreenBase* s) { return dynamic_cast<T*>(s) != nullptr; }));
    }
    void ForEachActiveScreen(const ScreenBase::ScreenAction& action) const;
    bool IsScreenOnTop(const ScreenBase* screen) const;

    bool ScreenToCanvasWorldPoint(const Platform::Vector2& screenPoint, Platform::Vector3& worldPoint) const;
    bool ScreenToCanvasWorldPoint(const Platform::Vector2& screenPoint, const Platform::Canvas* screenCanvas,
                                  Platform::Vector3& worldPoint) const;

    void DebugRender() const;
    void Log(const std::string& message, const Platform::Object* o = nullptr) const {
        (void)message;
        (void)o;
    }

    // The screens in depth order, each object placed among its siblings at its index.
    static void RefreshScreenOrder(const std::vector<Platform::Ref<ScreenBase>>& screens);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void InitScreenFlows();
    // A flow from the pool, reset, with the end handler on it; none when the pool is empty.
    ScreenFlow* CreateScreenFlow(Callback onFlowEnd, ScreenBase* overlay = nullptr);
    void DestroyScreenFlow(ScreenFlow* flow);
    void OnScreenChanged(ScreenFlow* screenFlow);
    void RefreshActiveScreenOrder();
    void RefreshCurrentScreen();
    void RefreshCurrentLocation();
    void OnCurrentScreenChanged();
    void OnCurrentLocationChanged();
    void CheckRefreshScreenOrder();
    void OnEndScreenRegistrationJobs();
    void OnScreenDepthChanged(ScreenBase* screen);
    void OnDeviceBackButtonPressed(bool& isHandled);

    std::vector<Platform::Ref<ScreenBase>> _screens;
    std::unordered_map<std::type_index, Platform::Ref<ScreenBase>> _screenSingletons;
    std::unique_ptr<VeltoEngine::JobCounter> _screenRegistrationJobs;
    // The pool hands flows out and takes them back; the facade owns them.
    std::vector<std::unique_ptr<ScreenFlow>> _flowStorage;
    std::vector<Callback> _flowEndHandlers;  // by index in _flowStorage
    std::unique_ptr<VeltoEngine::ObjectPool<ScreenFlow>> _screenFlowPool;
    ScreenFlow* _mainScreenFlow = nullptr;
    std::vector<ScreenFlow*> _activeScreenFlows;
    Platform::Ref<ScreenBase> _currentScreen;
    std::string _currentLocationBuilder;
    std::string _currentLocation;
    std::string _previousLocation;
};

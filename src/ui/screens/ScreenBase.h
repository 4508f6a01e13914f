#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/seams/JobCounter.h"
#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/screens/IScreenTweener.h"

class ScreenFlow;

// The base of every screen and every layer of the user interface. A screen shows and exits in a
// screen flow, animated in and out by its tweeners (the IScreenTweener components on its object
// and below, collected at its first show). An exit reaches its soft exit once its blocking exit
// animations have ended, and its hard exit, which deactivates it, once all of them have.
class ScreenBase : public Platform::Component {
    PLATFORM_REFLECT(ScreenBase, Platform::Component,
        f.Field("_isManualShow", &ScreenBase::_isManualShow);
        f.Field("_canvas", &ScreenBase::_canvas);
        f.Field("_qguiScreenDepth", &ScreenBase::_qguiScreenDepth);
        f.Field("_isLayer", &ScreenBase::_isLayer);
        f.Field("_isUseSecondaryRootCanvas", &ScreenBase::_isUseSecondaryRootCanvas);
        f.Field("_screenSafeRect", &ScreenBase::_screenSafeRect));

    using Callback = Platform::Callback<void()>;
    using ScreenAction = std::function<void(ScreenBase*)>;
    using ScreenPredicate = std::function<bool(ScreenBase*)>;
    // Takes a screen and the callback to call once that screen is done.
    using AsyncScreenAction = std::function<void(ScreenBase*, Callback)>;

    enum class ScreenTweenType { Idle = 0, TweenIn = 1, TweenOut = 2 };
    static const char* TweenTypeName(ScreenTweenType type);

    static constexpr const char* LOG_TAG = "[ScreenBase] ";

    // Events.
    Platform::Event<> _pOnShowScreen;
    Platform::Event<> _pOnShowComplete;
    Platform::Event<> _pOnExitScreen;
    Platform::Event<> _pOnExitComplete;
    Platform::Event<bool> _pOnLayoutChanged;
    // Raised when any screen's depth changes.
    static Platform::Event<ScreenBase*>& _pOnScreenDepthChanged();

    // Properties.
    bool _pIsManualShow() const { return _isManualShow; }
    bool _pIsShowing() const { return _isShowing; }
    Platform::Canvas* _pCanvas() const { return _canvas.Get(); }
    // The canvas group's alpha; 1 without a group, whose writes are then ignored.
    float _pAlpha() const;
    void _pAlpha(float alpha);
    int _pDepth() const { return _qguiScreenDepth; }
    void _pDepth(int depth);
    bool _pIsLayer() const { return _isLayer; }
    bool _pIsUseSecondaryRootCanvas() const { return _isUseSecondaryRootCanvas; }
    ScreenFlow* _pScreenFlow() const { return _screenFlow; }
    // None until the first AddLayer.
    const std::vector<Platform::Ref<ScreenBase>>* _pLayers() const { return _layers.get(); }
    Platform::RectTransform* _pScreenSafeRect() const { return _screenSafeRect.Get(); }
    bool _pUseSafeArea() const { return _screenSafeRect.Get() != nullptr; }
    ScreenTweenType _pCurrentTweenType() const { return _tweenType; }
    bool _pIsTweening() const { return _tweenType != ScreenTweenType::Idle; }
    bool IsReadyToExitTransition() const { return _isReadyToExitTransition; }
    const std::string& _pScreenName() const { return Name(); }

    // Hooks, in slot order; every override runs the base version.
    virtual void OnNewScreensRegistered() {}
    virtual void OnRegisterScreen() {}
    virtual void OnInitialise() {}
    virtual void OnShowScreen();
    virtual void OnExitScreen();
    virtual void OnScreenShowComplete();
    virtual void OnScreenExitComplete();
    virtual void OnScreenSoftExitComplete() {}
    virtual void OnDeviceBackButtonPressed(bool& isHandled) { (void)isHandled; }

    // Lifecycle. Returns whether the screen showed: a screen bound to another flow refuses.
    // The transition flag has no effect on a show.
    bool ShowScreen(ScreenFlow* screenFlow, bool isScreenTransition, Callback onComplete = nullptr);
    void ExitScreen(bool isScreenTransition, bool isForceExitImmediate);
    void CancelShowScreen();
    void RegisterScreen();
    void Initialise();

    // Layers.
    void AddLayer(ScreenBase* layer);
    void RemoveLayer(ScreenBase* layer);
    void RemoveAllLayers();
    void SetLayers(const std::vector<ScreenBase*>& layers);
    void ForEachLayer(bool includeSelf, const ScreenAction& action, const ScreenPredicate& layerMatch = nullptr);
    // Returns the counter while some screen has not reported back, none when all did at once
    // (onComplete has then run).
    std::shared_ptr<VeltoEngine::JobCounter> ForEachLayerAsync(bool includeSelf, const AsyncScreenAction& asyncAction,
                                                               Callback onComplete,
                                                               const ScreenPredicate& layerMatch = nullptr);
    ScreenBase* FindLayer(bool includeSelf, const ScreenPredicate& pred = nullptr);

    // Navigation on the flow of the last show.
    void Navigate(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                  Callback onComplete = nullptr);
    void NavigateBack(Callback onComplete = nullptr);
    void EndFlow(Callback onComplete = nullptr);
    // Through the screen facade: the overlay in a flow of its own.
    void ShowPopupOverlay(ScreenBase* popupOverlay, Callback onShowComplete = nullptr,
                          Callback onPopupOverlayEnd = nullptr);

    void NotifyDeviceBackButtonPressed(bool& isHandled);
    void NotifyLayoutChanged(bool hasContentChanged);

    // Safe area and depth.
    Platform::Rect GetSafeArea() const;
    void ApplySafeArea(const Platform::Rect& rect);
    void RefeshScreenSafe();
    void RefreshCanvasSortingOrder();

    // Tweening.
    int CountActiveTweeners(int& autoTweenInCountOut, int& autoTweenOutCountOut, int& autoTweenOutBlockingCountOut);
    void EndTweenIn();
    void EndTweenOut();
    void CheckScreenSoftExitComplete();
    void ForceEndTransitionWidgetsAutoTweenIn();
    void ForceEndTransitionWidgetsAutoTweenOut();

    std::string Localise(const std::string& key);

    // "screenGameHUD" reads "Screen Game H U D".
    static std::string formatCamelCaseForDebug(const std::string& camelCase);
    // A cyclic ramp through the colours; white outside 0..1 or with fewer than two colours.
    static Platform::Color getColourFromArray(const std::vector<Platform::Color>& colours, float decimalProgress);

protected:
    // Returning a popup flow clears the overlay's hold on it.
    friend class ScreenFacade;

    void OnCreate() override;
    void OnFrame() override;

    static void RunAll(const std::vector<Callback>& callbacks);

    bool _isManualShow = false;
    std::vector<Callback> _onNextShowComplete;
    std::vector<Callback> _onNextHardExitComplete;
    std::vector<Callback> _onNextSoftExitComplete;
    std::vector<Platform::Ref<IScreenTweener>> _tweeners;
    bool _isVisible = false;
    bool _isShowing = false;
    bool _initialised = false;
    Platform::Ref<Platform::Canvas> _canvas;
    Platform::Ref<Platform::CanvasGroup> _panel;
    int _qguiScreenDepth = 0;
    bool _isLayer = false;
    bool _isUseSecondaryRootCanvas = false;
    ScreenFlow* _screenFlow = nullptr;
    ScreenFlow* _screenFlowForNavigateEndFlow = nullptr;
    std::unique_ptr<std::vector<Platform::Ref<ScreenBase>>> _layers;
    Platform::Ref<Platform::RectTransform> _screenSafeRect;
    Platform::Rect _lastSafeArea;
    ScreenTweenType _tweenType = ScreenTweenType::Idle;
    bool _isReadyToExitTransition = true;

private:
    bool HasLayer(const ScreenBase* layer) const;
    // The present layers as they are now, so a hook that changes the list does not disturb a walk.
    std::vector<ScreenBase*> PresentLayers() const;
};

// The per-type base: keeps the registered instance of each concrete screen type.
template <class T>
class ScreenBaseT : public ScreenBase {
public:
    // The last registered screen of the type; none once it is destroyed.
    static T* _pInstance() { return Instance().Get(); }

    void OnRegisterScreen() override {
        ScreenBase::OnRegisterScreen();
        Instance().Reset(static_cast<T*>(this));
    }

private:
    static Platform::Ref<T>& Instance() {
        static Platform::Ref<T> instance;
        static const bool registered = Platform::ResetRegistry::Add([] { instance.Reset(); });
        (void)registered;
        return instance;
    }
};

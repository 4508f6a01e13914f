#pragma once
#include <string>
#include <utility>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/reflection/Registry.h"
#include "platform/text/DateTime.h"

namespace VeltoEngine {

// An event whose every subscription first makes sure the component that raises it exists;
// removing a handler only removes it.
template <class... Args>
class OnDemandEvent {
public:
    using CallbackType = typename Platform::Event<Args...>::CallbackType;

    OnDemandEvent(Platform::Event<Args...>& event, void (*ensureInstance)())
        : event_(event), ensureInstance_(ensureInstance) {}

    CallbackType Add(CallbackType cb) {
        ensureInstance_();
        return event_.Add(std::move(cb));
    }
    bool Remove(const CallbackType& cb) { return event_.Remove(cb); }
    OnDemandEvent& operator+=(CallbackType cb) {
        Add(std::move(cb));
        return *this;
    }
    OnDemandEvent& operator-=(const CallbackType& cb) {
        Remove(cb);
        return *this;
    }

private:
    Platform::Event<Args...>& event_;
    void (*ensureInstance_)();
};

// Turns the engine's first frame, pause, focus, quit and destruction hooks into exactly one
// open and one close per change between open and closed. A close stores its time in
// "AOCE_ACT" before its handlers run; foreground seconds are counted every frame and banked
// into "AOCE_SAOL" on each save of the save data.
//
// All state is static; the component only carries the engine hooks.
class AppOpenCloseEvents : public Platform::Component {
    PLATFORM_REFLECT(AppOpenCloseEvents, Platform::Component, );

public:
    inline static const std::string LOG_TAG = "[AppOpenCloseEvents] ";
    inline static const std::string SAVE_DATA_GROUP_ID = "AOCE";
    // No close is recorded.
    static constexpr Platform::DateTime INVALID_APP_CLOSED_TIME = Platform::DateTime::MinValue();

    static OnDemandEvent<> _pOnAppOpen();
    static OnDemandEvent<> _pOnAppClose();
    static void EnsureInstance();

    // None once destroyed.
    static AppOpenCloseEvents* _pInstance();
    static void _pInstance(AppOpenCloseEvents* value);

    // An open was raised and no close since; the flag flips after the handlers ran.
    static bool _pHasHandledAppOpen();
    static bool _pHasHandledAppClose();

    static bool _pHasAppClosedTime();
    // Trusted now minus the stored close time; meaningful only with a stored one.
    static Platform::TimeSpan _pAppClosedTimeSpan();
    // Foreground seconds of the installation's whole life: banked plus counted since the save.
    static float _pAppOpenLength();
    static Platform::TimeSpan _pAppOpenTimeSpan();
    static float _pSavedAppOpenLength();
    static void _pSavedAppOpenLength(float value);

    // No close counts as one for an overlay here.
    static bool _pClosedForPopup();
    static bool _pIsShowingFullScreenAd() { return false; }
    static bool _pIsMakingPurchase() { return false; }
    static bool CheckClosingForPopup() { return false; }

    static void OnAppOpened(bool checkPopup);
    static void OnAppClosed(bool checkPopup);
    static void UpdateAppOpenLength(float dt);
    // Subscribed to the save-data facade's save.
    static void OnSave();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPause(bool paused) override;
    void OnFocus(bool focused) override;
    void OnQuit() override;
    void OnDestroy() override;

private:
    bool IsInstance() const;
};

}  // namespace VeltoEngine

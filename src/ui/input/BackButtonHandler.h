#pragma once
#include <memory>

#include "core/seams/BooleanStateRequests.h"
#include "platform/Callback.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/reflection/Registry.h"

// Watches the device back key (the escape key) and raises one static event with a handled flag
// that each listener may set; later listeners see what earlier ones set.
class BackButtonHandler : public Platform::Component {
    PLATFORM_REFLECT(BackButtonHandler, Platform::Component, );

public:
    static constexpr const char* LOG_TAG = "[BackButtonHandler] ";
    using DOnDeviceBackButtonPressed = Platform::Callback<void(bool& isHandled)>;

    static BackButtonHandler* _pInstance();
    static Platform::Event<bool&>& _pOnDeviceBackButtonPressed();

    // Files (true) or withdraws (false) source's request to ignore the back key.
    static void BlockBackButton(bool wantBlocked, const BooleanStateRequests::Source& source);
    void BlockBackButtonInternal(bool wantBlocked, const BooleanStateRequests::Source& source);

    void HandleDeviceBackButton();
    void OnDeviceBackButtonPressed();

    bool _pIsBackButtonDisabled() const { return _isBackButtonDisabled; }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    std::unique_ptr<BooleanStateRequests> _backButtonDisableRequests;
    bool _isBackButtonDisabled = false;
};

/*
 * Polls the escape key on every frame and, unless the key is disabled, raises the shared static
 * event with a fresh flag for each press. The disabled flag is written and read through the
 * callbacks of a BooleanStateRequests object, so callers file requests by source instead of
 * setting it. BlockBackButton finds the handler through the instance slot, so a request made while
 * the slot is empty is logged and dropped.
 */
#include "ui/input/BackButtonHandler.h"

#include <string>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/input/Input.h"
#include "startup/SoleInstance.h"

namespace {
Platform::Ref<BackButtonHandler>& InstanceSlot() {
    static Platform::Ref<BackButtonHandler> slot;
    // Being a static initialiser, this registers the reset on the first call only.
    static const bool registered = Platform::ResetRegistry::Add([] { slot.Reset(); });
    (void)registered;
    return slot;
}
}  // namespace

BackButtonHandler* BackButtonHandler::_pInstance() { return InstanceSlot().Get(); }

Platform::Event<bool&>& BackButtonHandler::_pOnDeviceBackButtonPressed() {
    static Platform::Event<bool&> event;
    static const bool registered = Platform::ResetRegistry::Add([] { event.Clear(); });
    (void)registered;
    return event;
}

void BackButtonHandler::OnCreate() {
    Component::OnCreate();
    // An instance that fails to claim the slot leaves here without a request object.
    if (!VeltoEngine::ClaimSoleInstance(InstanceSlot(), *this, std::string(LOG_TAG) + "Instance already exists"))
        return;
    _backButtonDisableRequests = std::make_unique<BooleanStateRequests>(
        [this](bool value) { _isBackButtonDisabled = value; }, [this] { return _isBackButtonDisabled; }, false,
        BooleanStateRequests::ERequestField::SOURCE);
}

void BackButtonHandler::OnDestroy() {
    // Only the holder empties the slot, so destroying another instance leaves the holder
    // reachable.
    if (InstanceSlot().Get() == this) InstanceSlot().Reset();
    Component::OnDestroy();
}

void BackButtonHandler::OnFrame() {
    Component::OnFrame();
    HandleDeviceBackButton();
}

void BackButtonHandler::HandleDeviceBackButton() {
    if (_isBackButtonDisabled) return;
    if (Platform::Input::GetKeyDown(Platform::KeyCode::Escape)) OnDeviceBackButtonPressed();
}

void BackButtonHandler::OnDeviceBackButtonPressed() {
    bool isHandled = false;
    _pOnDeviceBackButtonPressed().Raise(isHandled);
}

void BackButtonHandler::BlockBackButton(bool wantBlocked, const BooleanStateRequests::Source& source) {
    BackButtonHandler* handler = _pInstance();
    if (!handler) {
        Platform::Log::Warning(std::string(LOG_TAG) + "BlockBackButton: No handler");
        return;
    }
    handler->BlockBackButtonInternal(wantBlocked, source);
}

void BackButtonHandler::BlockBackButtonInternal(bool wantBlocked, const BooleanStateRequests::Source& source) {
    Platform::Log::Info(std::string(LOG_TAG) + "BlockBackButton: " + (wantBlocked ? "True" : "False") + ", " +
                            source.ToString(),
                        this);
    // Null in an instance that did not claim the slot; requests filed here all have priority 0.
    if (_backButtonDisableRequests) _backButtonDisableRequests->RequestState(wantBlocked, source, 0, true);
}

/*
 * Hands out one persistent user identifier and records the user's tracking consent, both read and
 * written through preference values held in a single, lazily built state. The stored identifier
 * type steers each request: while it is NULL_, the device identifier is tried first and a fresh
 * GUID second, and the kind that worked is stored so that later requests go straight to it. Both
 * kinds share one cached text, which is reused once it is filled. Consent is a separate stored
 * number whose changes raise an event.
 */
#include "services/user/UserTrackingFacade.h"

#include <memory>

#include "persistence/PlayerPrefsValue.h"
#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/crypto/Guid.h"
#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
using Text = UserTrackingFacade::Text;
using Platform::PlayerPrefs;

// Binds an integer preference with 0 as its default, so a key that was never written reads as
// NULL_ for the identifier type and as NOT_DETERMINED for consent.
PlayerPrefsValue<int> IntValue(const char* key) {
    return PlayerPrefsValue<int>(
        key, [](const std::string& k, const int& def) { return PlayerPrefs::GetInt(k, def); },
        [](const std::string& k, const int& v) { PlayerPrefs::SetInt(k, v); }, 0, false);
}

struct TrackingState {
    PlayerPrefsValue<int> userIDType = IntValue(UserTrackingFacade::USER_ID_TYPE_KEY);
    PlayerPrefsValue<Text> cachedUserID{UserTrackingFacade::CACHED_USER_ID_KEY,
                                        [](const std::string& k, const Text&) -> Text { return PlayerPrefs::GetString(k); },
                                        [](const std::string& k, const Text& v) {
                                            // No value removes the key, whereas an empty string
                                            // would be stored; IsEmpty treats both as absent.
                                            if (v) PlayerPrefs::SetString(k, *v);
                                            else PlayerPrefs::DeleteKey(k);
                                        },
                                        Text(), false};
    PlayerPrefsValue<int> userConsentState = IntValue(UserTrackingFacade::USER_CONSENT_STATE_KEY);
    Platform::Event<> onUserConsentStateChanged;
};

// Made on first use, as the class initialises itself; a reset starts a new run.
TrackingState& State() {
    // A reset destroys the object and the next call builds a new one, so references taken from it,
    // including the event handed out by _OnUserConsentStateChanged, must not be kept across a
    // reset.
    static std::unique_ptr<TrackingState> state;
    // A static initialiser runs once, so the reset action is registered a single time however
    // often State is called.
    static const bool registered = Platform::ResetRegistry::Add([] { state.reset(); });
    (void)registered;
    if (!state) state = std::make_unique<TrackingState>();
    return *state;
}

void Info(const std::string& text) { Platform::Log::Info(UserTrackingFacade::LOG_TAG + text); }
void Error(const std::string& text) { Platform::Log::Error(UserTrackingFacade::LOG_TAG + text); }
bool IsEmpty(const Text& text) { return !text || text->empty(); }
}  // namespace

const std::string UserTrackingFacade::EMPTY_GUID = Platform::Guid::Empty().ToString();

std::string UserTrackingFacade::ToString(EUserIDType value) {
    switch (value) {
        case EUserIDType::NULL_: return "NULL";
        case EUserIDType::APP_SPECIFIC: return "APP_SPECIFIC";
        case EUserIDType::VELTO_GUID: return "VELTO_GUID";
        case EUserIDType::QUORIN_DEVICE_UID: return "QUORIN_DEVICE_UID";
        case EUserIDType::IOS_IDFA: return "IOS_IDFA";
    }
    return std::to_string(static_cast<int>(value));
}

std::string UserTrackingFacade::ToString(EUserConsentState value) {
    switch (value) {
        case EUserConsentState::NOT_DETERMINED: return "NOT_DETERMINED";
        case EUserConsentState::CONSENT_GIVEN: return "CONSENT_GIVEN";
        case EUserConsentState::CONSENT_DENIED: return "CONSENT_DENIED";
    }
    return std::to_string(static_cast<int>(value));
}

Text UserTrackingFacade::_pUserID() {
    Text id;
    return TryGetUserID(id) ? id : Text();
}

// Whenever this returns false, id has been reset, so text the caller had in it before does not
// survive a failed request.
bool UserTrackingFacade::TryGetUserID(Text& id) {
    const EUserIDType type = _pUserIDType();
    switch (type) {
        case EUserIDType::NULL_: return TryInitializeUserID(id);
        case EUserIDType::APP_SPECIFIC: id = _pCachedUserID(); return true;
        case EUserIDType::VELTO_GUID: return TryGetVeltoGuidUserID(id);
        case EUserIDType::QUORIN_DEVICE_UID: return TryGetQuorinDeviceUniqueIDUserID(id);
        case EUserIDType::IOS_IDFA: return TryGetiOSIDFAUserID(id);
    }
    // Reached when the stored number matches no enumerator: a stored 9, for example, is logged as
    // "9" and yields no identifier.
    Error("TryGetUserID: Unexpected user ID type: " + ToString(type));
    id.reset();
    return false;
}

// Runs while no type is stored. The type is written only after an identifier was obtained, so a
// stored kind stands for a source that has already delivered once.
bool UserTrackingFacade::TryInitializeUserID(Text& id) {
    Info("TryInitializeUserID");
    if (TryGetQuorinDeviceUniqueIDUserID(id)) {
        _pUserIDType(EUserIDType::QUORIN_DEVICE_UID);
        Info("TryInitializeUserID: Using Quorin device unique ID: " + id.value_or(""));
        return true;
    }
    if (TryGetVeltoGuidUserID(id)) {
        _pUserIDType(EUserIDType::VELTO_GUID);
        Info("TryInitializeUserID: Using Velto GUID: " + id.value_or(""));
        return true;
    }
    Error("TryInitializeUserID: Failed to initialize user ID");
    // Leaves the type unset, so the next request goes through both sources again.
    _pUserIDType(EUserIDType::NULL_);
    id.reset();
    return false;
}

bool UserTrackingFacade::TryGetQuorinDeviceUniqueIDUserID(Text& id) {
    // A filled cache wins over the device's present value, so the identifier stays the same even
    // if the device later reports another.
    if (IsEmpty(_pCachedUserID())) _pCachedUserID(Platform::SystemInfo::Values().deviceUniqueIdentifier);
    // Reads the cache back after the write: if it is still empty, the device supplied no usable
    // text.
    if (IsEmpty(_pCachedUserID())) {
        Error("TryGetQuorinDeviceUniqueIDUserID: Unable to get device unique ID");
        id.reset();
        return false;
    }
    id = _pCachedUserID();
    return true;
}

bool UserTrackingFacade::TryGetVeltoGuidUserID(Text& id) {
    // A GUID is generated only while the cache is empty; without this test each request would give
    // the user a new identity.
    if (IsEmpty(_pCachedUserID())) _pCachedUserID(Platform::Guid::NewGuid().ToString());
    if (IsEmpty(_pCachedUserID())) {
        Error("TryGetVeltoGuidUserID: Failed to create GUID user ID");
        id.reset();
        return false;
    }
    id = _pCachedUserID();
    return true;
}

// There is no fallback to another kind: with IOS_IDFA stored, a request fails here and the stored
// type stays as it is.
bool UserTrackingFacade::TryGetiOSIDFAUserID(Text& id) {
    Error("TryGetiOSIDFAUserID: Can't use IDFA on this platform");
    id.reset();
    return false;
}

void UserTrackingFacade::SetAppSpecificUserID(const Text& userID) {
    Info("SetAppSpecificUserID: " + userID.value_or(""));
    // Turned down before any write, so the stored identifier and its type stay as they were.
    if (IsEmpty(userID)) {
        Error("SetAppSpecificUserID: Null or empty user ID");
        return;
    }
    const EUserIDType type = _pUserIDType();
    if (type != EUserIDType::NULL_ && type != EUserIDType::APP_SPECIFIC)
        Error("SetAppSpecificUserID: User ID type already set: " + ToString(type));
    _pCachedUserID(userID);
    _pUserIDType(EUserIDType::APP_SPECIFIC);
}

UserTrackingFacade::EUserIDType UserTrackingFacade::_pUserIDType() {
    return static_cast<EUserIDType>(State().userIDType._pValue());
}
void UserTrackingFacade::_pUserIDType(EUserIDType value) { State().userIDType._pValue(static_cast<int>(value)); }
Text UserTrackingFacade::_pCachedUserID() { return State().cachedUserID._pValue(); }
void UserTrackingFacade::_pCachedUserID(const Text& value) { State().cachedUserID._pValue(value); }

UserTrackingFacade::EUserConsentState UserTrackingFacade::_pUserConsent() {
    return static_cast<EUserConsentState>(State().userConsentState._pValue());
}

// The new value is stored before the event, so handlers that ask for the consent read the new one.
// Going from NOT_DETERMINED to CONSENT_GIVEN writes 1 and raises once; a second
// SetUserConsentGiven finds 1 already stored and returns early.
void UserTrackingFacade::_pUserConsent(EUserConsentState value) {
    if (value == _pUserConsent()) return;
    State().userConsentState._pValue(static_cast<int>(value));
    Info("OnUserConsentChanged: " + ToString(value));
    State().onUserConsentStateChanged.Raise();
}

bool UserTrackingFacade::_pIsUserConsentDetermined() {
    return UserConsentStateExtensions::IsConsentDetermined(_pUserConsent());
}
bool UserTrackingFacade::_pIsUserConsentGiven() { return UserConsentStateExtensions::IsConsentGiven(_pUserConsent()); }
bool UserTrackingFacade::_pIsUserConsentDenied() { return UserConsentStateExtensions::IsConsentDenied(_pUserConsent()); }

void UserTrackingFacade::SetUserConsentGiven() {
    Info("SetUserConsentGiven");
    _pUserConsent(EUserConsentState::CONSENT_GIVEN);
}

void UserTrackingFacade::SetUserConsentDenied() {
    Info("SetUserConsentDenied");
    _pUserConsent(EUserConsentState::CONSENT_DENIED);
}

Platform::Event<>& UserTrackingFacade::_OnUserConsentStateChanged() { return State().onUserConsentStateChanged; }

#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/Event.h"

// The user's persistent identifier and tracking consent, kept in the preference store. The
// values are written without a flush of their own: they reach storage at the next flush.
class UserTrackingFacade {
public:
    enum class EUserIDType { NULL_ = 0, APP_SPECIFIC = 1, VELTO_GUID = 2, QUORIN_DEVICE_UID = 3, IOS_IDFA = 4 };
    enum class EUserConsentState { NOT_DETERMINED = 0, CONSENT_GIVEN = 1, CONSENT_DENIED = 2 };
    enum class EDataProtectionLaw { NULL_ = 0, GDPR = 1, CCPA = 2 };
    using Text = std::optional<std::string>;

    static constexpr const char* LOG_TAG = "[UserTrackingFacade] ";
    static constexpr const char* USER_ID_TYPE_KEY = "UTF_UIDT";
    static constexpr const char* CACHED_USER_ID_KEY = "UTF_UIDC";
    static constexpr const char* USER_CONSENT_STATE_KEY = "UTF_UCS";
    static const std::string EMPTY_GUID;

    // The identifier, made on the first request; none when that fails.
    static Text _pUserID();
    static void _pUserID(const Text& value) { SetAppSpecificUserID(value); }
    static bool TryGetUserID(Text& id);
    // Replaces the identifier even over one of another kind (that case is logged as an error).
    static void SetAppSpecificUserID(const Text& userID);

    static EUserIDType _pUserIDType();
    static void _pUserIDType(EUserIDType value);
    static Text _pCachedUserID();
    static void _pCachedUserID(const Text& value);

    static EUserConsentState _pUserConsent();
    // An equal value changes nothing and raises nothing.
    static void _pUserConsent(EUserConsentState value);
    static bool _pIsUserConsentDetermined();
    static bool _pIsUserConsentGiven();
    static bool _pIsUserConsentDenied();
    static void SetUserConsentGiven();
    static void SetUserConsentDenied();
    static Platform::Event<>& _OnUserConsentStateChanged();

    static bool IsUserSubjectToDataProtectionLaw(EDataProtectionLaw law) { return law == EDataProtectionLaw::GDPR; }
    static bool IsValidGuid(std::string_view text) { return !text.empty() && text != EMPTY_GUID; }

    static std::string ToString(EUserIDType value);
    static std::string ToString(EUserConsentState value);

private:
    static bool TryInitializeUserID(Text& id);
    static bool TryGetQuorinDeviceUniqueIDUserID(Text& id);
    static bool TryGetVeltoGuidUserID(Text& id);
    static bool TryGetiOSIDFAUserID(Text& id);
};

struct UserConsentStateExtensions {
    using State = UserTrackingFacade::EUserConsentState;
    static bool IsConsentDetermined(State s) { return s != State::NOT_DETERMINED; }
    static bool IsConsentGiven(State s) { return s == State::CONSENT_GIVEN; }
    static bool IsConsentDenied(State s) { return s == State::CONSENT_DENIED; }
    // No value while undetermined.
    static std::optional<bool> ToBool(State s) {
        if (s == State::CONSENT_GIVEN) return true;
        if (s == State::CONSENT_DENIED) return false;
        return std::nullopt;
    }
};

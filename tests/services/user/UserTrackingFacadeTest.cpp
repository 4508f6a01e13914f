/*
 * Pins down how the static facade picks, stores and replaces the user identifier, and how it keeps
 * the user's consent. A first read takes the identifier from the device, or makes a GUID when the
 * device has none, then writes its type and text to PlayerPrefs under UTF_UIDT and UTF_UIDC; later
 * reads follow the stored type. A table covers the identifier paths, with separate tests for
 * flushing, consent and the helpers. The tests expect to begin with nothing stored, so whatever a
 * case needs in storage is written before the facade is used.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <ostream>
#include <string>

#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/user/UserTrackingFacade.h"
#include "support/LogCapture.h"

namespace {
using Platform::LogLevel;
using Platform::PlayerPrefs;
using Text = UserTrackingFacade::Text;
using Type = UserTrackingFacade::EUserIDType;
using Consent = UserTrackingFacade::EUserConsentState;

// Marks rows whose identifier is random and can be checked by its shape alone; it must not equal
// an identifier that a row expects literally.
constexpr const char* kGuid = "<guid>";

// One case: arrange prepares storage, act calls the facade, and the expected fields are what must
// hold afterwards.
struct IdRow {
    const char* name;
    std::string deviceId;
    std::function<void()> arrange;  // before the facade is first used
    std::function<Text()> act;
    Text expectedId;  // kGuid: a new lower-case GUID
    Type expectedType;
    std::string expectedError;  // empty: none
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the row's name instead of
// raw bytes.
void PrintTo(const IdRow& row, std::ostream* os) { *os << row.name; }

// _pUserID is called both with and without an argument; this gives the table one plain function
// for the read.
Text ReadId() { return UserTrackingFacade::_pUserID(); }

class UserIdentifier : public testing::TestWithParam<IdRow> {};

TEST_P(UserIdentifier, FollowsTheStoredTypeAndLogsItsErrors) {
    const IdRow& row = GetParam();
    Platform::SystemInfo::Override().deviceUniqueIdentifier = row.deviceId;
    if (row.arrange) row.arrange();
    // Starts after arrange, so the errors counted come from act and the reads that follow it.
    Testing::LogCapture logs;

    const Text id = row.act();

    if (row.expectedId == Text(kGuid)) {
        // Stops here when there is no value, as the next check dereferences it.
        ASSERT_TRUE(id.has_value());
        // The fixed 4 is the version digit of a random GUID, and the character classes reject
        // upper case.
        EXPECT_TRUE(std::regex_match(*id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}")))
            << *id;
        // A second read must find the stored GUID; making another would give the user a new
        // identity on each read.
        EXPECT_EQ(ReadId(), id) << "made once, then kept";
    } else {
        EXPECT_EQ(id, row.expectedId);
    }
    EXPECT_EQ(UserTrackingFacade::_pUserIDType(), row.expectedType);
    if (row.expectedError.empty()) {
        EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
    } else {
        EXPECT_TRUE(logs.HasExact(LogLevel::Error, "[UserTrackingFacade] " + row.expectedError));
    }
}

// The integers stored by the rows are EUserIDType values: 2 is VELTO_GUID, 4 is IOS_IDFA and 9
// matches no known type. With 4 or 9 there is no identifier, and the stored type stays as it was
// rather than falling back to the device.
INSTANTIATE_TEST_SUITE_P(
    Rows, UserIdentifier,
    testing::Values(
        IdRow{"DeviceIdentifier", "device-42", nullptr, ReadId, Text("device-42"), Type::QUORIN_DEVICE_UID, ""},
        IdRow{"NoDeviceIdentifierGivesAGuid", "", nullptr, ReadId, Text(kGuid), Type::VELTO_GUID,
              "TryGetQuorinDeviceUniqueIDUserID: Unable to get device unique ID"},
        IdRow{"AStoredIdentifierStaysWhateverTheDeviceSays", "device-new",
              [] {
                  // Type and text are stored as a pair; the text is then returned as it stands,
                  // and device-new plays no part.
                  PlayerPrefs::SetInt("UTF_UIDT", 2);
                  PlayerPrefs::SetString("UTF_UIDC", "kept-guid");
              },
              ReadId, Text("kept-guid"), Type::VELTO_GUID, ""},
        IdRow{"SetThenRead", "device-42", nullptr,
              [] {
                  UserTrackingFacade::_pUserID(Text("app-7"));
                  return ReadId();
              },
              Text("app-7"), Type::APP_SPECIFIC, ""},
        IdRow{"SetOverADeviceIdentifierReplacesItWithAnError", "device-42", nullptr,
              [] {
                  (void)ReadId();
                  // ReadId has already settled the type as QUORIN_DEVICE_UID, so this set logs an
                  // error, yet the new identifier still wins.
                  UserTrackingFacade::SetAppSpecificUserID(Text("app-8"));
                  return ReadId();
              },
              Text("app-8"), Type::APP_SPECIFIC, "SetAppSpecificUserID: User ID type already set: QUORIN_DEVICE_UID"},
        IdRow{"SetEmptyChangesNothing", "device-42", nullptr,
              [] {
                  // The row ends with the cached identifier and not with ReadId, which would go to
                  // the device, return device-42 and move the type away from NULL_.
                  UserTrackingFacade::SetAppSpecificUserID(Text(""));
                  UserTrackingFacade::SetAppSpecificUserID(std::nullopt);
                  return UserTrackingFacade::_pCachedUserID();
              },
              std::nullopt, Type::NULL_, "SetAppSpecificUserID: Null or empty user ID"},
        IdRow{"IdfaIsNotOnThisPlatform", "device-42", [] { PlayerPrefs::SetInt("UTF_UIDT", 4); }, ReadId, std::nullopt,
              Type::IOS_IDFA, "TryGetiOSIDFAUserID: Can't use IDFA on this platform"},
        IdRow{"AnUnknownStoredType", "device-42", [] { PlayerPrefs::SetInt("UTF_UIDT", 9); }, ReadId, std::nullopt,
              static_cast<Type>(9), "TryGetUserID: Unexpected user ID type: 9"}),
    [](const testing::TestParamInfo<IdRow>& info) { return std::string(info.param.name); });

TEST(UserIdentifierStorage, ReachesStorageOnlyAtTheNextFlush) {
    Platform::SystemInfo::Override().deviceUniqueIdentifier = "device-42";
    ASSERT_EQ(UserTrackingFacade::_pUserID(), Text("device-42"));
    // 3 is the stored form of QUORIN_DEVICE_UID. These reads see the pending values, before any
    // flush.
    EXPECT_EQ(PlayerPrefs::GetInt("UTF_UIDT"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("UTF_UIDC"), "device-42");

    PlayerPrefs::Reopen();  // killed before any flush
    EXPECT_FALSE(PlayerPrefs::HasKey("UTF_UIDT"));
    EXPECT_FALSE(PlayerPrefs::HasKey("UTF_UIDC"));

    // Puts the facade back to having no identifier, so the next read takes device-42 again and
    // writes both keys; this time Save flushes them before the reopen.
    UserTrackingFacade::_pUserIDType(Type::NULL_);
    UserTrackingFacade::_pCachedUserID(std::nullopt);
    ASSERT_EQ(UserTrackingFacade::_pUserID(), Text("device-42"));
    PlayerPrefs::Save();
    PlayerPrefs::Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("UTF_UIDT"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("UTF_UIDC"), "device-42");
}

TEST(UserConsent, ChangesRaiseTheEventOnceAndEqualValuesNothing) {
    int raised = 0;
    UserTrackingFacade::_OnUserConsentStateChanged().Add([&] { ++raised; });
    Testing::LogCapture logs;

    // Consent that was not stored also reads as NOT_DETERMINED, so the setter sees no change.
    UserTrackingFacade::_pUserConsent(Consent::NOT_DETERMINED);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("UTF_UCS")) << "an equal value is not written";

    // The first call goes from NOT_DETERMINED to CONSENT_GIVEN and raises the event; the second
    // finds the same value and stops, leaving the count at 1.
    UserTrackingFacade::SetUserConsentGiven();
    UserTrackingFacade::SetUserConsentGiven();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(logs.HasExact(LogLevel::Info, "[UserTrackingFacade] OnUserConsentChanged: CONSENT_GIVEN"));
    EXPECT_EQ(PlayerPrefs::GetInt("UTF_UCS"), 1);
    EXPECT_TRUE(UserTrackingFacade::_pIsUserConsentDetermined());
    EXPECT_TRUE(UserTrackingFacade::_pIsUserConsentGiven());

    UserTrackingFacade::SetUserConsentDenied();
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(UserTrackingFacade::_pIsUserConsentDenied());
    EXPECT_FALSE(UserTrackingFacade::_pIsUserConsentGiven());
}

TEST(UserConsent, AStoredConsentIsReadBack) {
    // 2 is CONSENT_DENIED as stored, where 1 is CONSENT_GIVEN. Writing the key directly stands for
    // a choice made in an earlier run.
    PlayerPrefs::SetInt("UTF_UCS", 2);
    EXPECT_EQ(UserTrackingFacade::_pUserConsent(), Consent::CONSENT_DENIED);
}

TEST(UserTrackingHelpers, GuidsLawsAndConsentValues) {
    EXPECT_EQ(UserTrackingFacade::EMPTY_GUID, "00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(UserTrackingFacade::IsValidGuid(""));
    // Well formed, but it counts as no identifier.
    EXPECT_FALSE(UserTrackingFacade::IsValidGuid(UserTrackingFacade::EMPTY_GUID));
    EXPECT_TRUE(UserTrackingFacade::IsValidGuid("3f2504e0-4f89-41d3-9a0c-0305e82c3301"));

    using Law = UserTrackingFacade::EDataProtectionLaw;
    EXPECT_TRUE(UserTrackingFacade::IsUserSubjectToDataProtectionLaw(Law::GDPR));
    EXPECT_FALSE(UserTrackingFacade::IsUserSubjectToDataProtectionLaw(Law::CCPA));
    EXPECT_FALSE(UserTrackingFacade::IsUserSubjectToDataProtectionLaw(Law::NULL_));

    // An open question maps to no value rather than to false, so a caller can tell a user who has
    // not answered from one who refused.
    EXPECT_EQ(UserConsentStateExtensions::ToBool(Consent::NOT_DETERMINED), std::nullopt);
    EXPECT_EQ(UserConsentStateExtensions::ToBool(Consent::CONSENT_GIVEN), std::optional<bool>(true));
    EXPECT_EQ(UserConsentStateExtensions::ToBool(Consent::CONSENT_DENIED), std::optional<bool>(false));
    EXPECT_FALSE(UserConsentStateExtensions::IsConsentDetermined(Consent::NOT_DETERMINED));
}

}  // namespace

#pragma once
#include <string>
#include <string_view>
#include <vector>

// Android queries through the bridge to the Android runtime, on the current activity.
class AndroidUtils {
public:
    static constexpr const char* LOG_TAG = "[AndroidUtils] ";
    static constexpr const char* WIRELESS_ADDRESS_PATH = "/sys/class/net/wlan0/address";
    static constexpr const char* EMPTY_DEVICE_ID = "00000000000000000000000000000000";

    // False, with a logged error, when the bridge raises a Java exception.
    static bool IsPermissionGranted(const std::string& perm);
    // An empty list asks for nothing and logs an error.
    static void RequestPermissions(const std::vector<std::string>& perms, int requestId);
    static bool AreNotificationsEnabled();
    // The MD5 of the telephony device id, the secure Android id or the wireless hardware
    // address, whichever answers; of all zeros when none does.
    static std::string GetDeviceUniqueIdentifier_ReadPhoneState(bool oldBehaviour);
    // The empty text for the empty text; otherwise 32 lower-case hexadecimal digits.
    static std::string GetMd5Hash(std::string_view text);

    // Where the wireless address is read from (tests point it at a file of their own); the
    // reset goes back to WIRELESS_ADDRESS_PATH.
    static const std::string& _pWirelessAddressPath();
    static void _pWirelessAddressPath(std::string path);
};

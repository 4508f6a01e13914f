#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Routine.h"

// Reversible scrambling of texts into letters of a 16-letter substitution alphabet: obfuscation
// for texts sent over the network, not a cipher. Texts are UTF-8 at the edges; the scrambler
// itself works on 16-bit code units. Immediate forms return at once; step-wise forms run as
// routines on a component and pause every CHARACTER_THRESHOLD elements of each stage.
class BasicEncryption : public Platform::Component {
public:
    // The result of a step-wise operation: none when a scrambled text does not read back.
    using ReturnFunction = std::function<void(const std::optional<std::string>& text)>;

    static constexpr const char* LOG_TAG = "[BasicEncryption] ";
    // Both ends of an exchange must use the same alphabet and addend.
    static constexpr std::string_view keyDefault = "hqzmvdkswcjtpxfa";
    static constexpr std::string_view bases = "0123456789ABCDEF";
    static constexpr int ENCRYPTION_ADDEND = 347;
    static constexpr int CHARACTER_THRESHOLD = 200;

    // The shared component, on a kept object "BasicEncryption" made on first use.
    static BasicEncryption* Instance();

    // A missing (empty) key means keyDefault. A key of fewer than 16 characters cannot
    // substitute every digit: logged, and the result is empty (scrambling) or none.
    static std::string EncryptImmediateFast(std::string_view input, std::string_view keyOverride = {});
    static std::optional<std::string> DecryptImmediateFast(std::string_view input, std::string_view keyOverride = {});

    // The four-digit group of the code unit at position idx counted from the end.
    static std::string GetEncryptedHexString(std::u16string_view input, int idx);
    // The code unit of a four-digit group found at digit offset idx; none for a group that is
    // not hexadecimal.
    static std::optional<std::u16string> GetDecryptedHexString(std::string_view input, int idx);
    // The code unit of the group at offset charCount - idx - 4 of the first charCount digits;
    // none when that group lies outside the buffer or is not hexadecimal.
    static std::optional<std::u16string> GetDecryptedHexString2(std::string_view buffer, int charCount, int idx);

    static bool IsEncryptionKeyValid(std::string_view key);

    // The step-wise routines, reporting to this component; they always use keyDefault.
    Platform::Routine Encrypt(std::string input);
    Platform::Routine Decrypt(std::string input);

    std::string encryptImmediate(std::string_view input);
    // A component runs one step-wise operation at a time; a second is refused and its
    // callback gets none. A caller that must go on tests _pIsBusy() first.
    void encrypt(std::string input, ReturnFunction callback);
    void decrypt(std::string input, ReturnFunction callback);
    void encrpytionComplete(const std::optional<std::string>& text);
    void decrpytionComplete(const std::optional<std::string>& text);

    bool _pIsBusy() const { return _isBusy; }

private:
    static std::mt19937& Noise();

    ReturnFunction returnOnEncryptionComplete;
    ReturnFunction returnOnDecryptionComplete;
    bool _isBusy = false;
};

/*
 * Turns UTF-8 text into letters of a key and back. Scrambling writes the 16-bit units, last one
 * first, as hexadecimal groups shifted by position and a fixed addend, mixes in random digits,
 * reverses the whole and swaps digits for key letters; reading back undoes these steps in the
 * opposite order. The immediate forms do this in one call, while encrypt and decrypt start a
 * routine that pauses along the way and reports through a stored callback. One busy flag covers
 * both directions. The noise generator and the shared component are static state that the reset
 * registry can put back.
 */
#include "persistence/BasicEncryption.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/text/Utf16.h"

namespace {

// Invalid UTF-8 reads as U+FFFD, so every input has a 16-bit form; a lone surrogate (only a
// tampered text yields one) comes back as U+FFFD.
std::u16string ToUtf16(std::string_view s) { return Platform::Utf16::FromUtf8(s); }
std::string ToUtf8(std::u16string_view s) { return Platform::Utf16::ToUtf8(s); }

// Both letter cases count as digits; -1 marks any other character and makes ParseGroup reject the
// whole group.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Exactly four digits are required, so the value stays within 0 to 65535 and cannot overflow an
// int. "019C" gives 412.
std::optional<int> ParseGroup(std::string_view group) {
    if (group.size() != 4) return std::nullopt;
    int v = 0;
    for (char c : group) {
        const int d = HexValue(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

std::string_view KeyOrDefault(std::string_view key) { return key.empty() ? BasicEncryption::keyDefault : key; }

// op is the name of the calling method, for the log. Characters after the sixteenth are accepted
// but play no part in the substitution.
bool CheckKeyLength(std::string_view key, const char* op) {
    if (key.size() >= BasicEncryption::bases.size()) return true;
    Platform::Log::Error(std::string(BasicEncryption::LOG_TAG) + op + ": key has fewer than 16 characters");
    return false;
}

// Writes the groups from the last unit to the first. For "AB", B gives 66 + 0 + 347 = 413 and A
// gives 65 + 1 + 347 = 413, so both groups read 019D: equal groups need not mean equal characters.
std::string Digits(std::u16string_view s) {
    std::string out;
    out.reserve(s.size() * 4);
    for (int idx = 0; idx < static_cast<int>(s.size()); ++idx) out += BasicEncryption::GetEncryptedHexString(s, idx);
    return out;
}

// Puts one random digit before the third digit and then before every third one after it: d0 d1 N
// d2 d3 d4 N d5. The noise thus lands at positions 2, 6, 10 and so on, which IsNoisePosition
// relies on, and four digits become five characters.
std::string AddNoise(const std::string& digits, std::mt19937& noise) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    std::uniform_int_distribution<int> pick(0, 15);
    int counter = 0;
    for (char d : digits) {
        if (counter > 1) {
            out.push_back(BasicEncryption::bases[static_cast<std::size_t>(pick(noise))]);
            counter = 0;
        } else {
            ++counter;
        }
        out.push_back(d);
    }
    return out;
}

// Each digit must occur in bases, upper case included, because the result of find is used as an
// index unchecked. GetEncryptedHexString and AddNoise produce nothing else.
std::string Substitute(const std::string& digits, std::string_view key) {
    std::string out(digits.size(), ' ');
    for (std::size_t i = 0; i < digits.size(); ++i)
        out[i] = key[BasicEncryption::bases.find(digits[i])];
    return out;
}

// Counts positions in the order AddNoise wrote them, so a scrambled text must be reversed before
// this test. It has to change together with the counter logic of AddNoise and Encrypt.
bool IsNoisePosition(std::size_t i) { return i % 4 == 2; }

void LogMalformed(const char* op, const std::string& why) {
    Platform::Log::Error(std::string(BasicEncryption::LOG_TAG) + op + ": not a scrambled text: " + why);
}

}  // namespace

// One generator serves all callers. It starts from the library's default seed, so a reset makes
// the noise sequence repeat; reading back drops the noise and does not depend on it.
std::mt19937& BasicEncryption::Noise() {
    static std::mt19937 generator;
    // A static initializer runs once, which keeps later calls from registering the reset action
    // again.
    static const bool registered = Platform::ResetRegistry::Add([] { generator = std::mt19937(); });
    (void)registered;
    return generator;
}

namespace {
Platform::Ref<BasicEncryption>& SharedInstance() {
    static Platform::Ref<BasicEncryption> instance;
    static const bool registered = Platform::ResetRegistry::Add([] { instance.Reset(); });
    (void)registered;
    return instance;
}
}  // namespace

BasicEncryption* BasicEncryption::Instance() {
    auto& instance = SharedInstance();
    // The reference is empty on first use and again after a reset, and in both cases a new object
    // is made and kept across scene changes.
    if (!instance) {
        Platform::SceneObject* go = Platform::SceneObject::Create("BasicEncryption");
        Platform::Runtime::Get().KeepAcrossScenes(go);
        instance.Reset(go->AddComponent<BasicEncryption>());
    }
    return instance.Get();
}

// Since idx counts from the end, the unit is read at n - 1 - idx. An index outside the text gives
// an empty string rather than a group.
std::string BasicEncryption::GetEncryptedHexString(std::u16string_view input, int idx) {
    const auto n = static_cast<int>(input.size());
    if (idx < 0 || idx >= n) return {};
    // Modulo 2^16 keeps every group at four digits; the reader truncates to 16 bits likewise.
    const unsigned sum = (static_cast<unsigned>(input[static_cast<std::size_t>(n - 1 - idx)]) +
                          static_cast<unsigned>(idx) + ENCRYPTION_ADDEND) & 0xFFFFu;
    std::string out(4, '0');
    // Fills the group from its lowest digit backwards, leaving leading zeros in place: 412 becomes
    // 019C.
    for (int i = 3, v = static_cast<int>(sum); i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = bases[v & 15];
    return out;
}

std::optional<std::u16string> BasicEncryption::GetDecryptedHexString(std::string_view input, int idx) {
    const std::optional<int> v = ParseGroup(input);
    if (!v) return std::nullopt;
    // idx is a digit offset, so idx / 4 is the position that was added when scrambling. The mask
    // also undoes a wrapped sum: unit FFFF was stored as 65535 + 347 - 65536 = 346, and 346 - 347
    // = -1 masks back to FFFF.
    return std::u16string(1, static_cast<char16_t>((*v - idx / 4 - ENCRYPTION_ADDEND) & 0xFFFF));
}

std::optional<std::u16string> BasicEncryption::GetDecryptedHexString2(std::string_view buffer, int charCount, int idx) {
    // Walks the groups from the back, so a rising idx yields the units in reading order. With the
    // 8 digits of "AB", idx 0 reads offset 4 and gives 413 - 1 - 347 = 65, which is A; idx 4 reads
    // offset 0 and gives B.
    const int start = charCount - idx - 4;
    if (start < 0 || charCount > static_cast<int>(buffer.size())) return std::nullopt;
    const std::optional<int> v = ParseGroup(buffer.substr(static_cast<std::size_t>(start), 4));
    if (!v) return std::nullopt;
    return std::u16string(1, static_cast<char16_t>((*v - start / 4 - ENCRYPTION_ADDEND) & 0xFFFF));
}

// Asks for more than CheckKeyLength: exactly 16 different letters from a to z. Distinct letters
// are what make the substitution reversible, since a repeated one would stand for two digits.
bool BasicEncryption::IsEncryptionKeyValid(std::string_view key) {
    if (key.size() != 16) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] < 'a' || key[i] > 'z') return false;
        if (key.find(key[i], i + 1) != std::string_view::npos) return false;
    }
    return true;
}

// With keyDefault, "A" becomes 019C, then 01N9C with noise N, then C9N10 reversed, and finally
// pc?qh, where ? is the letter for N. Empty input gives an empty text, the same result as a key
// that is too short.
std::string BasicEncryption::EncryptImmediateFast(std::string_view input, std::string_view keyOverride) {
    const std::string_view key = KeyOrDefault(keyOverride);
    if (!CheckKeyLength(key, "EncryptImmediateFast")) return {};
    std::string noisy = AddNoise(Digits(ToUtf16(input)), Noise());
    std::reverse(noisy.begin(), noisy.end());
    return Substitute(noisy, key);
}

std::optional<std::string> BasicEncryption::DecryptImmediateFast(std::string_view input, std::string_view keyOverride) {
    const std::string_view key = KeyOrDefault(keyOverride);
    if (!CheckKeyLength(key, "DecryptImmediateFast")) return std::nullopt;
    std::string text(input);
    for (char& c : text) {
        // Looks at the first 16 key characters, the ones Substitute can emit. A character not
        // found there stays as it is and is judged later, when its group is parsed, unless it sits
        // at a noise position.
        const std::size_t at = key.substr(0, bases.size()).find(c);
        if (at != std::string_view::npos) c = bases[at];
    }
    std::reverse(text.begin(), text.end());
    std::string digits;
    digits.reserve(text.size());
    // The text is back in the order AddNoise produced, so the noise can be dropped by position
    // alone.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsNoisePosition(i)) digits.push_back(text[i]);
    const auto count = static_cast<int>(digits.size());
    // Each unit took four digits, so a remainder means characters were lost or added. Six
    // characters, for example, leave five digits after one noise digit is dropped.
    if (count % 4 != 0) {
        LogMalformed("DecryptImmediateFast", "digit count " + std::to_string(count) + " is not a multiple of 4");
        return std::nullopt;
    }
    std::u16string plain;
    plain.reserve(digits.size() / 4);
    for (int idx = 0; idx < count; idx += 4) {
        const auto unit = GetDecryptedHexString2(digits, count, idx);
        if (!unit) {
            LogMalformed("DecryptImmediateFast", "group '" + digits.substr(static_cast<std::size_t>(count - idx - 4), 4) +
                                                     "' is not hexadecimal");
            return std::nullopt;
        }
        plain += *unit;
    }
    return ToUtf8(plain);
}

// Goes through the same stages as EncryptImmediateFast with keyDefault, so DecryptImmediateFast
// without a key reads the result.
std::string BasicEncryption::encryptImmediate(std::string_view input) {
    const std::u16string s = ToUtf16(input);
    std::string digits;
    for (int idx = 0; idx < static_cast<int>(s.size()); ++idx) digits += GetEncryptedHexString(s, idx);
    std::string noisy = AddNoise(digits, Noise());
    std::string reversed;
    for (auto it = noisy.rbegin(); it != noisy.rend(); ++it) reversed += *it;
    return Substitute(reversed, keyDefault);
}

// Takes the text by value so that the routine owns it across pauses. The stages match those of the
// immediate forms, and the result goes to the callback held in returnOnEncryptionComplete.
Platform::Routine BasicEncryption::Encrypt(std::string input) {
    const std::u16string s = ToUtf16(input);
    const int n = static_cast<int>(s.size());
    std::string digits;
    for (int idx = 0; idx < n; ++idx) {
        digits += GetEncryptedHexString(s, idx);
        // Index 0 meets this test too, so even a short text pauses once in each stage; an empty
        // text does not pause at all.
        if (idx % CHARACTER_THRESHOLD == 0) co_await Platform::WaitForSeconds(0.0f);
    }
    std::string noisy;
    std::uniform_int_distribution<int> pick(0, 15);
    int counter = 0;
    for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
        if (counter > 1) {
            noisy.push_back(bases[static_cast<std::size_t>(pick(Noise()))]);
            counter = 0;
        } else {
            ++counter;
        }
        noisy.push_back(digits[static_cast<std::size_t>(i)]);
        if (i % CHARACTER_THRESHOLD == 0) co_await Platform::WaitForSeconds(0.0f);
    }
    std::string reversed(noisy.size(), ' ');
    for (int i = 0; i < static_cast<int>(noisy.size()); ++i) {
        reversed[static_cast<std::size_t>(i)] = noisy[noisy.size() - 1 - static_cast<std::size_t>(i)];
        if (i % CHARACTER_THRESHOLD == 0) co_await Platform::WaitForSeconds(0.0f);
    }
    std::string out(reversed.size(), ' ');
    for (int i = 0; i < static_cast<int>(reversed.size()); ++i) {
        out[static_cast<std::size_t>(i)] = keyDefault[bases.find(reversed[static_cast<std::size_t>(i)])];
        if (i % CHARACTER_THRESHOLD == 0) co_await Platform::WaitForSeconds(0.0f);
    }
    encrpytionComplete(out);
}

// Unlike DecryptImmediateFast, this drops characters that are not in the key, which shifts the
// positions of those that follow. A malformed text ends in a call with none, so the callback is
// reached on failure as well.
Platform::Routine BasicEncryption::Decrypt(std::string input) {
    std::string digitsAndNoise;
    for (int i = 0; i < static_cast<int>(input.size()); ++i) {
        const std::size_t at = keyDefault.find(input[static_cast<std::size_t>(i)]);
        if (at != std::string_view::npos) digitsAndNoise.push_back(bases[at]);
        if (i % CHARACTER_THRESHOLD == 0) co_await Platform::WaitForSeconds(0.0f);
    }
    std::string reversed(digitsAndNoise.size(), ' ');
    for (int i = 0; i < static_cast<int>(digitsAndNoise.size()); ++i) {
        reversed[static_cast<std::size_t>(i)] = digitsAndNoise[digitsAndNoise.size() - 1 - static_cast<std::size_t>(i)];
        if (i % CHARACTER_THRESHOLD == 0) co_await Platform::WaitForSeconds(0.0f);
    }
    std::string digits;
    for (int i = 0; i < static_cast<int>(reversed.size()); ++i) {
        if (!IsNoisePosition(static_cast<std::size_t>(i))) digits.push_back(reversed[static_cast<std::size_t>(i)]);
        if (i % CHARACTER_THRESHOLD == 0) co_await Platform::WaitForSeconds(0.0f);
    }
    if (digits.size() % 4 != 0) {
        LogMalformed("Decrypt", "digit count " + std::to_string(digits.size()) + " is not a multiple of 4");
        decrpytionComplete(std::nullopt);
        co_return;
    }
    std::u16string plain;
    for (int idx = 0; idx < static_cast<int>(digits.size()); idx += 4) {
        const auto unit = GetDecryptedHexString(std::string_view(digits).substr(static_cast<std::size_t>(idx), 4), idx);
        if (!unit) {
            LogMalformed("Decrypt", "group '" + digits.substr(static_cast<std::size_t>(idx), 4) + "' is not hexadecimal");
            decrpytionComplete(std::nullopt);
            co_return;
        }
        // The groups hold the last unit first, so each new unit goes in front of those already
        // read.
        plain.insert(0, *unit);
        // idx moves in steps of four, so this stage pauses every 50 units.
        if (idx % CHARACTER_THRESHOLD == 0) co_await Platform::WaitForSeconds(0.0f);
    }
    decrpytionComplete(ToUtf8(plain));
}

void BasicEncryption::encrypt(std::string input, ReturnFunction callback) {
    if (_isBusy) {
        Platform::Log::Error(std::string(LOG_TAG) + "Can not encrypt because busy!", this);
        // The plain input in the result slot would read as success.
        if (callback) callback(std::nullopt);
        return;
    }
    // The flag and the callback are set before the start, because an empty text reaches completion
    // without a pause.
    _isBusy = true;
    returnOnEncryptionComplete = [this, callback = std::move(callback)](const std::optional<std::string>& text) {
        // Cleared before the callback runs, so that the callback may start the next operation on
        // this component.
        _isBusy = false;
        if (callback) callback(text);
    };
    // An inactive component cannot run the routine: it fails as a refusal does.
    if (!Platform::StartRoutine(*this, Encrypt(std::move(input)))) encrpytionComplete(std::nullopt);
}

void BasicEncryption::decrypt(std::string input, ReturnFunction callback) {
    if (_isBusy) {
        Platform::Log::Error(std::string(LOG_TAG) + "Can not decrypt because busy!", this);
        // The plain input in the result slot would read as success.
        if (callback) callback(std::nullopt);
        return;
    }
    // The same flag as in encrypt: a running encryption refuses a decryption and the other way
    // round.
    _isBusy = true;
    returnOnDecryptionComplete = [this, callback = std::move(callback)](const std::optional<std::string>& text) {
        _isBusy = false;
        if (callback) callback(text);
    };
    // An inactive component cannot run the routine: it fails as a refusal does.
    if (!Platform::StartRoutine(*this, Decrypt(std::move(input)))) decrpytionComplete(std::nullopt);
}

void BasicEncryption::encrpytionComplete(const std::optional<std::string>& text) {
    // Calls a copy, because the callback may start another operation that replaces the stored
    // function while it is still running.
    if (ReturnFunction done = returnOnEncryptionComplete) done(text);
}

void BasicEncryption::decrpytionComplete(const std::optional<std::string>& text) {
    if (ReturnFunction done = returnOnDecryptionComplete) done(text);
}

/*
 * Runs the marked form fields of a request through the text scrambler. The instance works as a
 * loop over a cursor: NextText moves it, CurrentText gives the text under it and Apply writes the
 * result back in its place. A long text leaves the loop, and OnScrambled enters it again from the
 * scrambler's callback. The static pair does its work in one call on a plain list; unscrambling
 * needs the same key override and single-entry key that scrambling was given.
 */
#include "services/FormDataEncryption.h"

#include <string>

#include "persistence/BasicEncryption.h"
#include "platform/Log.h"
#include "platform/text/Regional.h"

namespace {
// The scrambler counts 16-bit code units.
std::size_t Utf16Length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        // Continuation bytes (10xxxxxx) are passed over, so a character counts once; a lead byte
        // from 0xF0 up starts a four-byte character, which takes two UTF-16 units. One-, two- and
        // four-byte characters in a row are 7 bytes and give 1 + 1 + 2 = 4.
        if ((c & 0xC0) != 0x80) ++n;
        if (c >= 0xF0) ++n;
    }
    return n;
}

bool IsMarked(const FormDataEntry& e) { return e.doEncrypt; }
}  // namespace

SimpleDataSerializer& FormDataEncryption::_queryStringParser() {
    static SimpleDataSerializer parser(u'&', u'=', std::string());
    return parser;
}

FormDataEncryption::FormDataEncryption(std::shared_ptr<DownloadRequest> request_, DOnComplete onComplete)
    : request(std::move(request_)), _onComplete(std::move(onComplete)) {
    // Must exist before Continue, which may already hand a weak pointer to it to the scrambler.
    // With short texts alone the whole run, onComplete included, ends inside this constructor.
    _alive = std::make_shared<FormDataEncryption*>(this);
    Continue();
}

FormDataEncryption::~FormDataEncryption() {
    if (_alive) *_alive = nullptr;
}

// The cursor starts at index -1 with _isValue true, as if an entry before the first were done, so
// the first call goes straight to the search. With entries 0 and 2 marked the calls give key 0,
// value 0, key 2, value 2, then false.
bool FormDataEncryption::NextText() {
    if (!request) return false;
    std::vector<FormDataEntry>& entries = request->formData;
    if (!_isValue && _changeIndex >= 0 && _changeIndex < static_cast<int>(entries.size())) {
        _isValue = true;
        return true;
    }
    for (int i = _changeIndex + 1; i < static_cast<int>(entries.size()); ++i) {
        if (IsMarked(entries[static_cast<std::size_t>(i)])) {
            _changeIndex = i;
            _isValue = false;
            return true;
        }
    }
    return false;
}

// A reference into the list itself, with no check of the index: call it only while the cursor
// stands on an entry that is still there.
std::string& FormDataEncryption::CurrentText() {
    FormDataEntry& entry = request->formData[static_cast<std::size_t>(_changeIndex)];
    return _isValue ? entry.value : entry.key;
}

bool FormDataEncryption::Apply(const std::string& result) {
    // Continue passes over empty texts, so an empty result can only mean failure.
    if (result.empty()) {
        Platform::Log::Error("Uh oh. Encryption failed!");
        _hasFailed = true;
        return false;
    }
    CurrentText() = result;
    return true;
}

void FormDataEncryption::Continue() {
    while (NextText()) {
        const std::string text = CurrentText();
        // Nothing to hide, and the scrambler gives nothing for it.
        if (text.empty()) continue;
        BasicEncryption* scrambler = BasicEncryption::Instance();
        // A busy scrambler would hand the text back as it is; scrambled at once it goes out
        // in the same form, one frame the longer.
        if (Utf16Length(text) > static_cast<std::size_t>(BasicEncryption::CHARACTER_THRESHOLD) &&
            !scrambler->_pIsBusy()) {
            std::weak_ptr<FormDataEncryption*> self = _alive;
            scrambler->encrypt(text, [self, text](const std::optional<std::string>& result) {
                if (auto s = self.lock(); s && *s) (*s)->OnScrambled(text, result);
            });
            // The cursor stays on this text until OnScrambled has stored the result; looping on
            // would move it and put the result into the wrong field.
            return;
        }
        if (!Apply(scrambler->encryptImmediate(text))) return;
    }
    // Also reached with nothing marked or with a null request, which onComplete is then given as
    // it is. The flag is set first, so the callback already sees the run as complete.
    _isComplete = true;
    if (_onComplete) _onComplete(request);
}

void FormDataEncryption::OnScrambled(const std::string& input, const std::optional<std::string>& result) {
    // The request is public and its list may have shrunk while the scramble ran. The result then
    // has no place to go, and the run ends without onComplete.
    if (!request || _changeIndex >= static_cast<int>(request->formData.size())) return;
    // None: the scrambler could not take the text on; scrambled at once it goes out the same.
    const std::string scrambled = result ? *result : BasicEncryption::Instance()->encryptImmediate(input);
    if (Apply(scrambled)) Continue();
}

void FormDataEncryption::EncryptImmediate(std::vector<FormDataEntry>& formData, std::string_view encryptionKeyOverride,
                                          std::string_view singleEncryptedEntryKey) {
    if (singleEncryptedEntryKey.empty()) {
        for (FormDataEntry& e : formData) {
            if (!IsMarked(e)) continue;
            // The mark stays on, since DecryptImmediate finds the entries by it; a second call
            // would scramble the scrambled text again.
            e.key = BasicEncryption::EncryptImmediateFast(e.key, encryptionKeyOverride);
            e.value = BasicEncryption::EncryptImmediateFast(e.value, encryptionKeyOverride);
        }
        return;
    }
    // A marked key "a&b" with the value "1" packs as "a%26b=1&". Unmarked entries move to `kept`
    // in their old order.
    std::string packed;
    std::vector<FormDataEntry> kept;
    for (FormDataEntry& e : formData) {
        if (!IsMarked(e)) {
            kept.push_back(std::move(e));
            continue;
        }
        // Keys are escaped too: a key holding "&" or "=" would break the packing.
        packed += Platform::UrlEscape(e.key) + "=" + Platform::UrlEscape(e.value) + "&";
    }
    formData = std::move(kept);
    // With nothing marked no field is added, and DecryptImmediate, finding no such key, leaves the
    // list alone.
    if (packed.empty()) return;
    formData.emplace_back(std::string(singleEncryptedEntryKey),
                          BasicEncryption::EncryptImmediateFast(packed, encryptionKeyOverride), true);
}

void FormDataEncryption::DecryptImmediate(std::vector<FormDataEntry>& formData, std::string_view encryptionKeyOverride,
                                          std::string_view singleEncryptedEntryKey) {
    if (singleEncryptedEntryKey.empty()) {
        // Into a copy first, so a text that does not unscramble leaves every entry as it was.
        std::vector<FormDataEntry> out = formData;
        for (FormDataEntry& e : out) {
            if (!IsMarked(e)) continue;
            std::optional<std::string> key = BasicEncryption::DecryptImmediateFast(e.key, encryptionKeyOverride);
            std::optional<std::string> value = BasicEncryption::DecryptImmediateFast(e.value, encryptionKeyOverride);
            if (!key || !value) {
                Platform::Log::Error(std::string(LOG_TAG) + "DecryptImmediate: Failed to decrypt an entry; nothing changed");
                return;
            }
            e.key = std::move(*key);
            e.value = std::move(*value);
        }
        formData = std::move(out);
        return;
    }
    // The first entry with this exact key is taken, whether marked or not.
    auto packedAt = formData.end();
    for (auto it = formData.begin(); it != formData.end(); ++it) {
        if (it->key == singleEncryptedEntryKey) {
            packedAt = it;
            break;
        }
    }
    if (packedAt == formData.end()) return;
    const std::optional<std::string> packed = BasicEncryption::DecryptImmediateFast(packedAt->value, encryptionKeyOverride);
    if (!packed) {
        Platform::Log::Error(std::string(LOG_TAG) + "DecryptImmediate: Failed to decrypt entry [" +
                             std::string(singleEncryptedEntryKey) + "]; nothing changed");
        return;
    }
    std::vector<FormDataEntry> unpacked;
    _queryStringParser().DeserializePairs(
        *packed, [](int) {},
        [&unpacked](int, const std::string& key, const SimpleDataSerializer::Text& value) {
            // The packing ends every pair with "&": the empty last piece is no entry.
            if (key.empty() && !value) return;
            // An empty value reads as the null token; it was packed as the empty text.
            unpacked.emplace_back(Platform::UrlUnescape(key), Platform::UrlUnescape(value.value_or("")), true);
        });
    // Erased before the pairs are added, because push_back may move the list's storage and leave
    // packedAt dangling. Restored entries come last: a and c packed around an unmarked b come back
    // as b, a, c.
    formData.erase(packedAt);
    for (FormDataEntry& e : unpacked) formData.push_back(std::move(e));
}

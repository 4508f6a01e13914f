#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "persistence/SimpleDataSerializer.h"
#include "services/DownloadRequest.h"

// Scrambles and unscrambles the form fields marked `doEncrypt`, with the reversible text
// scrambler: entry by entry, or packed into one field as "key=value&" pairs (keys and values
// URL-escaped). Obfuscation against casual reading, not secrecy.
class FormDataEncryption {
public:
    using DOnComplete = std::function<void(const std::shared_ptr<DownloadRequest>& request)>;

    static constexpr const char* LOG_TAG = "[FormDataEncryption] ";

    // Starts at once: each marked entry's key, then its value, with the built-in key; long
    // texts are scrambled over frames. `onComplete` runs when every marked entry is done, and
    // never when a text fails to scramble (the request is then only partly scrambled).
    FormDataEncryption(std::shared_ptr<DownloadRequest> request, DOnComplete onComplete);
    ~FormDataEncryption();
    FormDataEncryption(const FormDataEncryption&) = delete;
    FormDataEncryption& operator=(const FormDataEncryption&) = delete;

    // An empty key override means the built-in key; an empty single-entry key scrambles entry
    // by entry.
    static void EncryptImmediate(std::vector<FormDataEntry>& formData, std::string_view encryptionKeyOverride = {},
                                 std::string_view singleEncryptedEntryKey = {});
    // A text that does not unscramble logs an error and leaves the list as it was.
    static void DecryptImmediate(std::vector<FormDataEntry>& formData, std::string_view encryptionKeyOverride = {},
                                 std::string_view singleEncryptedEntryKey = {});

    // "&" between pairs, "=" between key and value, the empty text for none.
    static SimpleDataSerializer& _queryStringParser();

    bool _pIsComplete() const { return _isComplete; }
    bool _pHasFailed() const { return _hasFailed; }

    std::shared_ptr<DownloadRequest> request;

private:
    void Continue();
    // Moves to the next text to scramble; false when none is left.
    bool NextText();
    std::string& CurrentText();
    void OnScrambled(const std::string& input, const std::optional<std::string>& result);
    bool Apply(const std::string& result);

    DOnComplete _onComplete;
    int _changeIndex = -1;
    bool _isValue = true;
    bool _isComplete = false;
    bool _hasFailed = false;
    // Reached by a frame-sliced scramble that reports after this object is gone.
    std::shared_ptr<FormDataEncryption*> _alive;
};

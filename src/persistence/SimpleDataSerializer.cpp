/*
 * Turns key-value data into delimited text and back through callbacks, so it needs no knowledge of
 * the caller's containers. Both directions work in layers: records are made of pairs, and pairs of
 * a key and a value. Static forms take the separators and null token as arguments, and instance
 * forms pass in their own. Instance writers build their text in the shared _sb and move it out, so
 * a callback must not write with the same instance, nor may two threads. Readers cut the input
 * into views and copy text only to hand it to a callback.
 */
#include "persistence/SimpleDataSerializer.h"

#include <exception>

#include "platform/Log.h"

namespace {
// UTF-8 of one code unit. UTF-8 synchronises itself, so searching for these bytes in UTF-8 text
// finds exactly the code point, never the middle of another one.
std::string Encode(char16_t c) {
    // The separator must not be a surrogate half: that would encode to three bytes which
    // well-formed UTF-8 never contains, so no split would find it.
    std::string out;
    const auto v = static_cast<unsigned>(c);
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        // Two bytes: U+00AC, the default list separator, gives 0xC0 | 2 = 0xC2 and 0x80 | 0x2C =
        // 0xAC.
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        // Three bytes: U+20AC gives 0xE2, 0x82, 0xAC. Four are never needed, as a char16_t ends at
        // 0xFFFF.
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
    return out;
}

// For log messages only, where a missing value and an empty one look the same.
std::string TextOrEmpty(const SimpleDataSerializer::Text& t) { return t ? *t : std::string(); }
}  // namespace

// No null token: pairs with a missing value are left out when writing.
SimpleDataSerializer::SimpleDataSerializer()
    : SimpleDataSerializer(DEFAULT_RECORD_SEPARATOR, DEFAULT_PAIR_SEPARATOR, DEFAULT_KEY_VALUE_SEPARATOR,
                           std::nullopt) {}

SimpleDataSerializer::SimpleDataSerializer(Text nullValue)
    : SimpleDataSerializer(DEFAULT_RECORD_SEPARATOR, DEFAULT_PAIR_SEPARATOR, DEFAULT_KEY_VALUE_SEPARATOR,
                           std::move(nullValue)) {}

// Without a record separator, reading takes the whole text as one record, and several written
// records would run together.
SimpleDataSerializer::SimpleDataSerializer(char16_t pairSeparator, char16_t keyValueSeparator, Text nullValue)
    : SimpleDataSerializer(INVALID_SEPARATOR, pairSeparator, keyValueSeparator, std::move(nullValue)) {}

// The separators in use must differ from one another. Reading cuts by record, then pair, then key
// and value, so an outer separator equal to an inner one would tear pairs apart.
SimpleDataSerializer::SimpleDataSerializer(char16_t recordSeparator, char16_t pairSeparator,
                                           char16_t keyValueSeparator, Text nullValue)
    : _recordSeparator(recordSeparator),
      _pairSeparator(pairSeparator),
      _keyValueSeparator(keyValueSeparator),
      _nullValue(std::move(nullValue)) {}

void SimpleDataSerializer::AppendSeparator(char16_t separator, std::string& sb) {
    if (separator == INVALID_SEPARATOR) return;
    sb += Encode(separator);
}

// The pieces point into `data`, which must outlive them. There is at least one piece even for
// empty text, and "a;b;" gives "a", "b" and "".
std::vector<std::string_view> SimpleDataSerializer::Split(std::string_view data, char16_t separator) {
    std::vector<std::string_view> pieces;
    // Handled before the search because U+0000 would encode to a real NUL byte and split at any
    // NUL in the data.
    if (separator == INVALID_SEPARATOR) {
        pieces.push_back(data);
        return pieces;
    }
    const std::string sep = Encode(separator);
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = data.find(sep, start);
        if (at == std::string_view::npos) {
            pieces.push_back(data.substr(start));
            return pieces;
        }
        pieces.push_back(data.substr(start, at - start));
        // Steps over the whole encoded separator, which can be up to three bytes long.
        start = at + sep.size();
    }
}

void SimpleDataSerializer::LogMissingListElement(std::size_t index) {
    Platform::Log::Error(LOG_TAG + "SerializeList: No object at index " + std::to_string(index));
}

// --- writing ---

void SimpleDataSerializer::SerializeRecords(int recordCount, const DGetPairCount& getPairCount,
                                            const DGetRecordText& getKey, const DGetRecordText& getValue,
                                            char16_t recordSeparator, char16_t pairSeparator,
                                            char16_t keyValueSeparator, const Text& nullValue, std::string& sb) {
    // Starts from empty text, unlike the static SerializePairs, which must append so that records
    // can follow one another. A missing callback therefore leaves `sb` empty.
    sb.clear();
    if (!getPairCount || !getKey || !getValue) return;
    for (int r = 0; r < recordCount; ++r) {
        // Written even next to a record without pairs, which keeps record positions: "a=1##b=2"
        // has an empty middle record. Reading gives that record one pair, with an empty key and a
        // missing value.
        if (r > 0) AppendSeparator(recordSeparator, sb);
        const int pairCount = getPairCount(r);
        // The record number is bound here, so SerializePairs sees only pair indices. Capturing the
        // callbacks by reference is enough because the lambdas are used only during this call.
        SerializePairs(
            pairCount, [&getKey, r](int i) { return getKey(r, i); }, [&getValue, r](int i) { return getValue(r, i); },
            pairSeparator, keyValueSeparator, nullValue, sb);
    }
}

void SimpleDataSerializer::SerializePairs(int pairCount, const DGetText& getKey, const DGetText& getValue,
                                          char16_t pairSeparator, char16_t keyValueSeparator, const Text& nullValue,
                                          std::string& sb) {
    if (!getKey || !getValue) return;
    // Tracks real output, since testing i > 0 would put a separator in front of the first written
    // pair whenever earlier ones were skipped. If pair 0 has no key and pair 1 is b=2, the text is
    // "b=2", not ";b=2".
    bool wrote = false;
    for (int i = 0; i < pairCount; ++i) {
        const Text key = getKey(i);
        // A pair without a key is dropped before its value is asked for.
        if (!key) continue;
        const Text value = getValue(i);
        // With the token "null" a missing value goes on and is written as "a=null"; without a
        // token the pair is dropped.
        if (!value && !nullValue) continue;
        if (wrote) AppendSeparator(pairSeparator, sb);
        SerializeKeyValue(*key, value, keyValueSeparator, nullValue, sb);
        wrote = true;
    }
}

void SimpleDataSerializer::SerializeKeyValue(std::string_view key, const Text& value, char16_t keyValueSeparator,
                                             const Text& nullValue, std::string& sb) {
    sb += key;
    AppendSeparator(keyValueSeparator, sb);
    // When both the value and the token are missing, only "key=" is written, which reads back as
    // an empty value. SerializePairs filters that case out, so it arises only in direct calls.
    if (value) {
        sb += *value;
    } else if (nullValue) {
        sb += *nullValue;
    }
}

std::string SimpleDataSerializer::SerializeRecords(int recordCount, const DGetPairCount& getPairCount,
                                                   const DGetRecordText& getKey, const DGetRecordText& getValue) {
    SerializeRecords(recordCount, getPairCount, getKey, getValue, _recordSeparator, _pairSeparator,
                     _keyValueSeparator, _nullValue, _sb);
    std::string out = std::move(_sb);
    // A moved-from string is valid but has no specified content, so it is emptied explicitly.
    _sb.clear();
    return out;
}

std::string SimpleDataSerializer::SerializePairs(int pairCount, const DGetText& getKey, const DGetText& getValue) {
    // The static form appends, so text left by a call that ended in an exception would otherwise
    // come first.
    _sb.clear();
    SerializePairs(pairCount, getKey, getValue, _pairSeparator, _keyValueSeparator, _nullValue, _sb);
    std::string out = std::move(_sb);
    _sb.clear();
    return out;
}

std::string SimpleDataSerializer::SerializeProperties(const std::vector<SerializableProperty>& properties,
                                                      std::optional<char16_t> pairSeparator,
                                                      std::optional<char16_t> keyValueSeparator) {
    _sb.clear();
    SerializePairs(
        static_cast<int>(properties.size()), [&properties](int i) -> Text { return properties[i]._key; },
        [&properties](int i) -> Text {
            const auto& p = properties[i];
            // A property without a getter counts as one with a missing value: it is written as the
            // null token if there is one, and left out if there is none.
            return p._serialize ? p._serialize() : std::nullopt;
        },
        pairSeparator.value_or(_pairSeparator), keyValueSeparator.value_or(_keyValueSeparator), _nullValue, _sb);
    std::string out = std::move(_sb);
    _sb.clear();
    return out;
}

std::string SimpleDataSerializer::Serialize(ISerializable& obj) {
    // Default separators and no null token, the same settings Deserialize<T> reads with.
    SimpleDataSerializer serializer;
    return serializer.SerializeProperties(obj.GetKeySerializableProperties());
}

// --- reading ---

void SimpleDataSerializer::DeserializeRecords(std::string_view data, const DSetRecordCount& setRecordCount,
                                              const DSetRecordPairCount& setPairCount, const DSetRecordPair& setPair,
                                              char16_t recordSeparator, char16_t pairSeparator,
                                              char16_t keyValueSeparator, const Text& nullValue) {
    if (!setPair) {
        Platform::Log::Error(LOG_TAG + "DeserializeRecords: No setPair callback; nothing read");
        return;
    }
    const std::vector<std::string_view> records = Split(data, recordSeparator);
    // Reported before any pair, so the receiver can size its storage. Empty text counts as one
    // record.
    if (setRecordCount) setRecordCount(static_cast<int>(records.size()));
    for (std::size_t r = 0; r < records.size(); ++r) {
        const int record = static_cast<int>(r);
        DSetPairCount pairCount;
        // Wrapped only if given. An empty std::function tells DeserializePairs to report no count,
        // whereas a wrapper around an empty one would throw when called.
        if (setPairCount) pairCount = [&setPairCount, record](int count) { setPairCount(record, count); };
        DeserializePairs(
            records[r], pairCount,
            [&setPair, record](int i, const std::string& key, const Text& value) { setPair(record, i, key, value); },
            pairSeparator, keyValueSeparator, nullValue);
    }
}

void SimpleDataSerializer::DeserializePairs(std::string_view data, const DSetPairCount& setPairCount,
                                            const DSetPair& setPair, char16_t pairSeparator,
                                            char16_t keyValueSeparator, const Text& nullValue) {
    if (!setPair) {
        Platform::Log::Error(LOG_TAG + "DeserializePairs: No setPair callback; nothing read");
        return;
    }
    const std::vector<std::string_view> pieces = Split(data, pairSeparator);
    // Counts empty pieces too, so the count matches the indices passed to setPair: "a=1;;b=2"
    // reports 3, and index 1 has an empty key and a missing value.
    if (setPairCount) setPairCount(static_cast<int>(pieces.size()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const int index = static_cast<int>(i);
        DeserializeKeyValue(
            pieces[i], [&setPair, index](const std::string& key, const Text& value) { setPair(index, key, value); },
            keyValueSeparator, nullValue);
    }
}

void SimpleDataSerializer::DeserializeKeyValue(std::string_view data, const DSetKeyValue& setPair,
                                               char16_t keyValueSeparator, const Text& nullValue) {
    if (!setPair) {
        Platform::Log::Error(LOG_TAG + "DeserializeKeyValue: No setPair callback; nothing read");
        return;
    }
    const std::vector<std::string_view> parts = Split(data, keyValueSeparator);
    // Split returns at least one piece, so parts[0] exists even for empty text.
    const std::string key(parts[0]);
    // A piece without a separator (an empty piece, a doubled or trailing pair separator) is a key
    // without a value rather than the end of reading: a damaged text still gives its other pairs.
    if (parts.size() < 2) {
        setPair(key, std::nullopt);
        return;
    }
    // Later parts are ignored: "a=b=c" gives the value "b".
    const std::string_view value = parts[1];
    // The token must match the whole value: with "null", "a=null" is missing but "a=nullx" is
    // text.
    if (nullValue && value == *nullValue) {
        setPair(key, std::nullopt);
    } else {
        // "a=" arrives here as an empty string, which differs from "a", whose value is missing.
        setPair(key, std::string(value));
    }
}

void SimpleDataSerializer::DeserializeRecords(std::string_view data, const DSetRecordCount& setRecordCount,
                                              const DSetRecordPairCount& setPairCount,
                                              const DSetRecordPair& setPair) const {
    DeserializeRecords(data, setRecordCount, setPairCount, setPair, _recordSeparator, _pairSeparator,
                       _keyValueSeparator, _nullValue);
}

void SimpleDataSerializer::DeserializePairs(std::string_view data, const DSetPairCount& setPairCount,
                                            const DSetPair& setPair) const {
    DeserializePairs(data, setPairCount, setPair, _pairSeparator, _keyValueSeparator, _nullValue);
}

void SimpleDataSerializer::DeserializeProperties(const std::vector<SerializableProperty>& properties,
                                                 std::string_view data, std::optional<char16_t> pairSeparator,
                                                 std::optional<char16_t> keyValueSeparator) const {
    // If there are fewer pieces than properties, the remaining properties are not called and keep
    // what they had. Empty text is still one piece, so the first property receives a missing
    // value.
    const std::vector<std::string_view> pieces = Split(data, pairSeparator.value_or(_pairSeparator));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Earlier pairs have been applied by now: with two properties, "a=1;b=2;c=3" sets both and
        // stops at pair 2.
        if (i >= properties.size()) {
            Platform::Log::Error(LOG_TAG + "DeserializeProperties: The text has more pairs than the " +
                                 std::to_string(properties.size()) + " properties; stopped at pair " +
                                 std::to_string(i));
            return;
        }
        const SerializableProperty& property = properties[i];
        DeserializeKeyValue(
            pieces[i],
            [&property](const std::string&, const Text& value) {
                // A property without a setter still uses up its pair, so the ones after it stay
                // aligned.
                if (!property._deserialize) return;
                // Caught for each property, so one unreadable value does not keep the others from
                // being read. Exceptions not derived from std::exception pass through to the
                // caller.
                try {
                    property._deserialize(value);
                } catch (const std::exception& e) {
                    Platform::Log::Error(LOG_TAG + " An exception was thrown in SerializableProperty._deserialize(): "
                                                   "key = \"" +
                                         property._key + "\", serialized value = \"" + TextOrEmpty(value) +
                                         "\". The exception was:");
                    Platform::Log::Error(LOG_TAG + " " + e.what());
                }
            },
            keyValueSeparator.value_or(_keyValueSeparator), _nullValue);
    }
}

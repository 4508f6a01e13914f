// Entry texts "key|TYPE|value" of a group's keys, which its debug pages show and edit.
#include "persistence/PlayerPrefsUtils.h"
#include "persistence/SaveDataGroup.h"
#include "platform/Log.h"
#include "platform/text/Regional.h"

namespace VeltoEngine::SaveData {
namespace {
using EValueType = SaveDataGroup::EValueType;

// Prefix for the static parser, which has no group and so cannot use _pLogTag().
const std::string kStaticTag = "[SaveDataGroup] ";
// When an entry is parsed only the first two of these count, so a value may hold more of them.
constexpr char kEntrySeparator = '|';

// Numbers with fractions are written and parsed through this one culture-independent format, so an
// entry reads back the same whatever the machine's regional settings are.
const Platform::RegionalFormat& Format() { return Platform::RegionalFormat::Invariant(); }

// Accepts "true" and "false" in any ASCII case with spaces or tabs around them, so " TRUE " gives
// true, while "1", "yes" and an empty text are refused. On refusal out keeps its old value.
bool ParseBool(std::string_view text, bool& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Captures text by value, so it must be created after the trimming above. Only text is
    // lowered, so the word passed in has to be lower case already.
    auto equalsNoCase = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equalsNoCase("true")) {
        out = true;
        return true;
    }
    if (equalsNoCase("false")) {
        out = false;
        return true;
    }
    return false;
}
}  // namespace

// Goes through the typed getters with a zero, false or default-constructed fallback, so a missing
// INT key yields "0" and not none. Only a string can be reported as missing. A null valueTypeData
// is treated as NULL_ and ends in the default branch.
std::optional<std::string> SaveDataGroup::GetValue(const std::string& key, const ValueTypeData* valueTypeData) {
    const EValueType type = valueTypeData ? valueTypeData->_valueType : EValueType::NULL_;
    switch (type) {
        case EValueType::INT: return Platform::Numbers::ToText(GetInt(key, 0));
        case EValueType::FLOAT: return Platform::Numbers::ToText(GetFloat(key, 0.0f), Format());
        // The empty fallback keeps a missing string apart from a stored empty one.
        case EValueType::STRING: return GetString(key, std::nullopt);
        // ParseBool ignores case, so these capitalised words read back.
        case EValueType::BOOL: return std::string(GetBool(key, false) ? "True" : "False");
        case EValueType::LONG: return Platform::Numbers::ToText(GetLong(key, 0));
        case EValueType::ULONG: return Platform::Numbers::ToText(GetULong(key, 0));
        case EValueType::DOUBLE: return Platform::Numbers::ToText(GetDouble(key, 0.0), Format());
        case EValueType::DATE_TIME: return PlayerPrefsUtils::DateTimeText(GetDateTime(key, Platform::DateTime()));
        default:
            Platform::Log::Error(_pLogTag() + "GetValue: Unexpected value type: " +
                                 (valueTypeData ? ValueTypeName(type) : std::string("null")));
            return std::nullopt;
    }
}

// Each case parses into a local first and calls its setter only on success, so text that does not
// parse leaves the stored value as it was.
bool SaveDataGroup::SetValue(const std::string& key, const std::string& valueStr, const ValueTypeData* valueTypeData) {
    const EValueType type = valueTypeData ? valueTypeData->_valueType : EValueType::NULL_;
    // Returns false so that a case can log and leave in one statement.
    auto failed = [this, &valueStr](const char* typeName) {
        Platform::Log::Error(_pLogTag() + "SetValue: Failed to parse value as " + typeName + ": " + valueStr);
        return false;
    };
    switch (type) {
        case EValueType::INT: {
            std::int32_t v = 0;
            if (!Platform::Numbers::TryParse(valueStr, v)) return failed("int");
            SetInt(key, v);
            return true;
        }
        case EValueType::FLOAT: {
            float v = 0.0f;
            if (!Platform::Numbers::TryParse(valueStr, v, Format())) return failed("float");
            SetFloat(key, v);
            return true;
        }
        // Text is taken as it stands, untrimmed and possibly empty, so this case has no parse
        // failure.
        case EValueType::STRING: SetString(key, valueStr); return true;
        case EValueType::BOOL: {
            bool v = false;
            if (!ParseBool(valueStr, v)) return failed("bool");
            SetBool(key, v);
            return true;
        }
        case EValueType::LONG: {
            std::int64_t v = 0;
            if (!Platform::Numbers::TryParse(valueStr, v)) return failed("long");
            SetLong(key, v);
            return true;
        }
        case EValueType::ULONG: {
            std::uint64_t v = 0;
            if (!Platform::Numbers::TryParse(valueStr, v)) return failed("ulong");
            SetULong(key, v);
            return true;
        }
        case EValueType::DOUBLE: {
            double v = 0.0;
            if (!Platform::Numbers::TryParse(valueStr, v, Format())) return failed("double");
            SetDouble(key, v);
            return true;
        }
        case EValueType::DATE_TIME: {
            Platform::DateTime v;
            if (!PlayerPrefsUtils::TryParseDateTime(valueStr, v)) return failed("DateTime");
            SetDateTime(key, v);
            return true;
        }
        // UNKNOWN, NULL_ and a null valueTypeData arrive here. UNKNOWN has a row in the type
        // table, so such an entry can pass DeserializeEntry's checks and is refused only at this
        // point.
        default:
            Platform::Log::Error(_pLogTag() + "SetValue: Unexpected value type: " +
                                 (valueTypeData ? ValueTypeName(type) : std::string("null")));
            return false;
    }
}

// Not a pure read: FindKeyData may register a key that the backend holds but the list lacks. Such
// a key is UNKNOWN, so it passes the type lookup and then gets no text from GetValue.
std::optional<std::string> SaveDataGroup::SerializeEntry(const std::string& key) {
    if (!_pBackend()) return std::nullopt;
    const KeyDataPtr kd = FindKeyData(key);
    if (!kd) {
        Platform::Log::Info(_pLogTag() + "SerializeEntry: Failed to find key: " + key);
        return std::nullopt;
    }
    const ValueTypeData* data = GetValueTypeData(kd->_valueType);
    if (!data) {
        Platform::Log::Info(_pLogTag() + "SerializeEntry: Failed to find value type data for type: " +
                            ValueTypeName(kd->_valueType));
        return std::nullopt;
    }
    // In practice none means an unsupported type or a string without a stored value, since the
    // other types fall back to a default text.
    const std::optional<std::string> value = GetValue(key, data);
    if (!value) {
        Platform::Log::Info(_pLogTag() + "SerializeEntry: Failed to get value string for key: " + key);
        return std::nullopt;
    }
    return SerializeEntry(key, data, value);
}

// A missing value is written like an empty one: key "hp" with type id "INT" and no value gives
// "hp|INT|", which parses back as an empty text.
std::optional<std::string> SaveDataGroup::SerializeEntry(const std::string& key, const ValueTypeData* valueTypeData,
                                                         const std::optional<std::string>& valueStr) {
    if (!valueTypeData) return std::nullopt;
    return key + kEntrySeparator + valueTypeData->_serializedTypeId + kEntrySeparator + valueStr.value_or("");
}

std::string SaveDataGroup::Serialize() {
    std::string out;
    // Iterates over a copy because SerializeEntry can register keys and so change _keyDataList
    // during the loop. The shared pointers keep each KeyData alive meanwhile.
    const std::vector<KeyDataPtr> list = _keyDataList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::optional<std::string> entry = SerializeEntry(list[i]->_key);
        // A key that cannot be serialized is logged and left out, and the rest are still written.
        if (!entry || entry->empty()) {
            Platform::Log::Error(_pLogTag() + "Serialize: Failed to serialize entry: " + std::to_string(i) + ": " +
                                 list[i]->_key);
            continue;
        }
        out += *entry;
        out += '\n';
    }
    return out;
}

// The outputs are cleared first and filled only after every check has passed, so a failure leaves
// them all empty, never half set.
bool SaveDataGroup::DeserializeEntry(std::string_view serialized, std::optional<std::string>& keyOut,
                                     const ValueTypeData*& valueTypeDataOut, std::optional<std::string>& valueStrOut) {
    keyOut.reset();
    valueTypeDataOut = nullptr;
    valueStrOut.reset();
    const std::string text(serialized);
    const std::size_t keyEnd = serialized.find(kEntrySeparator);
    // A separator at position 0 means an empty key, which is refused too.
    if (keyEnd == std::string_view::npos || keyEnd == 0) {
        Platform::Log::Error(kStaticTag + "DeserializeEntry: Failed to find key string in entry: " + text);
        return false;
    }
    const std::size_t typeEnd = serialized.find(kEntrySeparator, keyEnd + 1);
    // Catches both a missing second separator, as in "hp|INT", and an empty type id, as in
    // "hp||5".
    if (typeEnd == std::string_view::npos || typeEnd == keyEnd + 1) {
        Platform::Log::Error(kStaticTag + "DeserializeEntry: Failed to find value type string in entry: " + text);
        return false;
    }
    // In "hp|INT|5" keyEnd is 2 and typeEnd is 6, so the id starts at 3 and is 6 - 2 - 1 = 3
    // characters long.
    const std::string typeId(serialized.substr(keyEnd + 1, typeEnd - keyEnd - 1));
    const ValueTypeData* data = GetValueTypeData(typeId);
    if (!data) {
        Platform::Log::Error(kStaticTag + "DeserializeEntry: Failed to find value type: '" + typeId + "' for entry '" +
                             text + "'");
        return false;
    }
    keyOut = std::string(serialized.substr(0, keyEnd));
    valueTypeDataOut = data;
    // "name|STRING|a|b" gives "a|b". When nothing follows the second separator, the start equals
    // the length, for which substr returns an empty view and does not throw.
    valueStrOut = std::string(serialized.substr(typeEnd + 1));
    return true;
}

bool SaveDataGroup::DeserializeEntry(std::string_view serialized) {
    std::optional<std::string> key;
    const ValueTypeData* data = nullptr;
    std::optional<std::string> value;
    if (!DeserializeEntry(serialized, key, data, value)) {
        Platform::Log::Error(_pLogTag() + "DeserializeEntry: Failed to deserialize entry: " + std::string(serialized));
        return false;
    }
    // Key, value and data are all set once the static overload has returned true.
    return SetValue(*key, *value, data);
}

// Entries are applied as they are read, and a bad one neither stops the loop nor undoes earlier
// ones, so false can mean a partly applied text. If a key occurs twice, the later line is set
// last. Empty input gives true.
bool SaveDataGroup::Deserialize(std::string_view serialized) {
    bool all = true;
    std::size_t start = 0;
    // start may equal the size after a final line break, which gives one more, blank line. The
    // step past the end then makes start size + 1 and ends the loop.
    while (start <= serialized.size()) {
        std::size_t end = serialized.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = serialized.size();
        const std::string_view line = serialized.substr(start, end - start);
        // Serialize ends every entry with a line break; a blank line holds no entry.
        if (!line.empty() && !DeserializeEntry(line)) {
            Platform::Log::Error(_pLogTag() + "Deserialize: Failed to deserialize entry: " + std::string(line));
            all = false;
        }
        // Takes "\r\n" as one break: in "a\r\nb" end moves from 1 to 2 and the next line starts at
        // 3. A lone '\r' or '\n' also ends a line.
        if (end < serialized.size() && serialized[end] == '\r' && end + 1 < serialized.size() &&
            serialized[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return all;
}

}  // namespace VeltoEngine::SaveData

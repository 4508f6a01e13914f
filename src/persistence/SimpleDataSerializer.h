#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A small delimited key-value text format: pairs "key<kv>value" joined by a pair separator,
// optionally records of pairs joined by a record separator, and an optional token standing for a
// missing value. Nothing is escaped: keys and values must not hold a separator, and a value must
// not equal the null token, or the text reads back differently.
//
// Separators are single UTF-16 code units, taken as code points over UTF-8 text; U+0000 means
// "no separator" (nothing is written for it and nothing splits at it).
class SimpleDataSerializer {
public:
    using Text = std::optional<std::string>;

    inline static const std::string LOG_TAG = "[SimpleDataSerializer] ";
    static constexpr char16_t DEFAULT_RECORD_SEPARATOR = u'#';
    static constexpr char16_t DEFAULT_PAIR_SEPARATOR = u';';
    static constexpr char16_t DEFAULT_KEY_VALUE_SEPARATOR = u'=';
    static constexpr char16_t DEFAULT_LIST_SEPARATOR = u'\u00AC';
    static constexpr char16_t INVALID_SEPARATOR = u'\0';

    using DGetPairCount = std::function<int(int record)>;
    using DGetRecordText = std::function<Text(int record, int pair)>;
    using DGetText = std::function<Text(int pair)>;
    using DSetRecordCount = std::function<void(int count)>;
    using DSetRecordPairCount = std::function<void(int record, int count)>;
    using DSetRecordPair = std::function<void(int record, int pair, const std::string& key, const Text& value)>;
    using DSetPairCount = std::function<void(int count)>;
    using DSetPair = std::function<void(int pair, const std::string& key, const Text& value)>;
    using DSetKeyValue = std::function<void(const std::string& key, const Text& value)>;

    // One named field of an object.
    struct SerializableProperty {
        using DSerialize = std::function<Text()>;
        using DDeserialize = std::function<void(const Text& serialized)>;

        std::string _key;
        DSerialize _serialize;
        DDeserialize _deserialize;
    };

    class ISerializable {
    public:
        virtual ~ISerializable() = default;
        // In a fixed order: texts are matched to properties by position.
        virtual std::vector<SerializableProperty> GetKeySerializableProperties() = 0;
    };

    SimpleDataSerializer();
    explicit SimpleDataSerializer(Text nullValue);
    SimpleDataSerializer(char16_t pairSeparator, char16_t keyValueSeparator, Text nullValue);
    SimpleDataSerializer(char16_t recordSeparator, char16_t pairSeparator, char16_t keyValueSeparator,
                         Text nullValue);

    char16_t _pRecordSeparator() const { return _recordSeparator; }
    char16_t _pPairSeparator() const { return _pairSeparator; }
    char16_t _pKeyValueSeparator() const { return _keyValueSeparator; }
    const Text& _pNullValue() const { return _nullValue; }

    // --- static forms ---
    static void SerializeRecords(int recordCount, const DGetPairCount& getPairCount, const DGetRecordText& getKey,
                                 const DGetRecordText& getValue, char16_t recordSeparator, char16_t pairSeparator,
                                 char16_t keyValueSeparator, const Text& nullValue, std::string& sb);
    // Appends to `sb` without emptying it.
    static void SerializePairs(int pairCount, const DGetText& getKey, const DGetText& getValue, char16_t pairSeparator,
                               char16_t keyValueSeparator, const Text& nullValue, std::string& sb);
    static void SerializeKeyValue(std::string_view key, const Text& value, char16_t keyValueSeparator,
                                  const Text& nullValue, std::string& sb);

    // Empty pieces count as pieces. A piece without a key-value separator reads as a key with a
    // missing value. Without `setPair` nothing is read and an error is logged.
    static void DeserializeRecords(std::string_view data, const DSetRecordCount& setRecordCount,
                                   const DSetRecordPairCount& setPairCount, const DSetRecordPair& setPair,
                                   char16_t recordSeparator, char16_t pairSeparator, char16_t keyValueSeparator,
                                   const Text& nullValue);
    static void DeserializePairs(std::string_view data, const DSetPairCount& setPairCount, const DSetPair& setPair,
                                 char16_t pairSeparator, char16_t keyValueSeparator, const Text& nullValue);
    static void DeserializeKeyValue(std::string_view data, const DSetKeyValue& setPair, char16_t keyValueSeparator,
                                    const Text& nullValue);

    // --- instance forms, with the instance's separators and null token ---
    std::string SerializeRecords(int recordCount, const DGetPairCount& getPairCount, const DGetRecordText& getKey,
                                 const DGetRecordText& getValue);
    std::string SerializePairs(int pairCount, const DGetText& getKey, const DGetText& getValue);
    void DeserializeRecords(std::string_view data, const DSetRecordCount& setRecordCount,
                            const DSetRecordPairCount& setPairCount, const DSetRecordPair& setPair) const;
    void DeserializePairs(std::string_view data, const DSetPairCount& setPairCount, const DSetPair& setPair) const;

    std::string SerializeProperties(const std::vector<SerializableProperty>& properties,
                                    std::optional<char16_t> pairSeparator = std::nullopt,
                                    std::optional<char16_t> keyValueSeparator = std::nullopt);
    // Pairs go to properties by position; the keys in the text are not looked at. Reading stops,
    // with an error, at the first pair beyond the properties.
    void DeserializeProperties(const std::vector<SerializableProperty>& properties, std::string_view data,
                               std::optional<char16_t> pairSeparator = std::nullopt,
                               std::optional<char16_t> keyValueSeparator = std::nullopt) const;

    // --- object helpers, each on a fresh serializer with the default settings ---
    static std::string Serialize(ISerializable& obj);

    template <class T>
    static T Deserialize(std::string_view data) {
        static_assert(std::is_base_of_v<ISerializable, T> && std::is_default_constructible_v<T>,
                      "Deserialize<T> needs a default-constructible ISerializable");
        T obj{};
        SimpleDataSerializer serializer;
        serializer.DeserializeProperties(obj.GetKeySerializableProperties(), data);
        return obj;
    }

    // The objects' texts joined by the list separator. Elements may be objects or (smart)
    // pointers to them; a missing object writes an empty piece and logs an error.
    template <class T>
    static std::string SerializeList(std::vector<T>& list, std::optional<char16_t> pairSeparator = std::nullopt,
                                     std::optional<char16_t> keyValueSeparator = std::nullopt,
                                     std::optional<char16_t> listSeparator = std::nullopt) {
        std::string out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) AppendSeparator(listSeparator.value_or(DEFAULT_LIST_SEPARATOR), out);
            ISerializable* obj = AsSerializable(list[i]);
            if (!obj) {
                LogMissingListElement(i);
                continue;
            }
            SimpleDataSerializer serializer;
            out += serializer.SerializeProperties(obj->GetKeySerializableProperties(), pairSeparator,
                                                  keyValueSeparator);
        }
        return out;
    }

    template <class T>
    static std::vector<T> DeserializeList(std::string_view data, std::optional<char16_t> pairSeparator = std::nullopt,
                                          std::optional<char16_t> keyValueSeparator = std::nullopt,
                                          std::optional<char16_t> listSeparator = std::nullopt) {
        static_assert(std::is_base_of_v<ISerializable, T> && std::is_default_constructible_v<T>,
                      "DeserializeList<T> needs a default-constructible ISerializable");
        std::vector<T> out;
        if (data.empty()) return out;
        for (std::string_view piece : Split(data, listSeparator.value_or(DEFAULT_LIST_SEPARATOR))) {
            T obj{};
            SimpleDataSerializer serializer;
            serializer.DeserializeProperties(obj.GetKeySerializableProperties(), piece, pairSeparator,
                                             keyValueSeparator);
            out.push_back(std::move(obj));
        }
        return out;
    }

    // Helpers of the format, also used by callers with separators of their own.
    static void AppendSeparator(char16_t separator, std::string& sb);
    // Every piece between separators, empty ones included; the whole text without a separator.
    static std::vector<std::string_view> Split(std::string_view data, char16_t separator);

private:
    static ISerializable* AsSerializable(ISerializable& obj) { return &obj; }
    template <class P>
    static ISerializable* AsSerializable(P& ptr)
        requires requires { ptr.get(); }
    {
        return ptr.get();
    }
    template <class P>
    static ISerializable* AsSerializable(P* ptr) {
        return ptr;
    }
    static void LogMissingListElement(std::size_t index);

    char16_t _recordSeparator;
    char16_t _pairSeparator;
    char16_t _keyValueSeparator;
    Text _nullValue;
    std::string _sb;
};

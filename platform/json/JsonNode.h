#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {

class JsonWriter;
class JsonNode;

// Nodes are shared by reference and compared by identity; an empty reference means "no node",
// which is not the same as a node of kind None.
using JsonRef = std::shared_ptr<JsonNode>;

enum class JsonType { None, Object, Array, String, Int, Long, Double, Boolean };
const char* JsonTypeName(JsonType type);

// A JSON tree node. A None node becomes an object when a member is stored and an array when
// an element is added. Members keep their insertion order; setting an existing key replaces the
// member in its place. Asking a container operation of a node of another kind is misuse
// (std::logic_error); an index past the end is misuse too (std::out_of_range).
class JsonNode {
public:
    using Member = std::pair<std::string, JsonRef>;

    JsonNode() = default;
    explicit JsonNode(std::string v) { SetString(std::move(v)); }
    explicit JsonNode(const char* v) { SetString(v ? v : ""); }
    explicit JsonNode(std::int32_t v) { SetInt(v); }
    explicit JsonNode(std::int64_t v) { SetLong(v); }
    explicit JsonNode(double v) { SetDouble(v); }
    explicit JsonNode(bool v) { SetBool(v); }

    static JsonRef Make() { return std::make_shared<JsonNode>(); }
    static JsonRef MakeObject();
    static JsonRef MakeArray();
    template <class T>
    static JsonRef Make(T v) {
        return std::make_shared<JsonNode>(v);
    }

    JsonType Type() const { return type_; }
    bool IsNone() const { return type_ == JsonType::None; }
    bool IsObject() const { return type_ == JsonType::Object; }
    bool IsArray() const { return type_ == JsonType::Array; }
    bool IsString() const { return type_ == JsonType::String; }
    bool IsInt() const { return type_ == JsonType::Int; }
    bool IsLong() const { return type_ == JsonType::Long; }
    bool IsDouble() const { return type_ == JsonType::Double; }
    bool IsBoolean() const { return type_ == JsonType::Boolean; }

    // Scalars: reading a value of another kind is misuse. Setting one turns the node into that kind.
    const std::string& GetString() const;
    std::int32_t GetInt() const;
    std::int64_t GetLong() const;
    double GetDouble() const;
    bool GetBool() const;
    void SetString(std::string v);
    void SetInt(std::int32_t v);
    void SetLong(std::int64_t v);
    void SetDouble(double v);
    void SetBool(bool v);

    // Kind changes: an empty object or array (None or a container of the other kind included).
    void SetObject();
    void SetArray();

    // Members or elements; 0 for other kinds.
    std::size_t Count() const;
    // Empties a container, keeping its kind.
    void Clear();

    // Objects. Lookups on other kinds find nothing.
    bool Contains(std::string_view key) const;
    JsonRef Get(std::string_view key) const;
    void Set(std::string key, JsonRef value);
    bool Remove(std::string_view key);
    const std::vector<Member>& Members() const { return members_; }
    const std::string& KeyAt(std::size_t index) const;

    // Arrays, and objects by member position.
    JsonRef At(std::size_t index) const;
    void SetAt(std::size_t index, JsonRef value);
    void Add(JsonRef value);
    void RemoveAt(std::size_t index);
    const std::vector<JsonRef>& Elements() const { return elements_; }

    // Writes the node; a None node or an empty member is written as null.
    void WriteTo(JsonWriter& writer) const;
    std::string ToJson(bool prettyPrint = false) const;
    // The text form: a string's own text, a number's or boolean's JSON text, a container's JSON.
    std::string ToString() const;

    // Same kinds and values throughout, members in the same order.
    static bool DeepEquals(const JsonRef& a, const JsonRef& b);

private:
    void Require(JsonType t, const char* op) const;
    void BecomeContainer(JsonType t, const char* op);
    void Reindex();

    JsonType type_ = JsonType::None;
    std::string string_;
    std::int64_t integer_ = 0;
    double double_ = 0;
    bool bool_ = false;
    std::vector<Member> members_;
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<JsonRef> elements_;
};

}  // namespace Platform

#pragma once
// Data family: JSON, reflection, enumeration, text, file and collection helpers.
// JSON tree helpers of the library's extension family: path lookup, lenient readers, copy and
// merge, searches, removal, a guarded writer, one module-wide text writer and debug dumps.
#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/JsonNode.h"
#include "platform/json/JsonWriter.h"
#include "platform/reflection/Registry.h"
#include "platform/text/Regional.h"

namespace Extensions {

inline constexpr std::string_view LOG_TAG = "[JsonExtensions] ";

using Platform::JsonRef;
using Platform::JsonType;

using JsonWriteErrorHandler = std::function<bool(const JsonRef& jd, const std::string& message)>;
using JsonErrorHandler = std::function<void(const std::string& message)>;
using JsonElementMatch = std::function<bool(const JsonRef& element)>;
using JsonVisitor = std::function<void(const std::string& key, const JsonRef& node)>;

// ---- Reading ----

// The tree of a JSON text, or nothing for an empty text, for text the reader rejects (logged)
// and for a text that stores no object member.
JsonRef LoadJson(std::string_view json);

// "." and "/" both separate keys; every piece, empty ones included, is one key.
JsonRef JsonAtPath(const JsonRef& root, std::string_view path);
JsonRef JsonAtPath(const JsonRef& root, const std::vector<std::string>& nodes, int startIndex);

// Key lookups. A node of kind None asked for a key becomes an empty object; a node of any
// other non-object kind has no members, so they find nothing.
JsonRef TryGet(const JsonRef& data, std::string_view key);
JsonRef TryGet(const JsonRef& data, std::string_view key, JsonType type);

// The member's value when it is a node of exactly that kind, else the default.
std::string TryGetString(const JsonRef& data, std::string_view key, std::string defaultValue = "");
std::int32_t TryGetInt(const JsonRef& data, std::string_view key, std::int32_t defaultValue = 0);
double TryGetDouble(const JsonRef& data, std::string_view key, double defaultValue = 0.0);
bool TryGetBool(const JsonRef& data, std::string_view key, bool defaultValue = false);

// Lenient value readers: true with the converted value, or false with the zero result.
// Doubles are range-tested before they are truncated; NaN fails every test.
bool TryGetStringValue(const JsonRef& data, std::string& result, bool allowNonString = false);
bool TryGetBoolValue(const JsonRef& data, bool& result, bool allowString = false, bool allowInt = false);
bool TryGetIntValue(const JsonRef& data, std::int32_t& result, bool allowDouble = true, bool allowString = false,
                    bool allowBool = false);
bool TryGetLongValue(const JsonRef& data, std::int64_t& result, bool allowDouble = true, bool allowString = false,
                     bool allowBool = false);
// Int and Long nodes are taken as unsigned in two's complement, so -1 gives the largest value.
bool TryGetULongValue(const JsonRef& data, std::uint64_t& result, bool allowDouble = true, bool allowString = false,
                      bool allowBool = false);
bool TryGetFloatValue(const JsonRef& data, float& result, bool allowString = false);
bool TryGetDoubleValue(const JsonRef& data, double& result, bool allowString = false);

// The value reader applied to the member `childKey` of an object node; false otherwise.
bool TryGetStringChildValue(const JsonRef& parentData, std::string_view childKey, std::string& result,
                            bool allowNonString = false);
bool TryGetBoolChildValue(const JsonRef& parentData, std::string_view childKey, bool& result, bool allowString = false,
                          bool allowInt = false);
bool TryGetIntChildValue(const JsonRef& parentData, std::string_view childKey, std::int32_t& result,
                         bool allowDouble = true, bool allowString = false, bool allowBool = false);
bool TryGetLongChildValue(const JsonRef& parentData, std::string_view childKey, std::int64_t& result,
                          bool allowDouble = true, bool allowString = false, bool allowBool = false);
bool TryGetULongChildValue(const JsonRef& parentData, std::string_view childKey, std::uint64_t& result,
                           bool allowDouble = true, bool allowString = false, bool allowBool = false);
bool TryGetFloatChildValue(const JsonRef& parentData, std::string_view childKey, float& result,
                           bool allowString = false);
bool TryGetDoubleChildValue(const JsonRef& parentData, std::string_view childKey, double& result,
                            bool allowString = false);

// Each member's key and node, in member order (over the members as they were at the start).
void Enumerate(const JsonRef& data, const JsonVisitor& action);

// ---- Changing trees ----

// Sets each member of `root` into `data`, sharing the member nodes.
void AddChildren(const JsonRef& data, const JsonRef& root);
JsonRef DeepCopyJson(const JsonRef& src);
// A new object: `objA` with `objB` merged in at every depth; neither input changes.
JsonRef MergeJsonObjects(const JsonRef& objA, const JsonRef& objB);
bool MergeJsonObjectChildren(const JsonRef& objA, const JsonRef& objB);
void TryRemove(const JsonRef& thisData, std::string_view key);
// Removes the first element or member that is `childData` itself (identity, not equality).
void TryRemove(const JsonRef& thisData, const JsonRef& childData);

// ---- Searching arrays ----

JsonRef FindArrayElement(const JsonRef& arrayData, const JsonElementMatch& matchElement);
JsonRef FindObjectArrayElement(const JsonRef& arrayData, std::string_view elementIdKey,
                               const JsonElementMatch& matchElementId);
JsonRef FindObjectArrayElement(const JsonRef& arrayData, std::string_view elementIdKey, std::string_view elementId);
JsonRef FindObjectArrayElement(const JsonRef& arrayData, std::string_view elementIdKey, std::int32_t elementId);

// ---- Writing ----

// The module-wide writer: one text open at a time across the program.
Platform::JsonWriter* BeginJson(bool isBeginObject = true, bool isWantValidate = true);
std::optional<std::string> EndJson();

void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, bool value);
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, double value);
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, float value);
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, std::int32_t value);
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, std::int64_t value);
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, std::uint64_t value);
// Other integer widths, so that no call is ambiguous: narrower ones as a 32-bit integer, an
// unsigned 32-bit one as a 64-bit integer.
template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, std::int32_t> &&
             !std::same_as<T, std::int64_t> && !std::same_as<T, std::uint64_t>)
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, T value) {
    if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)) {
        WriteValue(writer, propertyName, static_cast<std::int32_t>(value));
    } else if constexpr (std::is_signed_v<T> || sizeof(T) == 4) {
        WriteValue(writer, propertyName, static_cast<std::int64_t>(value));
    } else {
        WriteValue(writer, propertyName, static_cast<std::uint64_t>(value));
    }
}
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, std::string_view value);
inline void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, const char* value) {
    WriteValue(writer, propertyName, std::string_view(value ? value : ""));
}
inline void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, const std::string& value) {
    WriteValue(writer, propertyName, std::string_view(value));
}
// An enumeration value as a string: its member's name, or its number for a value no member has.
template <class E>
    requires std::is_enum_v<E>
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, E value) {
    auto number = static_cast<std::int64_t>(value);
    const std::string* name = Platform::Registry::TypeOf<E>().EnumName(number);
    WriteValue(writer, propertyName, name ? *name : Platform::Numbers::ToText(number));
}
// Any value: bool, double, 32-, 64-bit and unsigned 64-bit integers as such; anything else (a
// float included) as the string of its text form. An empty value is misuse.
void WriteValue(Platform::JsonWriter& writer, std::string_view propertyName, const std::any& value);

void WriteArray(Platform::JsonWriter& writer, std::string_view propertyName, const std::vector<std::int32_t>& array);
void WriteArray(Platform::JsonWriter& writer, std::string_view propertyName, const std::vector<std::string>& array);
void WriteArray(Platform::JsonWriter& writer, std::string_view propertyName, const std::vector<bool>& array);
void WriteList(Platform::JsonWriter& writer, std::string_view propertyName, const std::vector<std::int32_t>& list);
void WriteList(Platform::JsonWriter& writer, std::string_view propertyName, const std::vector<bool>& list);

// Writes a whole tree. A problem is passed, with the node being written, to `errorHandler`:
// false (the default) stops at once and is the result; true drops the bad member or element
// (a None node whose key is already out is written as null) and carries on, so every
// container is still closed.
bool WriteJsonData(Platform::JsonWriter& writer, const JsonRef& jd, const JsonWriteErrorHandler& errorHandler = {});
// Compact JSON of a tree, or the empty text after reporting the problem and "Failed to write json".
std::string SafeToJson(const JsonRef& jd, const JsonErrorHandler& errorHandler = {});
std::string PrettyPrint(const JsonRef& data);
// One line per node, depth first: its kind name right-aligned in 14 characters.
std::string ToDebug(const JsonRef& data, std::optional<std::string_view> title = std::nullopt);

}  // namespace Extensions

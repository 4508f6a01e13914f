/*
 * Reads, changes, searches and writes JSON trees whose nodes are held through shared JsonRef
 * handles, so two trees can contain the same node. Lookups go through TryGet, which can turn a
 * None node into an object; the child readers go through ChildOf, which changes nothing, and then
 * through the matching value reader. Writing either uses a writer the caller passes in or the one
 * kept in State(), which BeginJson opens and EndJson must close before the next text can start.
 * Member and element lists are copied before a caller's callback runs over them, since the
 * callback may change the tree.
 */
#include "core/data/JsonExtensions.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "core/data/JsonMapperLite.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reset.h"
#include "platform/json/JsonReader.h"
#include "platform/text/Regional.h"

using Platform::JsonNode;
using Platform::JsonWriter;
using Platform::Log;

namespace Extensions {
namespace {

// The module-wide writer; the writer keeps the text it fills itself.
struct WriterState {
    // Null while no text is open; BeginJson and EndJson both test this pointer to detect calls
    // made out of order.
    std::unique_ptr<JsonWriter> _jsonWriter;
    // Remembers that BeginJson wrote the opening brace, so that EndJson writes the matching
    // closing one.
    bool _jsonIsBeginObject = false;
};
// The state is a function-local static, built on first use, so code that runs during static
// initialisation can reach it whatever the order of the source files.
WriterState& State() {
    static WriterState state;
    return state;
}
// The callback assigns a fresh state, which destroys a writer still open along with its text; a
// pointer obtained earlier from BeginJson is then no longer valid.
const bool registered = Platform::ResetRegistry::Add([] { State() = WriterState{}; });

void LogError(std::string_view text) { Log::Error(std::string(LOG_TAG) + std::string(text)); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
    // values, which a plain char can hold for bytes above 127. The comparison goes byte by byte,
    // so multi-byte characters are not folded as units.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A value reader's node must exist; an empty one is logged and read as a failure.
bool Present(const JsonRef& data, const char* reader) {
    // Tests the handle and not the kind: a None node passes here and is left to the reader's own
    // switch.
    if (data) return true;
    LogError(fmt::format("{}: no node to read", reader));
    return false;
}

// The member `key` of an object node that holds a node; empty otherwise (no kind change).
JsonRef ChildOf(const JsonRef& parent, std::string_view key) {
    // Unlike TryGet, a None parent stays None, so probing for a child through the child readers
    // leaves the tree as it was.
    if (!parent || !parent->IsObject()) return nullptr;
    return parent->Get(key);
}

// Both bounds are powers of two and so exact as doubles. The largest int64, 9223372036854775807,
// is not: as a double it rounds up to this value, so comparing with the integer limit would hide
// the edge case.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;
}  // namespace

// ---- Reading ----

JsonRef LoadJson(std::string_view json) {
    (void)registered;
    // Empty text is an ordinary absence here and returns before a reader is built.
    if (json.empty()) return nullptr;
    Platform::JsonReader reader(json);
    return JsonMapperLite::ToObject(reader, std::string(LOG_TAG) + "LoadJson: ");
}

JsonRef JsonAtPath(const JsonRef& root, std::string_view path) {
    // Starts with one empty piece, so there is always a last piece to append to. "a.b/c" gives a,
    // b, c; "a..b" gives a, an empty key, b; and an empty path looks up the empty key instead of
    // returning the root.
    std::vector<std::string> pieces(1);
    for (char c : path) {
        if (c == '.' || c == '/') pieces.emplace_back();
        else pieces.back() += c;
    }
    return JsonAtPath(root, pieces, 0);
}

// Follows one key per step from startIndex and stops at the first missing node, returning null. A
// start index at or past the end of the list takes no step and returns the root itself. Each step
// uses TryGet, so a None node met on the way becomes an empty object.
JsonRef JsonAtPath(const JsonRef& root, const std::vector<std::string>& nodes, int startIndex) {
    // The check has to come before the cast to std::size_t, which would turn -1 into a huge index
    // and make the loop end at once with the root as the result.
    if (startIndex < 0) throw std::out_of_range("JsonAtPath: negative start index");
    JsonRef current = root;
    for (std::size_t i = static_cast<std::size_t>(startIndex); i < nodes.size() && current; ++i)
        current = TryGet(current, nodes[i]);
    return current;
}

JsonRef TryGet(const JsonRef& data, std::string_view key) {
    if (!data) return nullptr;
    // This lookup can change the tree even though it finds nothing. The new object is empty, so
    // null is returned without searching it.
    if (data->IsNone()) {
        data->SetObject();
        return nullptr;
    }
    return data->Get(key);
}

// The kind must match exactly, with no conversion between number kinds: asking for Int finds
// nothing when the member is a Long or a Double. The typed getters below inherit this, so callers
// wanting conversion use the Value readers.
JsonRef TryGet(const JsonRef& data, std::string_view key, JsonType type) {
    JsonRef member = TryGet(data, key);
    return member && member->Type() == type ? member : nullptr;
}

std::string TryGetString(const JsonRef& data, std::string_view key, std::string defaultValue) {
    JsonRef m = TryGet(data, key, JsonType::String);
    return m ? m->GetString() : defaultValue;
}

// A member stored as Long gives the default even when its value would fit; TryGetIntChildValue
// accepts such a member.
std::int32_t TryGetInt(const JsonRef& data, std::string_view key, std::int32_t defaultValue) {
    JsonRef m = TryGet(data, key, JsonType::Int);
    return m ? m->GetInt() : defaultValue;
}

double TryGetDouble(const JsonRef& data, std::string_view key, double defaultValue) {
    JsonRef m = TryGet(data, key, JsonType::Double);
    return m ? m->GetDouble() : defaultValue;
}

bool TryGetBool(const JsonRef& data, std::string_view key, bool defaultValue) {
    JsonRef m = TryGet(data, key, JsonType::Boolean);
    return m ? m->GetBool() : defaultValue;
}

// Strings are taken as they are; with allowNonString, a node of another kind gives the text of its
// ToString. The result is emptied first, so a failure never leaves the caller's earlier text in
// place.
bool TryGetStringValue(const JsonRef& data, std::string& result, bool allowNonString) {
    result.clear();
    if (!Present(data, "TryGetStringValue")) return false;
    if (data->IsString()) {
        result = data->GetString();
        return true;
    }
    if (!allowNonString) return false;
    result = data->ToString();
    return true;
}

// The return value says whether the node could be read, and result holds what was read: the string
// "false" returns true with result false. Doubles are refused whatever the flags are.
bool TryGetBoolValue(const JsonRef& data, bool& result, bool allowString, bool allowInt) {
    result = false;
    if (!Present(data, "TryGetBoolValue")) return false;
    switch (data->Type()) {
        case JsonType::String: {
            if (!allowString) return false;
            const std::string& s = data->GetString();
            // The words are tried before numbers and need allowString alone, in any letter case,
            // so "TRUE" is accepted.
            if (EqualsIgnoreCase(s, "true") || EqualsIgnoreCase(s, "false")) {
                result = EqualsIgnoreCase(s, "true");
                return true;
            }
            // A number inside a string needs both flags: "2" reads as true with allowString and
            // allowInt, and fails with allowString alone.
            if (!allowInt) return false;
            std::int32_t i = 0;
            if (Platform::Numbers::TryParse(s, i)) {
                result = i != 0;
                return true;
            }
            // Second attempt for numbers too wide for 32 bits, such as "5000000000", which still
            // count as non-zero.
            std::int64_t l = 0;
            if (Platform::Numbers::TryParse(s, l)) {
                result = l != 0;
                return true;
            }
            return false;
        }
        case JsonType::Int:
            if (!allowInt) return false;
            result = data->GetInt() != 0;
            return true;
        case JsonType::Long:
            if (!allowInt) return false;
            result = data->GetLong() != 0;
            return true;
        case JsonType::Boolean: result = data->GetBool(); return true;
        default: return false;
    }
}

// Narrows each kind to 32 bits and refuses what does not fit instead of wrapping. Doubles are
// accepted by default, while strings and booleans need their flags.
bool TryGetIntValue(const JsonRef& data, std::int32_t& result, bool allowDouble, bool allowString, bool allowBool) {
    result = 0;
    if (!Present(data, "TryGetIntValue")) return false;
    switch (data->Type()) {
        case JsonType::String: {
            // Parsed into a local so that result keeps its zero if the parse fails, whatever the
            // parser leaves in its output.
            std::int32_t v = 0;
            if (!allowString || !Platform::Numbers::TryParse(data->GetString(), v)) return false;
            result = v;
            return true;
        }
        case JsonType::Int: result = data->GetInt(); return true;
        case JsonType::Long: {
            std::int64_t v = data->GetLong();
            // A Long of 2147483647 passes and 2147483648 fails; without this test the cast would
            // give a different number.
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                return false;
            result = static_cast<std::int32_t>(v);
            return true;
        }
        case JsonType::Double: {
            double v = data->GetDouble();
            // Casting a double outside the target range is undefined, so the test comes first. The
            // cast drops the fraction toward zero: 3.9 gives 3 and -3.9 gives -3. The bounds apply
            // before that, so 2147483647.5 is refused.
            if (!allowDouble || !(v >= -2147483648.0 && v <= 2147483647.0)) return false;
            result = static_cast<std::int32_t>(v);
            return true;
        }
        case JsonType::Boolean:
            if (!allowBool) return false;
            result = data->GetBool() ? 1 : 0;
            return true;
        default: return false;
    }
}

bool TryGetLongValue(const JsonRef& data, std::int64_t& result, bool allowDouble, bool allowString, bool allowBool) {
    result = 0;
    if (!Present(data, "TryGetLongValue")) return false;
    switch (data->Type()) {
        case JsonType::String: {
            std::int64_t v = 0;
            if (!allowString || !Platform::Numbers::TryParse(data->GetString(), v)) return false;
            result = v;
            return true;
        }
        case JsonType::Int: result = data->GetInt(); return true;
        case JsonType::Long: result = data->GetLong(); return true;
        case JsonType::Double: {
            double v = data->GetDouble();
            // The upper bound is inclusive: a double of exactly 2^63 is accepted and stored as the
            // largest int64, while the next larger double is refused.
            if (!allowDouble || !(v >= -kTwo63 && v <= kTwo63)) return false;
            // 2^63 itself has no int64 form; casting it would be undefined.
            result = v >= kTwo63 ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(v);
            return true;
        }
        case JsonType::Boolean:
            if (!allowBool) return false;
            result = data->GetBool() ? 1 : 0;
            return true;
        default: return false;
    }
}

bool TryGetULongValue(const JsonRef& data, std::uint64_t& result, bool allowDouble, bool allowString,
                      bool allowBool) {
    result = 0;
    if (!Present(data, "TryGetULongValue")) return false;
    switch (data->Type()) {
        case JsonType::String: {
            std::uint64_t v = 0;
            if (!allowString || !Platform::Numbers::TryParse(data->GetString(), v)) return false;
            result = v;
            return true;
        }
        // Widened to signed 64 bits first, which makes the sign extension explicit: -1 becomes
        // 18446744073709551615.
        case JsonType::Int: result = static_cast<std::uint64_t>(static_cast<std::int64_t>(data->GetInt())); return true;
        case JsonType::Long: result = static_cast<std::uint64_t>(data->GetLong()); return true;
        case JsonType::Double: {
            double v = data->GetDouble();
            // Negative doubles are refused here, although negative Int and Long nodes are accepted
            // above. Even -0.5 fails, because the test comes before truncation. Exactly 2^64
            // passes and is stored as the largest uint64.
            if (!allowDouble || !(v >= 0.0 && v <= kTwo64)) return false;
            result = v >= kTwo64 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(v);
            return true;
        }
        case JsonType::Boolean:
            if (!allowBool) return false;
            result = data->GetBool() ? 1 : 0;
            return true;
        default: return false;
    }
}

bool TryGetFloatValue(const JsonRef& data, float& result, bool allowString) {
    result = 0.0f;
    if (!Present(data, "TryGetFloatValue")) return false;
    switch (data->Type()) {
        case JsonType::String: {
            float v = 0.0f;
            if (!allowString || !Platform::Numbers::TryParse(data->GetString(), v)) return false;
            result = v;
            return true;
        }
        // A float holds 24 significant bits, so larger integers may be rounded: 16777217 becomes
        // 16777216. The same applies to the Long case.
        case JsonType::Int: result = static_cast<float>(data->GetInt()); return true;
        case JsonType::Long: result = static_cast<float>(data->GetLong()); return true;
        case JsonType::Double: {
            double v = data->GetDouble();
            constexpr double maxFloat = std::numeric_limits<float>::max();
            // Refuses values too large for a float, infinities included. Values inside the range
            // may still lose precision in the cast.
            if (!(v >= -maxFloat && v <= maxFloat)) return false;
            result = static_cast<float>(v);
            return true;
        }
        default: return false;
    }
}

// No range test is needed for a Double node, so an infinity or NaN held by one is passed on as it
// is, unlike in TryGetFloatValue.
bool TryGetDoubleValue(const JsonRef& data, double& result, bool allowString) {
    result = 0.0;
    if (!Present(data, "TryGetDoubleValue")) return false;
    switch (data->Type()) {
        case JsonType::String: {
            double v = 0.0;
            if (!allowString || !Platform::Numbers::TryParse(data->GetString(), v)) return false;
            result = v;
            return true;
        }
        case JsonType::Int: result = data->GetInt(); return true;
        // Above 2^53 a double cannot hold every integer, so 9007199254740993 becomes
        // 9007199254740992.
        case JsonType::Long: result = static_cast<double>(data->GetLong()); return true;
        case JsonType::Double: result = data->GetDouble(); return true;
        default: return false;
    }
}

namespace {
// The child readers: the child's value by the value reader, or the zero value when it is missing.
template <class T, class Read>
bool ReadChild(const JsonRef& parentData, std::string_view childKey, T& result, Read read) {
    // A missing child is answered here without calling the reader, so an absent optional member
    // does not log the "no node to read" error that a direct call with a null node does.
    JsonRef child = ChildOf(parentData, childKey);
    if (!child) {
        result = T{};
        return false;
    }
    return read(child, result);
}
}  // namespace

bool TryGetStringChildValue(const JsonRef& parentData, std::string_view childKey, std::string& result,
                            bool allowNonString) {
    // The generic lambda lets ReadChild deduce the result type while the flags stay captured; the
    // wrappers that follow have the same shape and differ in their reader and flags.
    return ReadChild(parentData, childKey, result,
                     [&](const JsonRef& c, auto& r) { return TryGetStringValue(c, r, allowNonString); });
}

bool TryGetBoolChildValue(const JsonRef& parentData, std::string_view childKey, bool& result, bool allowString,
                          bool allowInt) {
    return ReadChild(parentData, childKey, result,
                     [&](const JsonRef& c, auto& r) { return TryGetBoolValue(c, r, allowString, allowInt); });
}

bool TryGetIntChildValue(const JsonRef& parentData, std::string_view childKey, std::int32_t& result, bool allowDouble,
                         bool allowString, bool allowBool) {
    return ReadChild(parentData, childKey, result,
                     [&](const JsonRef& c, auto& r) { return TryGetIntValue(c, r, allowDouble, allowString, allowBool); });
}

bool TryGetLongChildValue(const JsonRef& parentData, std::string_view childKey, std::int64_t& result,
                          bool allowDouble, bool allowString, bool allowBool) {
    return ReadChild(parentData, childKey, result,
                     [&](const JsonRef& c, auto& r) { return TryGetLongValue(c, r, allowDouble, allowString, allowBool); });
}

bool TryGetULongChildValue(const JsonRef& parentData, std::string_view childKey, std::uint64_t& result,
                           bool allowDouble, bool allowString, bool allowBool) {
    return ReadChild(parentData, childKey, result,
                     [&](const JsonRef& c, auto& r) { return TryGetULongValue(c, r, allowDouble, allowString, allowBool); });
}

bool TryGetFloatChildValue(const JsonRef& parentData, std::string_view childKey, float& result, bool allowString) {
    return ReadChild(parentData, childKey, result,
                     [&](const JsonRef& c, auto& r) { return TryGetFloatValue(c, r, allowString); });
}

bool TryGetDoubleChildValue(const JsonRef& parentData, std::string_view childKey, double& result, bool allowString) {
    return ReadChild(parentData, childKey, result,
                     [&](const JsonRef& c, auto& r) { return TryGetDoubleValue(c, r, allowString); });
}

void Enumerate(const JsonRef& data, const JsonVisitor& action) {
    if (!data || !action) return;
    // A None node counts as an object without members, so it is converted and visited zero times
    // instead of being reported as an error.
    if (data->IsNone()) data->SetObject();
    if (!data->IsObject()) {
        LogError(fmt::format("Enumerate: a node of kind {} has no members", Platform::JsonTypeName(data->Type())));
        return;
    }
    // A visitor may change the object; it sees the members as they were.
    const std::vector<JsonNode::Member> members = data->Members();
    for (const auto& [key, node] : members) action(key, node);
}

// ---- Changing trees ----

void AddChildren(const JsonRef& data, const JsonRef& root) {
    if (!data || !root) return;
    if (data->IsNone()) data->SetObject();
    // Both None conversions happen before the kind check, so a None on either side acts as an
    // empty object. They remain in effect even if the other node then fails the check.
    if (root->IsNone()) root->SetObject();
    if (!data->IsObject() || !root->IsObject()) {
        LogError(fmt::format("AddChildren: needs two objects, not {} and {}", Platform::JsonTypeName(data->Type()),
                             Platform::JsonTypeName(root->Type())));
        return;
    }
    // The copy keeps the loop valid when data and root are the same node. The nodes themselves are
    // not copied, so a later change to one shows in both trees; MergeJsonObjectChildren gives
    // independent copies.
    const std::vector<JsonNode::Member> members = root->Members();
    for (const auto& [key, node] : members) data->Set(key, node);
}

// Rebuilds the tree recursively, one call level per level of nesting. A null child stays null,
// because the recursive call returns null for it and that null is stored under the same key or
// position.
JsonRef DeepCopyJson(const JsonRef& src) {
    if (!src) return nullptr;
    switch (src->Type()) {
        case JsonType::None: return JsonNode::Make();
        case JsonType::Object: {
            JsonRef copy = JsonNode::MakeObject();
            for (const auto& [key, node] : src->Members()) copy->Set(key, DeepCopyJson(node));
            return copy;
        }
        case JsonType::Array: {
            JsonRef copy = JsonNode::MakeArray();
            for (const auto& e : src->Elements()) copy->Add(DeepCopyJson(e));
            return copy;
        }
        case JsonType::String: return JsonNode::Make(src->GetString());
        case JsonType::Int: return JsonNode::Make(src->GetInt());
        case JsonType::Long: return JsonNode::Make(src->GetLong());
        case JsonType::Double: return JsonNode::Make(src->GetDouble());
        case JsonType::Boolean: return JsonNode::Make(src->GetBool());
    }
    // Reached only for a kind value outside the cases above; the switch has no default.
    return nullptr;
}

// An input that is null or not an object counts as absent, so the result is an object and never
// null. With A {"x":{"p":1},"y":1} and B {"x":{"q":2},"y":5}, the result is
// {"x":{"p":1,"q":2},"y":5}.
JsonRef MergeJsonObjects(const JsonRef& objA, const JsonRef& objB) {
    bool aIsObject = objA && objA->IsObject();
    bool bIsObject = objB && objB->IsObject();
    if (aIsObject) {
        // The merge changes its first argument in place, so it works on a copy of objA.
        JsonRef result = DeepCopyJson(objA);
        if (bIsObject) MergeJsonObjectChildren(result, objB);
        return result;
    }
    return bIsObject ? DeepCopyJson(objB) : JsonNode::MakeObject();
}

// Changes objA in place and returns false, with nothing changed, unless both are objects. Members
// are merged where both sides hold an object; otherwise the one from objB wins, so arrays are
// replaced whole and not joined.
bool MergeJsonObjectChildren(const JsonRef& objA, const JsonRef& objB) {
    if (!objA || !objB || !objA->IsObject() || !objB->IsObject()) return false;
    const std::vector<JsonNode::Member> members = objB->Members();  // objB may be objA
    for (const auto& [key, nodeB] : members) {
        if (nodeB && nodeB->IsObject()) {
            JsonRef nodeA = objA->Get(key);
            if (nodeA && nodeA->IsObject()) {
                // The nested object keeps its identity, so other holders of nodeA see the merged
                // members. The return value can be ignored, since both sides were just found to be
                // objects.
                MergeJsonObjectChildren(nodeA, nodeB);
                continue;
            }
        }
        // Stores a copy so that objA does not end up sharing nodes with objB.
        objA->Set(key, DeepCopyJson(nodeB));
    }
    return true;
}

void TryRemove(const JsonRef& thisData, std::string_view key) {
    // A None node is left alone here; there is nothing to remove and no reason to convert it.
    if (thisData && thisData->IsObject()) thisData->Remove(key);
}

// Looks at direct children only, not deeper ones, and removes at most one occurrence even if the
// same node is stored twice.
void TryRemove(const JsonRef& thisData, const JsonRef& childData) {
    if (!thisData || !childData) return;
    if (thisData->IsArray()) {
        const auto& elements = thisData->Elements();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (elements[i] == childData) {
                // Returning at once matters: the removal shifts the list being walked, so the
                // index and size would no longer describe it.
                thisData->RemoveAt(i);
                return;
            }
        }
    } else if (thisData->IsObject()) {
        const auto& members = thisData->Members();
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].second == childData) {
                thisData->RemoveAt(i);
                return;
            }
        }
    }
}

// ---- Searching arrays ----

JsonRef FindArrayElement(const JsonRef& arrayData, const JsonElementMatch& matchElement) {
    // A missing array, a node of another kind and an empty match function all give the same null
    // as a search without a hit.
    if (!arrayData || !arrayData->IsArray() || !matchElement) return nullptr;
    const std::vector<JsonRef> elements = arrayData->Elements();  // the match may change the array
    // The matcher also receives null elements if the array holds them, so it must cope with those.
    // The result is the node in the array itself, so changing it changes the array's content.
    for (const auto& e : elements)
        if (matchElement(e)) return e;
    return nullptr;
}

JsonRef FindObjectArrayElement(const JsonRef& arrayData, std::string_view elementIdKey,
                               const JsonElementMatch& matchElementId) {
    if (!matchElementId) return nullptr;
    std::string key(elementIdKey);
    return FindArrayElement(arrayData, [&](const JsonRef& e) {
        // ChildOf skips null and non-object elements, and elements without the key, so
        // matchElementId is called only with an existing id node.
        JsonRef id = ChildOf(e, key);
        return id && matchElementId(id);
    });
}

JsonRef FindObjectArrayElement(const JsonRef& arrayData, std::string_view elementIdKey, std::string_view elementId) {
    // Strict on the kind: an id stored as the number 7 does not match the text "7", whereas the
    // integer overload accepts both forms.
    return FindObjectArrayElement(arrayData, elementIdKey,
                                  [&](const JsonRef& id) { return id->IsString() && id->GetString() == elementId; });
}

JsonRef FindObjectArrayElement(const JsonRef& arrayData, std::string_view elementIdKey, std::int32_t elementId) {
    return FindObjectArrayElement(arrayData, elementIdKey, [&](const JsonRef& id) {
        std::int32_t v = 0;
        // Ids of kind Int, Long, Double or numeric String can match, so 7 and "7" both match 7; a
        // boolean cannot. A double is truncated first, so 7.5 also matches 7.
        return TryGetIntValue(id, v, true, true, false) && v == elementId;
    });
}

// ---- Writing ----

JsonWriter* BeginJson(bool isBeginObject, bool isWantValidate) {
    WriterState& s = State();
    if (s._jsonWriter) {
        LogError("BeginJson: need to EndJson() first!");
        return nullptr;
    }
    s._jsonWriter = std::make_unique<JsonWriter>(false, isWantValidate);
    s._jsonIsBeginObject = isBeginObject;
    if (isBeginObject) s._jsonWriter->WriteObjectStart();
    return s._jsonWriter.get();
}

std::optional<std::string> EndJson() {
    WriterState& s = State();
    if (!s._jsonWriter) {
        LogError("EndJson: need to BeginJson() first!");
        return std::nullopt;
    }
    // Closed before the last write, so a misuse reported by a validating writer leaves it closed.
    std::unique_ptr<JsonWriter> writer = std::move(s._jsonWriter);
    // Read before the state is replaced on the next line, which clears the flag.
    bool closeObject = s._jsonIsBeginObject;
    s = WriterState{};
    if (closeObject) writer->WriteObjectEnd();
    return writer->TakeText();
}

// A pointer converts to bool in preference to std::string_view, which is why a const char*
// overload exists beside this one; without it a string literal would be written as true.
void WriteValue(JsonWriter& writer, std::string_view propertyName, bool value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}
void WriteValue(JsonWriter& writer, std::string_view propertyName, double value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}
// Without this overload a float argument would be promoted to double before it reached the writer.
void WriteValue(JsonWriter& writer, std::string_view propertyName, float value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}
void WriteValue(JsonWriter& writer, std::string_view propertyName, std::int32_t value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}
void WriteValue(JsonWriter& writer, std::string_view propertyName, std::int64_t value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}
// Keeps values above the signed 64-bit limit, which would turn negative if passed as std::int64_t.
void WriteValue(JsonWriter& writer, std::string_view propertyName, std::uint64_t value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}
void WriteValue(JsonWriter& writer, std::string_view propertyName, std::string_view value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}

namespace {
// The text form of a value held in std::any; types without one read as their type's name.
std::string AnyText(const std::any& value) {
    // std::any_cast matches the stored type exactly, with no conversions, so each supported type
    // needs its own line. A string literal put into a std::any is held as const char*.
    if (auto* p = std::any_cast<std::string>(&value)) return *p;
    if (auto* p = std::any_cast<std::string_view>(&value)) return std::string(*p);
    if (auto* p = std::any_cast<const char*>(&value)) return *p ? *p : "";
    if (auto* p = std::any_cast<float>(&value)) return Platform::Numbers::ToText(*p);
    // A char gives its character, while the 8-bit integer types below give digits: a char of 65
    // reads as "A" on ASCII systems and a std::uint8_t of 65 as "65".
    if (auto* p = std::any_cast<char>(&value)) return std::string(1, *p);
    if (auto* p = std::any_cast<std::int8_t>(&value)) return Platform::Numbers::ToText(std::int32_t{*p});
    if (auto* p = std::any_cast<std::uint8_t>(&value)) return Platform::Numbers::ToText(std::int32_t{*p});
    if (auto* p = std::any_cast<std::int16_t>(&value)) return Platform::Numbers::ToText(std::int32_t{*p});
    if (auto* p = std::any_cast<std::uint16_t>(&value)) return Platform::Numbers::ToText(std::int32_t{*p});
    // Widened to 64 bits because a value such as 4000000000 does not fit in a signed 32-bit
    // integer.
    if (auto* p = std::any_cast<std::uint32_t>(&value)) return Platform::Numbers::ToText(std::int64_t{*p});
    return Platform::DemangledTypeName(value.type(), true);
}
}  // namespace

void WriteValue(JsonWriter& writer, std::string_view propertyName, const std::any& value) {
    // Thrown before the property name is written, so the writer is not left with a name that has
    // no value.
    if (!value.has_value()) throw std::invalid_argument("Extensions::WriteValue: empty value");
    if (auto* p = std::any_cast<bool>(&value)) return WriteValue(writer, propertyName, *p);
    if (auto* p = std::any_cast<double>(&value)) return WriteValue(writer, propertyName, *p);
    if (auto* p = std::any_cast<std::int32_t>(&value)) return WriteValue(writer, propertyName, *p);
    if (auto* p = std::any_cast<std::int64_t>(&value)) return WriteValue(writer, propertyName, *p);
    if (auto* p = std::any_cast<std::uint64_t>(&value)) return WriteValue(writer, propertyName, *p);
    // Types not matched above become JSON strings, so a std::int16_t of 7 is written as "7" in
    // quotes. The temporary text lives until the call finishes, which keeps the view valid.
    WriteValue(writer, propertyName, std::string_view(AnyText(value)));
}

namespace {
template <class Seq>
void WriteSequence(JsonWriter& writer, std::string_view propertyName, const Seq& items) {
    // Writes the name and the brackets even for an empty sequence, which gives an empty array and
    // not a missing property.
    writer.WritePropertyName(propertyName);
    writer.WriteArrayStart();
    for (const auto& item : items) {
        if constexpr (std::is_same_v<typename Seq::value_type, bool>) {
            // std::vector<bool> packs its bits and may hand out a proxy object; the cast makes
            // sure the writer's bool overload is chosen.
            writer.Write(static_cast<bool>(item));
        } else {
            writer.Write(item);
        }
    }
    writer.WriteArrayEnd();
}
}  // namespace

void WriteArray(JsonWriter& writer, std::string_view propertyName, const std::vector<std::int32_t>& array) {
    WriteSequence(writer, propertyName, array);
}
void WriteArray(JsonWriter& writer, std::string_view propertyName, const std::vector<std::string>& array) {
    WriteSequence(writer, propertyName, array);
}
void WriteArray(JsonWriter& writer, std::string_view propertyName, const std::vector<bool>& array) {
    WriteSequence(writer, propertyName, array);
}
void WriteList(JsonWriter& writer, std::string_view propertyName, const std::vector<std::int32_t>& list) {
    WriteSequence(writer, propertyName, list);
}
void WriteList(JsonWriter& writer, std::string_view propertyName, const std::vector<bool>& list) {
    WriteSequence(writer, propertyName, list);
}

// Recursive, and a false from any level passes straight up. The containers open at that point are
// then left unclosed, so after a false result the writer's text is incomplete and should be
// discarded.
bool WriteJsonData(JsonWriter& writer, const JsonRef& jd, const JsonWriteErrorHandler& errorHandler) {
    // The handler gets the node that contains the problem: for a missing member or element that is
    // its parent, since there is no child node to pass.
    auto report = [&](const char* message) { return errorHandler ? errorHandler(jd, message) : false; };
    if (!jd) {
        if (!report("Null JsonData")) return false;
        writer.WriteNull();  // only a top-level call gets here; null keeps the text whole
        return true;
    }
    switch (jd->Type()) {
        case JsonType::Object: {
            writer.WriteObjectStart();
            const std::vector<JsonNode::Member> members = jd->Members();
            for (const auto& [key, node] : members) {
                // Checked before the property name goes out, so a skipped member disappears
                // together with its key: {"a":(no node),"b":1} becomes {"b":1}.
                if (!node) {
                    if (!report("Null or invalid object value")) return false;
                    continue;
                }
                writer.WritePropertyName(key);
                if (!WriteJsonData(writer, node, errorHandler)) return false;
            }
            writer.WriteObjectEnd();
            return true;
        }
        case JsonType::Array: {
            writer.WriteArrayStart();
            // Copied because the error handler may change the array during the walk.
            const std::vector<JsonRef> elements = jd->Elements();
            for (const auto& e : elements) {
                if (!e) {
                    if (!report("Null array element")) return false;
                    continue;
                }
                if (!WriteJsonData(writer, e, errorHandler)) return false;
            }
            writer.WriteArrayEnd();
            return true;
        }
        case JsonType::String:
        case JsonType::Int:
        case JsonType::Long:
        case JsonType::Double:
        case JsonType::Boolean: jd->WriteTo(writer); return true;
        case JsonType::None:
            if (!report("Invalid JsonData")) return false;
            writer.WriteNull();  // its key may already be written
            return true;
    }
    return false;
}

std::string SafeToJson(const JsonRef& jd, const JsonErrorHandler& errorHandler) {
    // A null tree gives the empty text without calling the handler, unlike the failures below.
    if (!jd) return {};
    // No opening object is requested, because the tree writes its own root. If another text is
    // already open, this fails and the other text is left undisturbed.
    JsonWriter* writer = BeginJson(false, false);
    if (!writer) {
        if (errorHandler) errorHandler("Cannot write json");
        return {};
    }
    // Closes the module-wide writer even when a handler throws.
    struct Closer {
        bool open = true;
        ~Closer() {
            if (open) EndJson();
        }
    } closer;
    bool ok = WriteJsonData(*writer, jd, [&](const JsonRef&, const std::string& message) {
        if (errorHandler) errorHandler(message);
        // Stops at the first problem, so a failing tree produces two messages: the specific one
        // and then the general one below.
        return false;
    });
    // Disarms the guard before the regular close; otherwise its destructor would call EndJson
    // again and log a misuse.
    closer.open = false;
    // Closes the writer on failure too, and before the final report, so the handler may start a
    // new text at that point. The partial text is dropped when ok is false.
    std::optional<std::string> text = EndJson();
    if (!ok) {
        if (errorHandler) errorHandler("Failed to write json");
        return {};
    }
    return text.value_or(std::string());
}

std::string PrettyPrint(const JsonRef& data) {
    if (!data) {
        LogError("PrettyPrint: no node");
        return {};
    }
    // Uses a local writer, so it works while the module-wide one is open.
    JsonWriter writer(true, true);
    data->WriteTo(writer);
    return writer.TakeText();
}

namespace {
void DumpKinds(const JsonRef& node, std::string& out) {
    // A missing node still gets its line: "(no node)" has nine characters and so is preceded by
    // five spaces. Neither keys nor depth are printed, so the line order is the only sign of
    // structure.
    out += fmt::format("{:>14}\n", node ? Platform::JsonTypeName(node->Type()) : "(no node)");
    if (!node) return;
    if (node->IsArray()) {
        for (const auto& e : node->Elements()) DumpKinds(e, out);
    } else if (node->IsObject()) {
        for (const auto& [key, child] : node->Members()) DumpKinds(child, out);
    }
}
}  // namespace

std::string ToDebug(const JsonRef& data, std::optional<std::string_view> title) {
    std::string out;
    // An absent title adds no heading, while an empty one still adds a line holding just the
    // colon.
    if (title) out += std::string(*title) + ":\n";
    DumpKinds(data, out);
    return out;
}

}  // namespace Extensions

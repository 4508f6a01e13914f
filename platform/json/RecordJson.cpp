/*
 * Turns registered plain records into JSON text and back, guided by the type information instead
 * of code for each record. Writing hands the work to ReflectedJson::Write with the default style,
 * so the reader can expect objects for records and numbers for enumerations. Reading screens and
 * parses the text, then walks the parsed tree and the type description together, with Fields and
 * Value calling each other for nested records. The walk stops at the first mismatch and fills a
 * scratch copy, which replaces the caller's record only once the whole text is accepted.
 */
#include "platform/json/RecordJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/json/JsonReader.h"
#include "platform/json/ReflectedJson.h"

namespace Platform {
namespace {

using Json = nlohmann::ordered_json;

// Numbers carry their own text, so a refusal for range shows the offending value. Signed and
// unsigned integers both reach the default case.
std::string Found(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a text";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_float: return "the number " + j.dump();
        default: return "the integer " + j.dump();
    }
}

class Reader {
public:
    std::string error;

    // Stops at the first bad member, when earlier members of dst may already be overwritten, so
    // dst must be something the caller can discard.
    bool Fields(const TypeInfo& t, const Json& j, void* dst, const std::string& where) {
        if (!j.is_object()) return Fail(where, "an object", j);
        for (const auto& [key, value] : j.items()) {
            const MemberInfo* f = t.FindField(key);
            if (!f) continue;  // written by a later or earlier form of the record
            // The address is taken from the part of the record that declares the field, so an
            // inherited field needs the cast to its base first.
            if (!Value(f->Type(), value, f->Address(t.CastTo(dst, f->DeclaringType())), Join(where, key))) return false;
        }
        return true;
    }

private:
    // Builds the path shown in errors, such as keys[2].time: the list adds the index, the record
    // inside it the member name. The top level has an empty path, hence no leading dot.
    static std::string Join(const std::string& where, const std::string& key) {
        return where.empty() ? key : where + "." + key;
    }
    bool Fail(const std::string& where, const char* expected, const Json& j) {
        error = (where.empty() ? std::string() : where + ": ") + "expected " + expected + ", found " + Found(j);
        return false;
    }
    template <class I>
    bool Integer(const Json& j, void* dst, const std::string& where, const char* what) {
        // A number written with a point or exponent is refused even when it is whole, so 1.0 does
        // not pass for 1.
        if (!j.is_number_integer()) return Fail(where, what, j);
        // The parser stores non-negative integers as unsigned, so only the upper limit matters
        // here. For an int, 3000000000 exceeds 2147483647 and is refused instead of wrapping to a
        // negative number.
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return Fail(where, what, j);
            *static_cast<I*>(dst) = static_cast<I>(v);
            return true;
        }
        const auto v = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (v < 0) return Fail(where, what, j);
        } else if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                   v > static_cast<std::int64_t>(std::numeric_limits<I>::max())) {
            return Fail(where, what, j);
        }
        *static_cast<I*>(dst) = static_cast<I>(v);
        return true;
    }

    bool Value(const TypeInfo& t, const Json& j, void* dst, const std::string& where) {
        switch (t.Kind()) {
            case TypeKind::Bool:
                if (!j.is_boolean()) return Fail(where, "true or false", j);
                *static_cast<bool*>(dst) = j.get<bool>();
                return true;
            case TypeKind::Int: return Integer<int>(j, dst, where, "a 32-bit integer");
            case TypeKind::Long: return Integer<std::int64_t>(j, dst, where, "a 64-bit integer");
            case TypeKind::ULong: return Integer<std::uint64_t>(j, dst, where, "an unsigned 64-bit integer");
            case TypeKind::Float:
            case TypeKind::Double: {
                // The destination keeps the value it already held.
                if (j.is_null()) return true;  // how a value that was not finite is written
                if (!j.is_number()) return Fail(where, "a number", j);
                const double d = j.get<double>();
                if (t.Kind() == TypeKind::Double) {
                    *static_cast<double*>(dst) = d;
                    return true;
                }
                // Tested before narrowing: 1e39 fits a double but lies beyond the float range.
                if (std::fabs(d) > std::numeric_limits<float>::max()) return Fail(where, "a float", j);
                *static_cast<float*>(dst) = static_cast<float>(d);
                return true;
            }
            case TypeKind::Text:
                if (j.is_null() && t.IsNullableText()) {
                    static_cast<std::optional<std::string>*>(dst)->reset();
                    return true;
                }
                if (!j.is_string()) return Fail(where, "a text", j);
                if (t.IsNullableText()) *static_cast<std::optional<std::string>*>(dst) = j.get<std::string>();
                else *static_cast<std::string*>(dst) = j.get<std::string>();
                return true;
            case TypeKind::Enum: {
                // Read at full 64-bit width and stored through the type's setter, because the
                // enumeration's own storage type is unknown here. Whether the number has a name is
                // not checked.
                std::int64_t v = 0;
                if (!Integer<std::int64_t>(j, &v, where, "an enumeration number")) return false;
                t.Ops().enumSet(dst, v);
                return true;
            }
            case TypeKind::Record: return Fields(t, j, dst, where);
            case TypeKind::Array:
            case TypeKind::List: {
                if (!j.is_array()) return Fail(where, "an array", j);
                const auto& ops = t.Ops();
                const TypeInfo& element = *t.ElementType();
                // Without the shrink to zero, surviving elements would keep old values wherever
                // the new text omits a member.
                ops.resize(dst, 0);  // elements start from their defaults
                ops.resize(dst, j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    const std::string at = where + "[" + std::to_string(i) + "]";
                    if (ops.at) {
                        if (!Value(element, j[i], ops.at(dst, i), at)) return false;
                    } else {
                        // Elements without an address are packed bools, so each one is read into a
                        // local and then stored by index.
                        bool b = false;
                        if (!Value(element, j[i], &b, at)) return false;
                        ops.setAt(dst, i, &b);
                    }
                }
                return true;
            }
            case TypeKind::Reference:
            case TypeKind::Class:
            case TypeKind::Root: return true;  // not carried by plain records
        }
        return true;
    }
};

}  // namespace

std::string RecordJson::Write(const TypeInfo& type, const void* record) {
    // An indent of -1 gives a single line, and the replace handler turns invalid UTF-8 into U+FFFD
    // where the default one would throw.
    return ReflectedJson::Write(type, record, {}).dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool RecordJson::Read(std::string_view text, const TypeInfo& type, void* record, std::string& error) {
    JsonError unsafe;
    if (JsonReader::FindUnsafe(text, unsafe)) {
        error = unsafe.ToString();
        return false;
    }
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        error = e.what();
        return false;
    }
    const auto& ops = type.Ops();
    // Read into a copy, so a refused text leaves the record as it was.
    std::unique_ptr<void, void (*)(void*)> copy(ops.make(), ops.destroy);
    // The copy starts with the record's current values, so members missing from the text survive
    // the assignment back.
    ops.assign(copy.get(), record);
    Reader reader;
    if (!reader.Fields(type, j, copy.get(), "")) {
        error = reader.error;
        return false;
    }
    ops.assign(record, copy.get());
    return true;
}

}  // namespace Platform

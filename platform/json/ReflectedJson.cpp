/*
 * Converts any registered value to a JSON tree by switching on its kind and recursing through
 * fields and elements. The Style passed down unchanged settles the points on which callers differ:
 * enumeration names, compact records, non-finite numbers and references. Nothing is written back
 * to the value, although some accessors need a const_cast.
 */
#include "platform/json/ReflectedJson.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace Platform::ReflectedJson {

// Widening 0.1f directly gives 0.10000000149011612 as a double. Going through the shortest float
// text gives the double 0.1, which prints as 0.1 and still narrows to the same float.
double ShortestFloat(float f) {
    char buf[48];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

namespace {

Json Finite(double d, const Style& style) {
    if (std::isfinite(d)) return d;
    return style.nonFinite ? style.nonFinite(d) : Json(nullptr);
}

const void* FieldOf(const TypeInfo& t, const void* p, const MemberInfo& f) {
    return f.Address(const_cast<void*>(t.CastTo(p, f.DeclaringType())));
}

}  // namespace

Json Write(const TypeInfo& t, const void* p, const Style& style) {
    const auto& ops = t.Ops();
    switch (t.Kind()) {
        case TypeKind::Bool: return *static_cast<const bool*>(p);
        case TypeKind::Int: return *static_cast<const int*>(p);
        case TypeKind::Long: return *static_cast<const std::int64_t*>(p);
        case TypeKind::ULong: return *static_cast<const std::uint64_t*>(p);
        case TypeKind::Float: {
            const float f = *static_cast<const float*>(p);
            return std::isfinite(f) ? Json(ShortestFloat(f)) : Finite(f, style);
        }
        case TypeKind::Double: return Finite(*static_cast<const double*>(p), style);
        case TypeKind::Text:
            if (t.IsNullableText()) {
                const auto& s = *static_cast<const std::optional<std::string>*>(p);
                return s ? Json(*s) : Json(nullptr);
            }
            return *static_cast<const std::string*>(p);
        case TypeKind::Enum: {
            const std::int64_t v = ops.enumGet(p);
            // A value without a registered name falls through to its number.
            if (style.enumNames)
                if (const std::string* name = t.EnumName(v)) return *name;
            return v;
        }
        case TypeKind::Record: {
            // In the array form a field is known only by its position, so reordering a compact
            // record's fields changes the meaning of text already written.
            if (style.compactRecords && t.IsCompact()) {
                Json a = Json::array();
                for (const MemberInfo* f : t.Fields()) a.push_back(Write(f->Type(), FieldOf(t, p, *f), style));
                return a;
            }
            // The ordered JSON type keeps members in insertion order, so the text follows the
            // order of Fields().
            Json o = Json::object();
            for (const MemberInfo* f : t.Fields()) o[f->Name()] = Write(f->Type(), FieldOf(t, p, *f), style);
            return o;
        }
        case TypeKind::Array:
        case TypeKind::List: {
            Json a = Json::array();
            const TypeInfo& element = *t.ElementType();
            const std::size_t n = ops.size(p);
            for (std::size_t i = 0; i < n; ++i) {
                if (ops.at) {
                    a.push_back(Write(element, ops.at(const_cast<void*>(p), i), style));
                } else {
                    bool b = false;  // std::vector<bool> has no element storage
                    ops.getAt(p, i, &b);
                    a.push_back(b);
                }
            }
            return a;
        }
        case TypeKind::Reference: return style.reference ? style.reference(ops.refGet(p)) : Json(nullptr);
        case TypeKind::Class:
        case TypeKind::Root: break;
    }
    return nullptr;
}

}  // namespace Platform::ReflectedJson

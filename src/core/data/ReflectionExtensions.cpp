/*
 * Reads, writes and queries fields, properties and array or list elements by name or index through
 * the type registry. The overloads taking a Value or an Object find the type first and pass on to
 * a shared lookup, which walks the class chain from the topmost base and tries fields before
 * properties. Writes of arrays and lists take a separate path that copies elements, while other
 * values go straight to the member's setter. A failed lookup gives an empty result or false, but
 * an element index out of range throws.
 */
#include "core/data/ReflectionExtensions.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

#include "platform/Log.h"
#include "platform/reflection/Registry.h"

using Platform::Log;
using Platform::MemberInfo;
using Platform::Object;
using Platform::TypeInfo;
using Platform::Value;

namespace Extensions {
namespace {

// `type` and its bases, topmost base first.
std::vector<const TypeInfo*> ChainFromTop(const TypeInfo& type) {
    // Each base is inserted at the front, so for C deriving from B deriving from A the result is
    // A, B, C.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = &type; t; t = t->Base()) chain.insert(chain.begin(), t);
    return chain;
}

// A field anywhere in the chain wins over a property of the same name, even if the property is
// declared on a more derived class.
const MemberInfo* FieldThenProperty(const TypeInfo& type, std::string_view name) {
    if (const MemberInfo* f = GetFieldInfo(type, name)) return f;
    return GetPropertyInfo(type, name);
}

// The type an object is described as; none when nothing of its chain is registered.
const TypeInfo* TypeOfObject(const Object& target) { return Platform::Registry::TypeOf(target); }

std::string TargetText(const Value& target) { return target ? target.ToString() : std::string("none"); }

void NotFound(std::string_view name, const std::string& on) {
    Log::Error(fmt::format("Property \"{}\" not found on {}!", name, on));
}

// The target's own type must be the one the caller names.
bool Matches(const TypeInfo& targetType, const Value& target, const char* op) {
    if (!target) return false;
    // Compares type identity, so a target of a derived type is refused as well. An empty target
    // has already failed above without a log entry.
    if (target.Type() == &targetType) return true;
    Log::Error(fmt::format("[Extensions] {}: the target is a {}, not a {}", op, target.Type()->FullName(),
                           targetType.FullName()));
    return false;
}

std::size_t CheckedIndex(int index, std::size_t size, const char* op) {
    // With size 3 the accepted indices are 0 to 2; an empty container rejects every index.
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw std::out_of_range(fmt::format("Extensions::{}: index {} outside 0..{}", op, index, size));
    return static_cast<std::size_t>(index);
}

// Copies every element of `from` into `into` (both arrays or lists of one element type),
// resizing `into` to match.
void CopyElements(const Value& from, const Value& into) {
    const auto& src = from.Type()->Ops();
    const auto& dst = into.Type()->Ops();
    std::size_t n = src.size(from.Address());
    // Going through size zero drops the old elements first, so none of them carries over into the
    // refilled container.
    dst.resize(into.Address(), 0);
    dst.resize(into.Address(), n);
    // One temporary carries each element across, because the type-erased getAt and setAt exchange
    // elements through an address. Both sides must therefore share an element type, which the
    // callers check with SameElements beforehand.
    Value temp = Value::Default(*from.Type()->ElementType());
    for (std::size_t i = 0; i < n; ++i) {
        src.getAt(from.Address(), i, temp.Address());
        dst.setAt(into.Address(), i, temp.Address());
    }
}

bool SameElements(const Value& value, const TypeInfo& memberType, const MemberInfo& member) {
    // The element types must be the very same type; no conversion is tried from one to the other.
    if (value.Type()->ElementType() == memberType.ElementType()) return true;
    Log::Error(fmt::format("[Extensions] SetFieldOrProperty: cannot write {} to {} ({})", value.Type()->FullName(),
                           member.Name(), memberType.FullName()));
    return false;
}

// Refills the list the member holds: a field's list in place, a property's through its getter
// and setter.
bool RefillList(const Value& target, const MemberInfo& member, const Value& value) {
    if (!SameElements(value, member.Type(), member)) return false;
    Value list = member.Get(target);
    // There has to be an existing list to refill; when the member yields none, the write fails and
    // no list is created for it.
    if (!list) return false;
    CopyElements(value, list);
    // For a field the refill has already changed the stored list, so the write is complete. A
    // property counts as written only once its setter accepts the refilled list.
    return member.IsField() || member.Set(target, list);
}

}  // namespace

const MemberInfo* GetFieldInfo(const TypeInfo& classType, std::string_view fieldName) {
    // The search starts at the topmost base, so when a base and a derived class both declare the
    // name, the base's field is returned.
    for (const TypeInfo* t : ChainFromTop(classType))
        if (const MemberInfo* f = t->FindDeclaredField(fieldName)) return f;
    return nullptr;
}

const MemberInfo* GetPropertyInfo(const TypeInfo& classType, std::string_view propertyName) {
    // Same order as for fields: the base's declaration wins over a derived one of the same name.
    for (const TypeInfo* t : ChainFromTop(classType))
        if (const MemberInfo* p = t->FindDeclaredProperty(propertyName)) return p;
    return nullptr;
}

bool HasFieldOrProperty(const TypeInfo& targetType, std::string_view name, const MemberMatch& isMatchField,
                        const MemberMatch& isMatchProperty) {
    const MemberInfo* f = GetFieldInfo(targetType, name);
    // A field that fails its test does not end the search; a property of that name can still
    // match. An empty test accepts any member.
    if (f && (!isMatchField || isMatchField(*f))) return true;
    const MemberInfo* p = GetPropertyInfo(targetType, name);
    return p && (!isMatchProperty || isMatchProperty(*p));
}

bool HasFieldOrProperty(const TypeInfo& targetType, std::string_view name, const TypeInfo* type) {
    MemberMatch exact;
    // The member's type must be exactly `type`, so a member declared as a base or derived type
    // does not count. With no `type` the test stays empty and the name alone decides.
    if (type) exact = [type](const MemberInfo& m) { return &m.Type() == type; };
    return HasFieldOrProperty(targetType, name, exact, exact);
}

bool HasFieldOrProperty(const Value& target, std::string_view name, const MemberMatch& isMatchField,
                        const MemberMatch& isMatchProperty) {
    // Only the type is consulted, never the value itself, so a typed but empty target can still
    // answer true.
    return target.Type() && HasFieldOrProperty(*target.Type(), name, isMatchField, isMatchProperty);
}

bool HasFieldOrProperty(const Value& target, std::string_view name, const TypeInfo* type) {
    return target.Type() && HasFieldOrProperty(*target.Type(), name, type);
}

bool HasFieldOrProperty(Object& target, std::string_view name, const MemberMatch& isMatchField,
                        const MemberMatch& isMatchProperty) {
    // An object with no registered type in its chain has no members to find and answers false.
    const TypeInfo* t = TypeOfObject(target);
    return t && HasFieldOrProperty(*t, name, isMatchField, isMatchProperty);
}

bool HasFieldOrProperty(Object& target, std::string_view name, const TypeInfo* type) {
    const TypeInfo* t = TypeOfObject(target);
    return t && HasFieldOrProperty(*t, name, type);
}

Value GetFieldOrProperty(const Value& target, std::string_view name, bool logErrorIfNotFound) {
    const MemberInfo* m = target.Type() ? FieldThenProperty(*target.Type(), name) : nullptr;
    // Two cases share this exit: the name is unknown, or the target is empty and has nothing to
    // read from. Both are logged as not found.
    if (!m || !target) {
        if (logErrorIfNotFound) NotFound(name, TargetText(target));
        return {};
    }
    return m->Get(target);
}

Value GetFieldOrProperty(Object& target, std::string_view name, bool logErrorIfNotFound) {
    Value v = Value::OfObject(&target);
    // An object that cannot be wrapped as a Value is reported here by its own text, since the
    // Value overload could only call it "none".
    if (!v) {
        if (logErrorIfNotFound) NotFound(name, target.ToString());
        return {};
    }
    return GetFieldOrProperty(v, name, logErrorIfNotFound);
}

const TypeInfo* GetFieldOrPropertyType(const TypeInfo& targetType, std::string_view name, bool logErrorIfNotFound) {
    // Needs no instance, so the member's declared type is returned whatever value it holds at the
    // moment.
    if (const MemberInfo* m = FieldThenProperty(targetType, name)) return &m->Type();
    if (logErrorIfNotFound) Log::Error(fmt::format("Property \"{}\" not found on type {}!", name, targetType.FullName()));
    return nullptr;
}

const TypeInfo* GetFieldOrPropertyType(const Value& target, std::string_view name, bool logErrorIfNotFound) {
    if (!target.Type()) {
        if (logErrorIfNotFound) NotFound(name, "none");
        return nullptr;
    }
    return GetFieldOrPropertyType(*target.Type(), name, logErrorIfNotFound);
}

const TypeInfo* GetFieldOrPropertyType(Object& target, std::string_view name, bool logErrorIfNotFound) {
    const TypeInfo* t = TypeOfObject(target);
    if (!t) {
        if (logErrorIfNotFound) NotFound(name, target.ToString());
        return nullptr;
    }
    return GetFieldOrPropertyType(*t, name, logErrorIfNotFound);
}

bool SetFieldOrProperty(const Value& target, std::string_view name, const Value& value, bool logErrorIfNotFound) {
    const MemberInfo* m = target.Type() ? FieldThenProperty(*target.Type(), name) : nullptr;
    if (!m || !target) {
        if (logErrorIfNotFound) NotFound(name, TargetText(target));
        return false;
    }
    const TypeInfo& memberType = m->Type();
    // An empty value skips this block even when the member is an array or list, and goes to the
    // plain Set below.
    if (value && (value.Type()->IsArray() || value.Type()->IsList())) {
        // A list member accepts either an array or a list as the source, as long as the element
        // types are the same.
        if (memberType.IsList()) return RefillList(target, *m, value);
        if (memberType.IsArray()) {
            // The member is given a clone rather than the caller's own array. Element types are
            // not compared here, so whether the clone fits is up to Set.
            if (value.Type()->IsArray()) return m->Set(target, value.Clone());
            if (!SameElements(value, memberType, *m)) return false;
            // A list cannot be stored in an array member directly, so a new array of the list's
            // length is filled and set: a list of three elements gives an array of three.
            Value array = memberType.ElementType()->CreateArray(value.Type()->Ops().size(value.Address()));
            if (!array) return false;
            CopyElements(value, array);
            return m->Set(target, array);
        }
        // The flag also silences this mismatch, so a caller that turned logging off learns of it
        // only through the false result.
        if (logErrorIfNotFound)
            Log::Error(fmt::format("Member is not array/list!, Field={}, Target={}", name, TargetText(target)));
        return false;
    }
    // Whether a plain value fits the member is decided by Set, and its answer is passed on.
    return m->Set(target, value);
}

bool SetFieldOrProperty(Object& target, std::string_view name, const Value& value, bool logErrorIfNotFound) {
    Value v = Value::OfObject(&target);
    if (!v) {
        if (logErrorIfNotFound) NotFound(name, target.ToString());
        return false;
    }
    return SetFieldOrProperty(v, name, value, logErrorIfNotFound);
}

bool Is(const TypeInfo& target, const TypeInfo& type) { return target.Is(type); }

bool Is(const Value& target, const TypeInfo& type) { return target.Type() && target.Type()->Is(type); }

bool Is(const Object& target, const TypeInfo& type) {
    const TypeInfo* t = TypeOfObject(target);
    return t && t->Is(type);
}

bool IsArrayOrList(const TypeInfo& targetType) { return targetType.IsArrayOrList(); }

bool IsArrayOrList(const Value& target) { return target.Type() && target.Type()->IsArrayOrList(); }

std::size_t GetArrayOrListSize(const TypeInfo& targetType, const Value& target) {
    // Zero can mean an empty container, a type that is no container, or a refused target; only a
    // type mismatch is logged.
    if (!targetType.IsArrayOrList() || !Matches(targetType, target, "GetArrayOrListSize")) return 0;
    return targetType.Ops().size(target.Address());
}

std::size_t GetArrayOrListSize(const Value& target) {
    // Passing the target's own type means the match check can fail only for an empty target.
    return target.Type() ? GetArrayOrListSize(*target.Type(), target) : 0;
}

Value GetArrayOrListElement(const TypeInfo& targetType, const Value& target, int index) {
    if (!targetType.IsArrayOrList() || !Matches(targetType, target, "GetArrayOrListElement")) return {};
    const auto& ops = targetType.Ops();
    // The index is checked after the type, so a wrong target gives an empty Value while a bad
    // index on a right one throws std::out_of_range.
    std::size_t i = CheckedIndex(index, ops.size(target.Address()), "GetArrayOrListElement");
    Value element = Value::Default(*targetType.ElementType());
    // getAt writes into storage that must already exist, hence the default element made first; if
    // none can be made, the empty Value is returned.
    if (element) ops.getAt(target.Address(), i, element.Address());
    return element;
}

Value GetArrayOrListElement(const Value& target, int index) {
    return target.Type() ? GetArrayOrListElement(*target.Type(), target, index) : Value();
}

bool SetArrayOrListElement(const TypeInfo& targetType, const Value& target, int index, const Value& value) {
    if (!targetType.IsArrayOrList() || !Matches(targetType, target, "SetArrayOrListElement")) return false;
    const auto& ops = targetType.Ops();
    std::size_t i = CheckedIndex(index, ops.size(target.Address()), "SetArrayOrListElement");
    Value element = Value::Default(*targetType.ElementType());
    // The value is first assigned to a temporary of the element type. If that fails, the container
    // has not been touched and keeps its old element.
    if (!element || !element.Assign(value)) {
        Log::Error(fmt::format("[Extensions] SetArrayOrListElement: cannot write {} into {}",
                               value.Type() ? value.Type()->FullName() : std::string("none"), targetType.FullName()));
        return false;
    }
    ops.setAt(target.Address(), i, element.Address());
    return true;
}

bool SetArrayOrListElement(const Value& target, int index, const Value& value) {
    return target.Type() && SetArrayOrListElement(*target.Type(), target, index, value);
}

const TypeInfo* GetArrayOrListElementType(const TypeInfo& arrayListType) {
    // Null tells the caller that the type is neither an array nor a list.
    return arrayListType.IsArrayOrList() ? arrayListType.ElementType() : nullptr;
}

}  // namespace Extensions

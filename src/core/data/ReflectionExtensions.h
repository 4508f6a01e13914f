#pragma once
// By-name access to fields and properties, arrays and lists treated alike, and base-type tests,
// over the platform's field registry. Lookups see every registered instance member; the bases
// are searched first, from the topmost down, each looking at what it declares, and a field wins
// over a property of the same name.
#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/Object.h"
#include "platform/reflection/TypeInfo.h"
#include "platform/reflection/Value.h"

namespace Extensions {

using MemberMatch = std::function<bool(const Platform::MemberInfo& member)>;

const Platform::MemberInfo* GetFieldInfo(const Platform::TypeInfo& classType, std::string_view fieldName);
const Platform::MemberInfo* GetPropertyInfo(const Platform::TypeInfo& classType, std::string_view propertyName);

// A field of that name that `isMatchField` (when given) accepts, else such a property.
bool HasFieldOrProperty(const Platform::TypeInfo& targetType, std::string_view name,
                        const MemberMatch& isMatchField = {}, const MemberMatch& isMatchProperty = {});
// The same, accepting only a member declared exactly as `type` (any type when none).
bool HasFieldOrProperty(const Platform::TypeInfo& targetType, std::string_view name, const Platform::TypeInfo* type);
bool HasFieldOrProperty(const Platform::Value& target, std::string_view name, const MemberMatch& isMatchField = {},
                        const MemberMatch& isMatchProperty = {});
bool HasFieldOrProperty(const Platform::Value& target, std::string_view name, const Platform::TypeInfo* type);
bool HasFieldOrProperty(Platform::Object& target, std::string_view name, const MemberMatch& isMatchField = {},
                        const MemberMatch& isMatchProperty = {});
bool HasFieldOrProperty(Platform::Object& target, std::string_view name, const Platform::TypeInfo* type);

// The field's value (a view into the target), else the property's; none when neither exists.
Platform::Value GetFieldOrProperty(const Platform::Value& target, std::string_view name,
                                   bool logErrorIfNotFound = false);
Platform::Value GetFieldOrProperty(Platform::Object& target, std::string_view name, bool logErrorIfNotFound = false);

const Platform::TypeInfo* GetFieldOrPropertyType(const Platform::TypeInfo& targetType, std::string_view name,
                                                 bool logErrorIfNotFound = false);
const Platform::TypeInfo* GetFieldOrPropertyType(const Platform::Value& target, std::string_view name,
                                                 bool logErrorIfNotFound = false);
const Platform::TypeInfo* GetFieldOrPropertyType(Platform::Object& target, std::string_view name,
                                                 bool logErrorIfNotFound = false);

// Sets the field, else the property. An array written to a list member refills that list in
// place; a list written to an array member becomes a new array of the member's element type.
// True when the member was written.
bool SetFieldOrProperty(const Platform::Value& target, std::string_view name, const Platform::Value& value,
                        bool logErrorIfNotFound = false);
bool SetFieldOrProperty(Platform::Object& target, std::string_view name, const Platform::Value& value,
                        bool logErrorIfNotFound = false);

// Whether `type` is a base of the target's type at any depth; a type is not its own base.
bool Is(const Platform::TypeInfo& target, const Platform::TypeInfo& type);
bool Is(const Platform::Value& target, const Platform::TypeInfo& type);
bool Is(const Platform::Object& target, const Platform::TypeInfo& type);

bool IsArrayOrList(const Platform::TypeInfo& targetType);
bool IsArrayOrList(const Platform::Value& target);
// 0 for other types and for a none target.
std::size_t GetArrayOrListSize(const Platform::TypeInfo& targetType, const Platform::Value& target);
std::size_t GetArrayOrListSize(const Platform::Value& target);
// A copy of the element; none for other types and a none target. An index outside the array or
// list is misuse (std::out_of_range).
Platform::Value GetArrayOrListElement(const Platform::TypeInfo& targetType, const Platform::Value& target, int index);
Platform::Value GetArrayOrListElement(const Platform::Value& target, int index);
// Nothing for other types and a none target; a value of another type is logged and not written.
bool SetArrayOrListElement(const Platform::TypeInfo& targetType, const Platform::Value& target, int index,
                           const Platform::Value& value);
bool SetArrayOrListElement(const Platform::Value& target, int index, const Platform::Value& value);
const Platform::TypeInfo* GetArrayOrListElementType(const Platform::TypeInfo& arrayListType);

}  // namespace Extensions

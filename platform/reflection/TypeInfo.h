#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Platform {

class Object;
class TypeInfo;
class Value;

enum class TypeKind : std::uint8_t {
    Root,       // the type every base chain ends at
    Bool,
    Int,        // int
    Long,       // std::int64_t
    ULong,      // std::uint64_t
    Float,
    Double,
    Text,       // std::string, or std::optional<std::string> where none and "" differ
    Enum,
    Record,     // a plain value type with fields (math types, nested records)
    Class,      // an engine object or interface, held through Ref<T>
    Reference,  // Ref<T>
    Array,      // Platform::Array<T>
    List,       // std::vector<T>
};

const char* TypeKindName(TypeKind kind);

struct EnumMember {
    std::string name;
    std::int64_t value = 0;
};

namespace detail {
struct Access;  // the registration machinery
// Type-erased operations, filled from the C++ type when its description is first needed.
struct TypeOps {
    void* (*make)() = nullptr;  // a new default value
    void (*destroy)(void*) = nullptr;
    void (*assign)(void*, const void*) = nullptr;
    bool (*equals)(const void*, const void*) = nullptr;  // when the type has ==
    // Array and List.
    std::size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;  // none for std::vector<bool>
    void (*getAt)(const void*, std::size_t, void*) = nullptr;
    void (*setAt)(void*, std::size_t, const void*) = nullptr;
    // Reference.
    Object* (*refGet)(const void*) = nullptr;
    bool (*refSet)(void*, Object*) = nullptr;  // false when the object is not of the target type
    // Enum.
    std::int64_t (*enumGet)(const void*) = nullptr;
    void (*enumSet)(void*, std::int64_t) = nullptr;
    // Class.
    void* (*fromObject)(Object*) = nullptr;  // dynamic cast; none when the object is not one
    Object* (*toObject)(void*) = nullptr;    // none for interfaces that are not objects
    Object* (*create)() = nullptr;           // for default-constructible classes
    // Related types, reached through functions so a record may hold a list of itself.
    const TypeInfo& (*element)() = nullptr;  // Array, List: element type; Reference: target type
    const TypeInfo& (*arrayOf)() = nullptr;
    const TypeInfo& (*listOf)() = nullptr;
};
}  // namespace detail

// A registered field or property: its name, declared type and access on a target.
class MemberInfo {
public:
    enum class Kind { Field, Property };

    const std::string& Name() const { return name_; }
    const TypeInfo& Type() const { return *type_; }
    const TypeInfo& DeclaringType() const { return *declaring_; }
    Kind MemberKind() const { return kind_; }
    bool IsField() const { return kind_ == Kind::Field; }
    bool IsProperty() const { return kind_ == Kind::Property; }
    bool CanRead() const { return IsField() || static_cast<bool>(get_); }
    bool CanWrite() const { return IsField() || static_cast<bool>(set_); }
    // Kept in scene files and copied by instantiation: every field, and stored properties.
    bool IsStored() const { return IsField() || (stored_ && get_ && set_); }

    // On a target value (a view of an object or record of the declaring type or one derived
    // from it). A field reads as a view into the target; a property as a new value.
    Value Get(const Value& target) const;
    // Writes a value of the declared type; none resets a value type to its default and empties
    // a reference or a nullable text. A mismatch is logged and changes nothing.
    bool Set(const Value& target, const Value& value) const;
    Value Get(Object& target) const;
    bool Set(Object& target, const Value& value) const;

    // Raw forms on a pointer to the declaring type: copy out into storage of Type(), copy in.
    void Read(const void* declaringObject, void* out) const;
    void Write(void* declaringObject, const void* in) const;
    // Fields only: the field's storage.
    void* Address(void* declaringObject) const { return address_(declaringObject); }

private:
    friend class TypeInfo;
    friend struct detail::Access;

    std::string name_;
    const TypeInfo* type_ = nullptr;
    const TypeInfo* declaring_ = nullptr;
    Kind kind_ = Kind::Field;
    bool stored_ = false;
    std::function<void*(void*)> address_;
    std::function<void(const void*, void*)> get_;
    std::function<void(void*, const void*)> set_;
};

// A registered method without result, called by name (delayed calls, bound events); it takes
// no argument or one.
class MethodInfo {
public:
    const std::string& Name() const { return name_; }
    const TypeInfo& DeclaringType() const { return *declaring_; }
    // The argument's type; none for a method without one. An object pointer reads as Ref<T>.
    const TypeInfo* ParameterType() const { return parameter_; }
    // False (nothing called) when the target is not of the declaring type, or when the method
    // takes an argument.
    bool Invoke(Object& target) const;
    bool Invoke(const Value& target) const;
    // A method with an argument: false (nothing called) when the target is not of the declaring
    // type or the argument does not fit the parameter (none gives the parameter's default).
    bool Invoke(Object& target, const Value& argument) const;

private:
    friend struct detail::Access;
    std::string name_;
    const TypeInfo* declaring_ = nullptr;
    const TypeInfo* parameter_ = nullptr;
    std::function<void(void*)> fn_;
    std::function<void(void*, const void*)> fnWithArgument_;
};

// The run-time description of a type. One exists per C++ type, made on first use and filled
// by the type's registration; types that are never registered still have a kind and their
// operations but no names, fields or base of their own.
class TypeInfo {
public:
    struct Init {
        TypeKind kind = TypeKind::Root;
        const std::type_info* cppType = nullptr;
        detail::TypeOps ops;
        std::string builtinName;  // primitives and text
        bool nullableText = false;
    };
    explicit TypeInfo(Init init);
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    TypeKind Kind() const { return kind_; }
    // Short name (without namespaces) and full name. Arrays read "T[]", lists "List<T>" and
    // references "Ref<T>". An unregistered type reads as its C++ name.
    std::string Name() const;
    std::string FullName() const;
    bool IsRegistered() const;
    const std::type_info* CppType() const { return cppType_; }
    // None only for the root.
    const TypeInfo* Base() const { return base_; }

    bool IsRoot() const { return kind_ == TypeKind::Root; }
    // bool and the numbers.
    bool IsPrimitive() const;
    bool IsNumber() const;
    bool IsText() const { return kind_ == TypeKind::Text; }
    bool IsNullableText() const { return nullableText_; }
    bool IsEnum() const { return kind_ == TypeKind::Enum; }
    bool IsRecord() const { return kind_ == TypeKind::Record; }
    bool IsClass() const { return kind_ == TypeKind::Class; }
    bool IsReference() const { return kind_ == TypeKind::Reference; }
    bool IsArray() const { return kind_ == TypeKind::Array; }
    bool IsList() const { return kind_ == TypeKind::List; }
    bool IsArrayOrList() const { return IsArray() || IsList(); }
    // Values are held by value (everything but classes and the root).
    bool IsValueType() const { return kind_ != TypeKind::Class && kind_ != TypeKind::Root; }

    // Arrays and lists: the element type; references: none (see ReferencedType).
    const TypeInfo* ElementType() const;
    const TypeInfo* ReferencedType() const;
    // Array<this> and std::vector<this>; for a class, of Ref<this>. None for containers.
    const TypeInfo* ArrayType() const;
    const TypeInfo* ListType() const;

    // True when `base` is a base of this type at any depth; a type is not its own base.
    bool Is(const TypeInfo& base) const;
    bool IsSameOrDerivedFrom(const TypeInfo& other) const { return this == &other || Is(other); }

    // Members this type declares, in registration order.
    const std::vector<MemberInfo>& DeclaredFields() const { return fields_; }
    const std::vector<MemberInfo>& DeclaredProperties() const { return properties_; }
    const std::vector<MethodInfo>& DeclaredMethods() const { return methods_; }
    // Fields including those of the bases, topmost base first.
    const std::vector<const MemberInfo*>& Fields() const { return Members().fields; }
    const std::vector<const MemberInfo*>& Properties() const { return Members().properties; }
    // What files and copies carry: the fields, then the stored properties, topmost base first.
    const std::vector<const MemberInfo*>& StoredMembers() const { return Members().stored; }
    // By name: the bases are searched first, from the topmost down, each looking at what it
    // declares; so a name shadowed in a derived type finds the base's member.
    const MemberInfo* FindField(std::string_view name) const;
    const MemberInfo* FindProperty(std::string_view name) const;
    const MemberInfo* FindFieldOrProperty(std::string_view name) const;
    const MemberInfo* FindDeclaredField(std::string_view name) const;
    const MemberInfo* FindDeclaredProperty(std::string_view name) const;
    // Methods: this type first, then its bases, so an override registered below wins.
    const MethodInfo* FindMethod(std::string_view name) const;

    // Enumerations: members in registration order.
    const std::vector<EnumMember>& EnumMembers() const { return enumMembers_; }
    std::optional<std::int64_t> EnumValue(std::string_view name) const;
    // The first member with that value; none when no member has it.
    const std::string* EnumName(std::int64_t value) const;

    // A new default value (none for classes and the root).
    Value CreateDefault() const;
    // A new Array<this> (std::vector<this> for lists) of `length` default elements; none when
    // this type cannot be an element.
    Value CreateArray(std::size_t length) const;
    Value CreateList(std::size_t length) const;
    // Classes with a default constructor: a new object the caller owns; none otherwise.
    Object* CreateObject() const;
    bool CanCreateObject() const { return ops_.create != nullptr; }

    // Records written as a JSON array of their fields (the math types).
    bool IsCompact() const { return compact_; }
    // True when values of this type may hold references (fields copied with remapping).
    bool MayHoldReferences() const;

    // Moves a pointer to this type along the base chain to `target`; none when `target` is not
    // this type or one of its bases.
    void* CastTo(void* p, const TypeInfo& target) const;
    const void* CastTo(const void* p, const TypeInfo& target) const {
        return CastTo(const_cast<void*>(p), target);
    }
    const detail::TypeOps& Ops() const { return ops_; }

private:
    friend class Registry;
    friend struct detail::Access;

    // The member lists including the bases, made again after any registration.
    struct MemberLists {
        unsigned generation = ~0u;
        std::vector<const MemberInfo*> fields, properties, stored;
    };
    const MemberLists& Members() const;

    TypeKind kind_;
    const std::type_info* cppType_;
    detail::TypeOps ops_;
    std::string name_;
    std::string fullName_;
    const TypeInfo* base_ = nullptr;
    void* (*toBase_)(void*) = nullptr;
    bool nullableText_ = false;
    bool registered_ = false;
    bool compact_ = false;
    mutable signed char holdsRefs_ = -1;
    mutable unsigned holdsRefsGeneration_ = ~0u;
    mutable MemberLists members_;
    std::vector<MemberInfo> fields_;
    std::vector<MemberInfo> properties_;
    std::vector<MethodInfo> methods_;
    std::vector<EnumMember> enumMembers_;
};

}  // namespace Platform

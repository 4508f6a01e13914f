/*
 * Builds run-time descriptions of C++ types from templates. Slot<T>() keeps the TypeInfo of T in a
 * function-local static, made on first use with a kind and a table of operations that MakeOps
 * fills with lambdas over void pointers. The registration macros call RegisterType or RegisterEnum
 * while static objects are initialised; RegisterType passes a TypeBuilder to the describing
 * function, and the builder adds members and methods to that same slot through Access. A
 * description can therefore be referred to before its type registers, but its members appear only
 * once the registration has run.
 */
#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/Object.h"
#include "platform/reflection/Array.h"
#include "platform/reflection/TypeInfo.h"

namespace Platform {

template <class T>
class TypeBuilder;

namespace detail {

template <class T>
struct RefTraits : std::false_type {};
template <class U>
struct RefTraits<Ref<U>> : std::true_type {
    using Target = U;
};
template <class T>
struct ListTraits : std::false_type {};
template <class U>
struct ListTraits<std::vector<U>> : std::true_type {};
template <class T>
struct ArrayTraits : std::false_type {};
template <class U>
struct ArrayTraits<Array<U>> : std::true_type {};
template <class T>
struct OptionalTraits : std::false_type {};
// IsCovered uses this to turn down optionals such as std::optional<int>, which would otherwise
// pass as records; std::optional<std::string> gets in earlier, as text.
template <class U>
struct OptionalTraits<std::optional<U>> : std::true_type {};

template <class T>
constexpr bool kIsContainer = ArrayTraits<T>::value || ListTraits<T>::value;
template <class T>
constexpr bool kIsText = std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>;

// Engine objects and interfaces: held through Ref<T>, never by value.
template <class T>
constexpr bool IsClassType() {
    if constexpr (!std::is_class_v<T> || kIsContainer<T> || kIsText<T> || RefTraits<T>::value) {
        return false;
    } else {
        // Needs T to be a complete type. An interface need not derive from Object: a pure virtual
        // function is enough, since such a type cannot be held by value either. A plain struct
        // outside both cases becomes a record.
        return std::is_base_of_v<Object, T> || std::is_abstract_v<T>;
    }
}

// Picks the first matching branch. Record is the catch-all, so a type such as short also ends
// there; it is IsCovered, checked when a member is added, that keeps short out of registered
// members.
template <class T>
constexpr TypeKind KindOf() {
    if constexpr (std::is_same_v<T, bool>) return TypeKind::Bool;
    else if constexpr (std::is_same_v<T, int>) return TypeKind::Int;
    else if constexpr (std::is_same_v<T, std::int64_t>) return TypeKind::Long;
    else if constexpr (std::is_same_v<T, std::uint64_t>) return TypeKind::ULong;
    else if constexpr (std::is_same_v<T, float>) return TypeKind::Float;
    else if constexpr (std::is_same_v<T, double>) return TypeKind::Double;
    else if constexpr (kIsText<T>) return TypeKind::Text;
    else if constexpr (std::is_enum_v<T>) return TypeKind::Enum;
    else if constexpr (RefTraits<T>::value) return TypeKind::Reference;
    else if constexpr (ArrayTraits<T>::value) return TypeKind::Array;
    else if constexpr (ListTraits<T>::value) return TypeKind::List;
    else if constexpr (IsClassType<T>()) return TypeKind::Class;
    else return TypeKind::Record;
}

// The types a field, property or element may have.
template <class T>
struct IsCovered
    : std::bool_constant<std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, std::int64_t> ||
                         std::is_same_v<T, std::uint64_t> || std::is_same_v<T, float> ||
                         std::is_same_v<T, double> || kIsText<T> || std::is_enum_v<T> ||
                         (std::is_class_v<T> && !OptionalTraits<T>::value && !IsClassType<T>() &&
                          std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>)> {};
template <class U>
struct IsCovered<Ref<U>> : std::true_type {};
// Containers are judged by their innermost element: std::vector<Array<int>> comes down to int and
// passes, std::vector<short> comes down to short and does not.
template <class U>
struct IsCovered<std::vector<U>> : IsCovered<U> {};
template <class U>
struct IsCovered<Array<U>> : IsCovered<U> {};

template <class T>
TypeInfo& Slot();
// MakeOps stores the address of this function instead of calling it, so making one description
// does not start making another. Ref<Foo> links to Array<Ref<Foo>>, which links back to Ref<Foo>;
// following those links inside the static initialiser would re-enter a slot still being made.
template <class T>
const TypeInfo& SlotRef() {
    return Slot<T>();
}

const TypeInfo& RootType();
// Grows with every registration, so lists worked out from registrations know to be remade.
unsigned RegistrationGeneration();
// Registers the platform's own types once; safe to call during registration.
void EnsureBuiltins();

// A non-empty result makes the TypeInfo constructor mark the type as registered at once. Records,
// classes and enumerations get the empty string and depend on their own registration.
template <class T>
std::string BuiltinName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, int>) return "int";
    else if constexpr (std::is_same_v<T, std::int64_t>) return "long";
    else if constexpr (std::is_same_v<T, std::uint64_t>) return "ulong";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, double>) return "double";
    else if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return "string?";
    else return std::string();
}

// Sets only the operations that T supports; callers such as CreateArray and CreateObject test for
// the optional ones before use. The void pointers must point at exactly a T, as the lambdas cast
// without a check.
template <class T>
TypeOps MakeOps() {
    TypeOps ops;
    constexpr bool isClass = IsClassType<T>();
    // Classes get no make, destroy or assign, which keeps them from being copied by value through
    // this table. For the rest, new T() value-initialises, so a made int starts at 0 and a made
    // bool at false.
    if constexpr (!isClass && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>) {
        ops.make = []() -> void* { return new T(); };
        ops.destroy = [](void* p) { delete static_cast<T*>(p); };
        ops.assign = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
        // The == of std::vector is declared for any element type, so the concept can hold even
        // where the elements have no == and the lambda would not compile. Containers therefore get
        // no equals of their own.
        if constexpr (!kIsContainer<T> && std::equality_comparable<T>) {
            ops.equals = [](const void* a, const void* b) {
                return static_cast<bool>(*static_cast<const T*>(a) == *static_cast<const T*>(b));
            };
        }
    }
    if constexpr (kIsContainer<T>) {
        using E = typename T::value_type;
        ops.size = [](const void* c) { return static_cast<const T*>(c)->size(); };
        ops.resize = [](void* c, std::size_t n) { static_cast<T*>(c)->resize(n); };
        // std::vector<bool> packs its elements into bits and has no bool to point at. Containers
        // of bool therefore have no at and go through getAt and setAt, which copy.
        if constexpr (!std::is_same_v<E, bool>) {
            ops.at = [](void* c, std::size_t i) -> void* { return &(*static_cast<T*>(c))[i]; };
        }
        // out must point at a constructed E, because this assigns to it. The index is passed on
        // unchecked, so the caller keeps i below size.
        ops.getAt = [](const void* c, std::size_t i, void* out) {
            *static_cast<E*>(out) = (*static_cast<const T*>(c))[i];
        };
        ops.setAt = [](void* c, std::size_t i, const void* in) {
            (*static_cast<T*>(c))[i] = *static_cast<const E*>(in);
        };
        // Containers get no arrayOf or listOf. Besides ruling out arrays of arrays from
        // CreateArray, this ends the chain of template instantiations, which would otherwise go on
        // from T to Array<T> to Array<Array<T>>.
        ops.element = &SlotRef<E>;
    } else if constexpr (RefTraits<T>::value) {
        using U = typename RefTraits<T>::Target;
        ops.refGet = [](const void* r) -> Object* {
            return const_cast<Object*>(AsObject(static_cast<const T*>(r)->Get()));
        };
        // The cast comes before Reset, so an object of the wrong type returns false and leaves the
        // reference as it was. A null object clears it and counts as success.
        ops.refSet = [](void* r, Object* o) -> bool {
            if (!o) {
                static_cast<T*>(r)->Reset();
                return true;
            }
            U* u = dynamic_cast<U*>(o);
            if (!u) return false;
            static_cast<T*>(r)->Reset(u);
            return true;
        };
        ops.element = &SlotRef<U>;
        ops.arrayOf = &SlotRef<Array<T>>;
        ops.listOf = &SlotRef<std::vector<T>>;
    } else if constexpr (std::is_enum_v<T>) {
        ops.enumGet = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
        // The number is converted, not compared with the listed members: for an enumeration over
        // std::uint8_t, 300 is stored as 44.
        ops.enumSet = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
        ops.arrayOf = &SlotRef<Array<T>>;
        ops.listOf = &SlotRef<std::vector<T>>;
    } else if constexpr (isClass) {
        // The result is a T pointer kept as void*, and its address can differ from that of the
        // Object when T is one of several bases. The dynamic_cast also reaches an interface the
        // object implements and gives null for other objects.
        ops.fromObject = [](Object* o) -> void* { return o ? dynamic_cast<T*>(o) : nullptr; };
        if constexpr (std::is_base_of_v<Object, T>) {
            ops.toObject = [](void* p) -> Object* { return static_cast<T*>(p); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                ops.create = []() -> Object* { return new T(); };
            }
        } else {
            // An interface outside the Object hierarchy has no static path to Object, so the cast
            // goes through the dynamic type and gives null if that is not an Object.
            ops.toObject = [](void* p) -> Object* { return dynamic_cast<Object*>(static_cast<T*>(p)); };
        }
        // Class objects are not stored by value, so an array or list of T is one of Ref<T>.
        ops.arrayOf = &SlotRef<Array<Ref<T>>>;
        ops.listOf = &SlotRef<std::vector<Ref<T>>>;
    } else if constexpr (IsCovered<T>::value) {
        ops.arrayOf = &SlotRef<Array<T>>;
        ops.listOf = &SlotRef<std::vector<T>>;
    }
    return ops;
}

// As a function-local static, the description is made on the first call, so registrations in
// different .cpp files can reach each other's types in whatever order their statics are
// initialised. Its address never changes and serves as the type's identity, as in TypeInfo::Is and
// CastTo.
template <class T>
TypeInfo& Slot() {
    static TypeInfo info([] {
        TypeInfo::Init init;
        init.kind = KindOf<T>();
        init.cppType = &typeid(T);
        init.ops = MakeOps<T>();
        init.builtinName = BuiltinName<T>();
        init.nullableText = std::is_same_v<T, std::optional<std::string>>;
        return init;
    }());
    return info;
}

// What registration needs of a TypeInfo; not for other uses.
struct Access {
    // A false result makes RegisterType skip the describing function. toBase turns a pointer to
    // the type into one to its base and is null when there is no base.
    static bool BeginType(TypeInfo& info, const std::type_info& cpp, const TypeInfo* base, void* (*toBase)(void*));
    static MemberInfo& AddMember(TypeInfo& info, MemberInfo::Kind kind, std::string name, const TypeInfo& type);
    static void SetAddress(MemberInfo& m, std::function<void*(void*)> address) { m.address_ = std::move(address); }
    static void SetAccessors(MemberInfo& m, std::function<void(const void*, void*)> get,
                             std::function<void(void*, const void*)> set) {
        m.get_ = std::move(get);
        m.set_ = std::move(set);
    }
    static void SetStored(MemberInfo& m, bool stored) { m.stored_ = stored; }
    static void AddMethod(TypeInfo& info, std::string name, std::function<void(void*)> fn);
    static void AddMethod(TypeInfo& info, std::string name, const TypeInfo& parameter,
                          std::function<void(void*, const void*)> fn);
    static void SetCompact(TypeInfo& info) { info.compact_ = true; }
    static bool SetEnum(TypeInfo& info, const std::type_info& cpp, std::string_view names,
                        const std::vector<std::int64_t>& values);
};

}  // namespace detail

class Registry {
public:
    // The description of a C++ type (made on first use; named once registered).
    template <class T>
    static const TypeInfo& TypeOf() {
        return detail::Slot<std::remove_cv_t<T>>();
    }
    // An object's dynamic type: its own registration, else that of its nearest registered base.
    static const TypeInfo* TypeOf(const Object& object);
    // The registration of exactly this C++ type; none when it is not registered.
    static const TypeInfo* FindExact(const std::type_info& type);
    // By full name ("VeltoEngine::Foo"), else by short name when only one type bears it.
    static const TypeInfo* FindType(std::string_view name);
    // The type every base chain ends at.
    static const TypeInfo& Root() { return detail::RootType(); }
    static std::vector<const TypeInfo*> Types();

    // Deep equality: numbers and texts exactly, records field by field, lists element by
    // element, references by identity.
    static bool Equal(const TypeInfo& type, const void* a, const void* b);
    static bool Equal(const Value& a, const Value& b);
};

// Builds a type's description inside its registration block, one line per member:
//   f.Field("_speed", &Foo::_speed);
//   f.Property("_pSpeed", &Foo::Speed, &Foo::SetSpeed);   // getter const; setter optional
//   f.StoredProperty("fov", &Cam::Fov, &Cam::SetFov);      // also kept in files and copies
//   f.Method("Fire", &Foo::Fire);                           // void() members
//   f.Method("Aim", &Foo::Aim);                             // void(P): one argument
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // C is deduced apart from T because a member inherited from a base has the type V Base::*,
    // even when it is written as &Self::member.
    template <class C, class V>
    TypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the field must belong to the type");
        CheckCovered<V>();
        auto& m = detail::Access::AddMember(info_, MemberInfo::Kind::Field, std::move(name), Registry::TypeOf<V>());
        // The member pointer is applied to a T, so self must point at the T part of an object;
        // TargetSelf arranges that through CastTo before the address is taken.
        detail::Access::SetAddress(m, [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); });
        return *this;
    }
    // A field reached through an accessor that returns a reference into the value.
    template <class F>
        requires std::is_invocable_v<F, T&> && std::is_lvalue_reference_v<std::invoke_result_t<F, T&>>
    TypeBuilder& FieldRef(std::string name, F accessor) {
        using V = std::remove_cvref_t<std::invoke_result_t<F, T&>>;
        CheckCovered<V>();
        auto& m = detail::Access::AddMember(info_, MemberInfo::Kind::Field, std::move(name), Registry::TypeOf<V>());
        // The const_cast lets an accessor return a const reference and still be written through.
        // The reference must lead to storage that outlives the call, because MemberInfo::Get
        // builds a view on this address.
        detail::Access::SetAddress(m, [accessor](void* self) -> void* {
            return const_cast<V*>(&accessor(*static_cast<T*>(self)));
        });
        return *this;
    }

    template <class R, class C>
    TypeBuilder& Property(std::string name, R (C::*get)() const) {
        using V = std::remove_cvref_t<R>;
        CheckCovered<V>();
        auto& m = detail::Access::AddMember(info_, MemberInfo::Kind::Property, std::move(name), Registry::TypeOf<V>());
        // The getter's result is assigned, so out must already hold a constructed V;
        // MemberInfo::Get makes one with Value::Default. The null setter makes the property
        // read-only, and MemberInfo::Set then logs an error and returns false.
        detail::Access::SetAccessors(
            m, [get](const void* self, void* out) { *static_cast<V*>(out) = (static_cast<const T*>(self)->*get)(); },
            nullptr);
        return *this;
    }
    template <class R, class C, class P, class C2>
    TypeBuilder& Property(std::string name, R (C::*get)() const, void (C2::*set)(P)) {
        return MemberProperty(std::move(name), get, set, false);
    }
    // Callables: get(const T&) -> V, set(T&, V).
    template <class G, class S>
        requires std::is_invocable_v<G, const T&> &&
                 std::is_invocable_v<S, T&, const std::remove_cvref_t<std::invoke_result_t<G, const T&>>&>
    TypeBuilder& Property(std::string name, G get, S set) {
        return CallableProperty(std::move(name), std::move(get), std::move(set), false);
    }
    // A property that files and copies carry like a field: for state an engine type keeps
    // behind accessors. Set through its setter, after the fields.
    template <class R, class C, class P, class C2>
    TypeBuilder& StoredProperty(std::string name, R (C::*get)() const, void (C2::*set)(P)) {
        return MemberProperty(std::move(name), get, set, true);
    }
    template <class G, class S>
        requires std::is_invocable_v<G, const T&> &&
                 std::is_invocable_v<S, T&, const std::remove_cvref_t<std::invoke_result_t<G, const T&>>&>
    TypeBuilder& StoredProperty(std::string name, G get, S set) {
        return CallableProperty(std::move(name), std::move(get), std::move(set), true);
    }

    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the method must belong to the type");
        detail::Access::AddMethod(info_, std::move(name), [fn](void* self) { (static_cast<T*>(self)->*fn)(); });
        return *this;
    }
    template <class C>
    TypeBuilder& Method(std::string name, void (C::*fn)() const) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the method must belong to the type");
        detail::Access::AddMethod(info_, std::move(name), [fn](void* self) { (static_cast<const T*>(self)->*fn)(); });
        return *this;
    }

    // One argument: a value type the registry holds (taken by value or const reference), or a
    // pointer to an engine object, passed as a Ref<T>.
    template <class C, class P>
    TypeBuilder& Method(std::string name, void (C::*fn)(P)) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the method must belong to the type");
        using V = std::remove_cvref_t<P>;
        // Both Foo* and const Foo* are described as Ref<Foo>. The method receives the bare pointer
        // while the Ref lives in the storage made by MethodInfo::Invoke, which is gone when the
        // call returns.
        if constexpr (std::is_pointer_v<V>) {
            using U = std::remove_cv_t<std::remove_pointer_t<V>>;
            static_assert(detail::IsClassType<U>(), "pointer arguments must be engine objects or interfaces");
            detail::Access::AddMethod(info_, std::move(name), Registry::TypeOf<Ref<U>>(),
                                      [fn](void* self, const void* arg) {
                                          (static_cast<T*>(self)->*fn)(static_cast<const Ref<U>*>(arg)->Get());
                                      });
        } else {
            // The argument arrives as const V, so a method taking V& does not compile here, while
            // V and const V& do.
            CheckCovered<V>();
            detail::Access::AddMethod(info_, std::move(name), Registry::TypeOf<V>(),
                                      [fn](void* self, const void* arg) {
                                          (static_cast<T*>(self)->*fn)(*static_cast<const V*>(arg));
                                      });
        }
        return *this;
    }

    // Written to files as a JSON array of the fields, in order (small math records).
    TypeBuilder& Compact() {
        detail::Access::SetCompact(info_);
        return *this;
    }

private:
    template <class R, class C, class P, class C2>
    TypeBuilder& MemberProperty(std::string name, R (C::*get)() const, void (C2::*set)(P), bool stored) {
        using V = std::remove_cvref_t<R>;
        // Compared without const and reference, so a getter returning const std::string& pairs
        // with a setter taking std::string, while a getter of float and a setter of double are
        // turned down instead of converting.
        static_assert(std::is_same_v<std::remove_cvref_t<P>, V>, "getter and setter must agree on the type");
        CheckCovered<V>();
        auto& m = detail::Access::AddMember(info_, MemberInfo::Kind::Property, std::move(name), Registry::TypeOf<V>());
        detail::Access::SetAccessors(
            m, [get](const void* self, void* out) { *static_cast<V*>(out) = (static_cast<const T*>(self)->*get)(); },
            [set](void* self, const void* in) { (static_cast<T*>(self)->*set)(*static_cast<const V*>(in)); });
        detail::Access::SetStored(m, stored);
        return *this;
    }
    template <class G, class S>
    TypeBuilder& CallableProperty(std::string name, G get, S set, bool stored) {
        using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        CheckCovered<V>();
        auto& m = detail::Access::AddMember(info_, MemberInfo::Kind::Property, std::move(name), Registry::TypeOf<V>());
        // The callables are copied into the accessors and kept with the type's description, so
        // whatever they capture must stay valid as long as that does.
        detail::Access::SetAccessors(
            m, [get](const void* self, void* out) { *static_cast<V*>(out) = get(*static_cast<const T*>(self)); },
            [set](void* self, const void* in) { set(*static_cast<T*>(self), *static_cast<const V*>(in)); });
        detail::Access::SetStored(m, stored);
        return *this;
    }
    template <class V>
    static void CheckCovered() {
        static_assert(!detail::IsClassType<V>(), "hold engine objects and interfaces through Ref<T>");
        static_assert(detail::IsCovered<V>::value,
                      "not a registrable type: use bool, int, std::int64_t, std::uint64_t, float, double, "
                      "std::string, std::optional<std::string>, an enumeration, a record, Ref<T>, "
                      "Platform::Array<T> or std::vector<T>");
    }
    TypeInfo& info_;
};

// Registration entry points behind the macros below.
template <class T, class Base>
bool RegisterType(void (*describe)(TypeBuilder<T>&)) {
    static_assert(std::is_class_v<T> && !detail::kIsContainer<T> && !detail::kIsText<T>,
                  "register records and classes; enumerations use PLATFORM_REGISTER_ENUM");
    // The slot may exist already because another type referred to it. Registration fills in that
    // same object, so earlier references see the result.
    TypeInfo& info = detail::Slot<T>();
    const TypeInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Base must be a base class of the type");
        base = &detail::Slot<Base>();
        // Goes through T so that the compiler adjusts the address: if Base lies 16 bytes into T,
        // the result is p plus 16. CastTo repeats such steps up the chain.
        toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    // Stopping here keeps describe from adding members to a type whose registration was refused.
    // The macros only keep the result in a static bool, so returning false does not itself stop
    // the program.
    if (!detail::Access::BeginType(info, typeid(T), base, toBase)) return false;
    TypeBuilder<T> builder(info);
    describe(builder);
    return true;
}

// values must be in the same order as names; the macro ensures it by building both from one
// argument list.
template <class E>
bool RegisterEnum(std::string_view names, const std::vector<E>& values) {
    static_assert(std::is_enum_v<E>);
    std::vector<std::int64_t> numbers;
    numbers.reserve(values.size());
    for (E v : values) numbers.push_back(static_cast<std::int64_t>(v));
    return detail::Access::SetEnum(detail::Slot<E>(), typeid(E), names, numbers);
}

}  // namespace Platform

// Two steps are needed because ## pastes its operands unexpanded. PLATFORM_DETAIL_CAT passes its
// arguments on after expansion, so with the counter at 7
// PLATFORM_DETAIL_UNIQUE(platformRegistered_) gives platformRegistered_7 instead of a name ending
// in __COUNTER__.
#define PLATFORM_DETAIL_CAT2(a, b) a##b
#define PLATFORM_DETAIL_CAT(a, b) PLATFORM_DETAIL_CAT2(a, b)
#define PLATFORM_DETAIL_UNIQUE(prefix) PLATFORM_DETAIL_CAT(prefix, __COUNTER__)

// Registers a record or class from a .cpp file, at any namespace scope. `Base` is the
// registered base class, or void for a record without one. The block sees public members;
// `Self` names the type.
//   PLATFORM_REGISTER(VeltoEngine::Foo, Platform::Component,
//       f.Field("_speed", &Self::_speed);
//       f.Method("Fire", &Self::Fire));
#define PLATFORM_REGISTER(Type, Base, ...)                                                    \
    [[maybe_unused]] static const bool PLATFORM_DETAIL_UNIQUE(platformRegistered_) =          \
        ::Platform::RegisterType<Type, Base>(+[]([[maybe_unused]] ::Platform::TypeBuilder<Type>& f) { \
            using Self [[maybe_unused]] = Type;                                               \
            __VA_ARGS__;                                                                      \
        })

// The same written inside the class body, so the block sees private and protected members and
// the type registers wherever its header is used. It leaves the access at public.
//   class Foo : public Platform::Component {
//       PLATFORM_REFLECT(Foo, Platform::Component, f.Field("_speed", &Foo::_speed));
//   private:
//       float _speed = 1;
//   };
#define PLATFORM_REFLECT(Type, Base, ...)                                                     \
public:                                                                                       \
    static void PlatformDescribeType([[maybe_unused]] ::Platform::TypeBuilder<Type>& f) {     \
        using Self [[maybe_unused]] = Type;                                                   \
        __VA_ARGS__;                                                                          \
    }                                                                                         \
    inline static const bool platformTypeRegistered_ =                                        \
        ::Platform::RegisterType<Type, Base>(&Type::PlatformDescribeType)

// Registers an enumeration's members by name, from a .cpp file:
//   PLATFORM_REGISTER_ENUM(VeltoEngine::EInitializeType, AWAKE, START, MANUAL, INIT_FACADE);
#define PLATFORM_REGISTER_ENUM(Type, ...)                                                     \
    [[maybe_unused]] static const bool PLATFORM_DETAIL_UNIQUE(platformEnumRegistered_) =      \
        ::Platform::RegisterEnum<Type>(#__VA_ARGS__, [] {                                     \
            using enum Type;                                                                  \
            return std::vector<Type>{__VA_ARGS__};                                            \
        }())

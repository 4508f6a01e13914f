/*
 * Holds the program's type registry: tables from C++ types and names to TypeInfo, the functions
 * that fill them, and lookups and comparison over them. Registration describes a type, enters it
 * in the tables and bumps a generation count; members and methods are then added to the same
 * TypeInfo. Registration and the lookups by type or name first call EnsureBuiltins, so the basic
 * types are present however early the call comes. An object of an unregistered class resolves to
 * its deepest registered base, and that answer is cached.
 */
#include "platform/reflection/Registry.h"

#include <typeindex>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Reset.h"
#include "platform/reflection/Value.h"

namespace Platform {
namespace detail {
void RegisterPlatformTypes();  // BuiltinTypes.cpp
}

namespace {
// Grows with each type, member and method added, so a caller that saved an earlier number can tell
// that the registry has changed since.
unsigned generation = 0;  // constant-initialised: safe during static initialisation

// Filled at static initialisation and never reset: registrations cannot run again.
struct Tables {
    // The tables hold plain pointers, so a TypeInfo must keep its address for the whole run. Short
    // names map to a list because types in different namespaces can share one.
    std::unordered_map<std::type_index, TypeInfo*> byCpp;
    std::unordered_map<std::string, TypeInfo*> byFull;
    std::unordered_map<std::string, std::vector<TypeInfo*>> byShort;
    std::vector<TypeInfo*> all;
};
Tables& GetTables() {
    // Built on first use, since registrations in other source files may run before this file's own
    // statics are set up.
    static Tables tables;
    return tables;
}

// Nearest registered type of unregistered dynamic types; cleared with each fresh start since
// types may still be registered later.
std::unordered_map<std::type_index, const TypeInfo*>& DynamicCache() {
    static std::unordered_map<std::type_index, const TypeInfo*> cache;
    // Initialised once, so the clearing step is added on the first call and not on later ones.
    static bool reset = ResetRegistry::Add([] { DynamicCache().clear(); });
    (void)reset;
    return cache;
}

void AddToTables(TypeInfo& info, const std::type_info& cpp, const std::string& shortName, const std::string& fullName) {
    ++generation;
    Tables& t = GetTables();
    t.byCpp[std::type_index(cpp)] = &info;
    t.byFull[fullName] = &info;
    t.byShort[shortName].push_back(&info);
    t.all.push_back(&info);
}

// Skips BeginType because the slot of a basic type already has its names.
template <class T>
void AddBuiltin() {
    TypeInfo& info = detail::Slot<T>();
    AddToTables(info, typeid(T), info.Name(), info.FullName());
}

// Counts the type itself and its bases up to the root: Object, directly under the root, gives 2,
// and Component gives 3.
int Depth(const TypeInfo* t) {
    int d = 0;
    for (; t != nullptr; t = t->Base()) ++d;
    return d;
}

// The platform's own types are there before main, whatever else registers.
const bool builtinsAtStart = (detail::EnsureBuiltins(), true);
}  // namespace

namespace detail {

unsigned RegistrationGeneration() { return generation; }

const TypeInfo& RootType() {
    static TypeInfo root([] {
        TypeInfo::Init init;
        init.kind = TypeKind::Root;
        init.builtinName = "Any";
        return init;
    }());
    return root;
}

void EnsureBuiltins() {
    // A plain flag, not a guarded static: registering the platform's types comes back here.
    static bool done = false;
    if (done) return;
    // Set before the work: BeginType calls this function again, and with the flag still false the
    // two would recurse without end.
    done = true;
    AddBuiltin<bool>();
    AddBuiltin<int>();
    AddBuiltin<std::int64_t>();
    AddBuiltin<std::uint64_t>();
    AddBuiltin<float>();
    AddBuiltin<double>();
    AddBuiltin<std::string>();
    AddBuiltin<std::optional<std::string>>();
    RegisterPlatformTypes();
}

// A repeated registration returns false before anything in `info` changes, so the first one
// stands.
bool Access::BeginType(TypeInfo& info, const std::type_info& cpp, const TypeInfo* base, void* (*toBase)(void*)) {
    EnsureBuiltins();
    const std::string fullName = DemangledTypeName(cpp, true);
    if (info.registered_) {
        Log::Error("[Registry] " + fullName + " is registered twice; the second registration is ignored");
        return false;
    }
    info.fullName_ = fullName;
    info.name_ = DemangledTypeName(cpp, false);
    info.base_ = base ? base : &RootType();
    // The root has no C++ object to convert to, so a type without a base gets no conversion.
    info.toBase_ = base ? toBase : nullptr;
    info.registered_ = true;
    AddToTables(info, cpp, info.name_, info.fullName_);
    return true;
}

MemberInfo& Access::AddMember(TypeInfo& info, MemberInfo::Kind kind, std::string name, const TypeInfo& type) {
    auto& list = kind == MemberInfo::Kind::Field ? info.fields_ : info.properties_;
    for (const MemberInfo& m : list)
        if (m.Name() == name)
            Log::Error("[Registry] " + info.fullName_ + " registers \"" + name + "\" twice; the first one is used");
    // The tables do not change when a member is added, so the count is what shows that the type
    // did.
    ++generation;
    MemberInfo& m = list.emplace_back();
    m.name_ = std::move(name);
    m.type_ = &type;
    m.declaring_ = &info;
    m.kind_ = kind;
    return m;
}

void Access::AddMethod(TypeInfo& info, std::string name, std::function<void(void*)> fn) {
    ++generation;
    MethodInfo& m = info.methods_.emplace_back();
    m.name_ = std::move(name);
    m.declaring_ = &info;
    m.fn_ = std::move(fn);
}

// Differs from the overload above in recording the parameter's type and storing the function in a
// separate slot.
void Access::AddMethod(TypeInfo& info, std::string name, const TypeInfo& parameter,
                       std::function<void(void*, const void*)> fn) {
    ++generation;
    MethodInfo& m = info.methods_.emplace_back();
    m.name_ = std::move(name);
    m.declaring_ = &info;
    m.parameter_ = &parameter;
    m.fnWithArgument_ = std::move(fn);
}

// Splits the comma-separated names and pairs them with `values` by position. `info` is filled in
// after the counts agree, so a mismatch leaves the type unregistered.
bool Access::SetEnum(TypeInfo& info, const std::type_info& cpp, std::string_view names,
                     const std::vector<std::int64_t>& values) {
    EnsureBuiltins();
    const std::string fullName = DemangledTypeName(cpp, true);
    if (info.registered_) {
        Log::Error("[Registry] " + fullName + " is registered twice; the second registration is ignored");
        return false;
    }
    std::vector<EnumMember> members;
    std::size_t start = 0;
    // Equality is allowed so that an empty piece at the end is still visited. "Idle, Run," has
    // length 10 and its last comma at 9, so start becomes 10; that blank piece is dropped and two
    // members remain.
    while (start <= names.size()) {
        std::size_t comma = names.find(',', start);
        std::string_view piece = names.substr(start, comma == std::string_view::npos ? names.npos : comma - start);
        const auto first = piece.find_first_not_of(" \t\r\n");
        const auto last = piece.find_last_not_of(" \t\r\n");
        if (first != std::string_view::npos) members.push_back({std::string(piece.substr(first, last - first + 1)), 0});
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (members.size() != values.size()) {
        Log::Error("[Registry] " + fullName + ": the member names do not match the values");
        return false;
    }
    for (std::size_t i = 0; i < members.size(); ++i) members[i].value = values[i];
    info.enumMembers_ = std::move(members);
    info.fullName_ = fullName;
    info.name_ = DemangledTypeName(cpp, false);
    info.registered_ = true;
    AddToTables(info, cpp, info.name_, info.fullName_);
    return true;
}

}  // namespace detail

const TypeInfo* Registry::FindExact(const std::type_info& type) {
    detail::EnsureBuiltins();
    const Tables& t = GetTables();
    auto it = t.byCpp.find(std::type_index(type));
    return it == t.byCpp.end() ? nullptr : it->second;
}

const TypeInfo* Registry::TypeOf(const Object& object) {
    if (const TypeInfo* exact = FindExact(typeid(object))) return exact;
    auto& cache = DynamicCache();
    const std::type_index key(typeid(object));
    // A stored null counts as a hit too, so a type with no registered base is not searched for
    // again.
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // An unregistered type: the deepest registered class it is one of.
    const TypeInfo* best = nullptr;
    int bestDepth = -1;
    Object* o = const_cast<Object*>(&object);
    for (const TypeInfo* t : GetTables().all) {
        // A null from fromObject means that the object is not of this class.
        if (!t->IsClass() || !t->Ops().fromObject || !t->Ops().fromObject(o)) continue;
        const int d = Depth(t);
        // The strict comparison keeps the earlier registration when two matches are equally deep.
        if (d > bestDepth) {
            best = t;
            bestDepth = d;
        }
    }
    cache[key] = best;
    return best;
}

// Tries the full name first, then a short name if exactly one type has it. With A::Item and
// B::Item registered, "Item" finds nothing while "A::Item" still works.
const TypeInfo* Registry::FindType(std::string_view name) {
    detail::EnsureBuiltins();
    const Tables& t = GetTables();
    const std::string key(name);
    if (auto it = t.byFull.find(key); it != t.byFull.end()) return it->second;
    if (auto it = t.byShort.find(key); it != t.byShort.end() && it->second.size() == 1) return it->second.front();
    return nullptr;
}

std::vector<const TypeInfo*> Registry::Types() {
    detail::EnsureBuiltins();
    const auto& all = GetTables().all;
    // A copy in registration order, which later registrations do not alter.
    return {all.begin(), all.end()};
}

// Both pointers must refer to values of `type`, since they are cast without a check. Arrays, lists
// and records are compared by recursion into their elements or fields.
bool Registry::Equal(const TypeInfo& type, const void* a, const void* b) {
    // The same address is equal even for a NaN, while two separate NaNs are unequal. Two nulls are
    // equal as well.
    if (a == b) return true;
    if (!a || !b) return false;
    const auto& ops = type.Ops();
    switch (type.Kind()) {
        case TypeKind::Bool: return *static_cast<const bool*>(a) == *static_cast<const bool*>(b);
        case TypeKind::Int: return *static_cast<const int*>(a) == *static_cast<const int*>(b);
        case TypeKind::Long: return *static_cast<const std::int64_t*>(a) == *static_cast<const std::int64_t*>(b);
        case TypeKind::ULong: return *static_cast<const std::uint64_t*>(a) == *static_cast<const std::uint64_t*>(b);
        case TypeKind::Float: return *static_cast<const float*>(a) == *static_cast<const float*>(b);
        case TypeKind::Double: return *static_cast<const double*>(a) == *static_cast<const double*>(b);
        case TypeKind::Text:
            // An unset optional differs from one that holds an empty string.
            if (type.IsNullableText())
                return *static_cast<const std::optional<std::string>*>(a) ==
                       *static_cast<const std::optional<std::string>*>(b);
            return *static_cast<const std::string*>(a) == *static_cast<const std::string*>(b);
        case TypeKind::Enum: return ops.enumGet(a) == ops.enumGet(b);
        // Compares what the references point to by identity, not by content.
        case TypeKind::Reference: return ops.refGet(a) == ops.refGet(b);
        case TypeKind::Array:
        case TypeKind::List: {
            const std::size_t n = ops.size(a);
            if (n != ops.size(b)) return false;
            const TypeInfo& element = ops.element();
            for (std::size_t i = 0; i < n; ++i) {
                // std::vector<bool> packs its elements and cannot give their addresses, so its
                // values are copied out and compared here.
                if (ops.at) {
                    if (!Equal(element, ops.at(const_cast<void*>(a), i), ops.at(const_cast<void*>(b), i))) return false;
                } else {
                    bool x = false, y = false;  // std::vector<bool>
                    ops.getAt(a, i, &x);
                    ops.getAt(b, i, &y);
                    if (x != y) return false;
                }
            }
            return true;
        }
        case TypeKind::Record: {
            const auto& fields = type.Fields();
            // Without registered fields the type's own comparison decides; if it has none, the two
            // count as equal.
            if (fields.empty()) return ops.equals ? ops.equals(a, b) : true;
            for (const MemberInfo* f : fields) {
                const TypeInfo& declaring = f->DeclaringType();
                // A field may be declared by a base type, so the pointer is first moved to that
                // part of the record.
                void* fa = f->Address(const_cast<void*>(type.CastTo(a, declaring)));
                void* fb = f->Address(const_cast<void*>(type.CastTo(b, declaring)));
                if (!Equal(f->Type(), fa, fb)) return false;
            }
            return true;
        }
        // Objects themselves match by address alone, which the first line has already handled.
        case TypeKind::Class:
        case TypeKind::Root: return false;
    }
    return false;
}

bool Registry::Equal(const Value& a, const Value& b) {
    if (!a.HasValue() || !b.HasValue()) return !a.HasValue() && !b.HasValue();
    // Compares TypeInfo addresses, so an int 1 and a 64-bit 1 are not equal.
    if (a.Type() != b.Type()) return false;
    return Equal(*a.Type(), a.Address(), b.Address());
}

}  // namespace Platform

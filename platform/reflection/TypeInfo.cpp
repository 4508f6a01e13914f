/*
 * Carries out the queries and operations of type descriptions: naming, walks along the base chain,
 * member lookup, and reading, writing and invoking on live objects. MemberInfo and MethodInfo
 * first turn the target into a pointer to the part that declares the member, using CastTo, and
 * then call the functions stored at registration. A value is first assigned into one of the
 * expected type, so one that does not fit is refused before a setter or method runs. Member lists
 * and the answer of MayHoldReferences are cached and remade when the registration generation
 * changes.
 */
#include "platform/reflection/TypeInfo.h"

#include "platform/Log.h"
#include "platform/reflection/Registry.h"
#include "platform/reflection/Value.h"

namespace Platform {

const char* TypeKindName(TypeKind kind) {
    switch (kind) {
        case TypeKind::Root: return "root";
        case TypeKind::Bool: return "bool";
        case TypeKind::Int: return "int";
        case TypeKind::Long: return "long";
        case TypeKind::ULong: return "ulong";
        case TypeKind::Float: return "float";
        case TypeKind::Double: return "double";
        case TypeKind::Text: return "text";
        case TypeKind::Enum: return "enumeration";
        case TypeKind::Record: return "record";
        case TypeKind::Class: return "class";
        case TypeKind::Reference: return "reference";
        case TypeKind::Array: return "array";
        case TypeKind::List: return "list";
    }
    return "?";
}

// ---------------------------------------------------------------- TypeInfo

TypeInfo::TypeInfo(Init init)
    : kind_(init.kind), cppType_(init.cppType), ops_(init.ops), nullableText_(init.nullableText) {
    if (!init.builtinName.empty()) {
        name_ = init.builtinName;
        fullName_ = init.builtinName;
        registered_ = true;
    }
    // The root gets no base, so walks along base_ end there. Every other type starts directly
    // below the root.
    if (kind_ != TypeKind::Root) base_ = &detail::RootType();
}

// Containers and references make their names from the element on each call, so the name follows a
// later registration of the element: List<Ref<Foo>> is built from Foo outwards. Unregistered types
// fall back to the C++ name.
std::string TypeInfo::Name() const {
    switch (kind_) {
        case TypeKind::Array: return ops_.element().Name() + "[]";
        case TypeKind::List: return "List<" + ops_.element().Name() + ">";
        case TypeKind::Reference: return "Ref<" + ops_.element().Name() + ">";
        default: break;
    }
    if (registered_) return name_;
    return cppType_ ? DemangledTypeName(*cppType_, false) : name_;
}

std::string TypeInfo::FullName() const {
    switch (kind_) {
        case TypeKind::Array: return ops_.element().FullName() + "[]";
        case TypeKind::List: return "List<" + ops_.element().FullName() + ">";
        case TypeKind::Reference: return "Ref<" + ops_.element().FullName() + ">";
        default: break;
    }
    if (registered_) return fullName_;
    return cppType_ ? DemangledTypeName(*cppType_, true) : fullName_;
}

// A container or Ref has no registration of its own; it counts as registered when its innermost
// element does.
bool TypeInfo::IsRegistered() const {
    if (kind_ == TypeKind::Array || kind_ == TypeKind::List || kind_ == TypeKind::Reference)
        return ops_.element().IsRegistered();
    return registered_;
}

bool TypeInfo::IsPrimitive() const {
    switch (kind_) {
        case TypeKind::Bool:
        case TypeKind::Int:
        case TypeKind::Long:
        case TypeKind::ULong:
        case TypeKind::Float:
        case TypeKind::Double: return true;
        default: return false;
    }
}

bool TypeInfo::IsNumber() const { return IsPrimitive() && kind_ != TypeKind::Bool; }

const TypeInfo* TypeInfo::ElementType() const {
    return IsArrayOrList() ? &ops_.element() : nullptr;
}

const TypeInfo* TypeInfo::ReferencedType() const {
    return IsReference() ? &ops_.element() : nullptr;
}

const TypeInfo* TypeInfo::ArrayType() const { return ops_.arrayOf ? &ops_.arrayOf() : nullptr; }
const TypeInfo* TypeInfo::ListType() const { return ops_.listOf ? &ops_.listOf() : nullptr; }

// Starts at the base, so a type is not its own base: asked of Foo, Is(Foo) is false.
bool TypeInfo::Is(const TypeInfo& base) const {
    for (const TypeInfo* t = base_; t != nullptr; t = t->base_)
        if (t == &base) return true;
    return false;
}

namespace {
// This type and its bases, topmost base first.
std::vector<const TypeInfo*> ChainFromTop(const TypeInfo* t) {
    std::vector<const TypeInfo*> chain;
    for (; t != nullptr; t = t->Base()) chain.push_back(t);
    return {chain.rbegin(), chain.rend()};
}
const MemberInfo* FindIn(const std::vector<MemberInfo>& list, std::string_view name) {
    for (const MemberInfo& m : list)
        if (m.Name() == name) return &m;
    return nullptr;
}
}  // namespace

// The lists point into the fields_ and properties_ vectors of the whole chain, and a later
// registration may move those elements. The cache is replaced in place, so do not hold on to its
// contents across a registration.
const TypeInfo::MemberLists& TypeInfo::Members() const {
    const unsigned generation = detail::RegistrationGeneration();
    if (members_.generation == generation) return members_;
    MemberLists lists;
    lists.generation = generation;
    for (const TypeInfo* t : ChainFromTop(this)) {
        for (const MemberInfo& m : t->fields_) lists.fields.push_back(&m);
        for (const MemberInfo& m : t->properties_) lists.properties.push_back(&m);
    }
    // Stored properties follow all the fields of the chain, so code that restores in this order
    // sets the fields before it calls a setter.
    lists.stored = lists.fields;
    for (const MemberInfo* p : lists.properties)
        if (p->IsStored()) lists.stored.push_back(p);
    members_ = std::move(lists);
    return members_;
}

// Searches from the topmost base down, so when a base and a derived type declare the same name,
// the base's field wins. FindMethod goes the other way and finds the most derived one.
const MemberInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t : ChainFromTop(this))
        if (const MemberInfo* m = FindIn(t->fields_, name)) return m;
    return nullptr;
}

const MemberInfo* TypeInfo::FindProperty(std::string_view name) const {
    for (const TypeInfo* t : ChainFromTop(this))
        if (const MemberInfo* m = FindIn(t->properties_, name)) return m;
    return nullptr;
}

const MemberInfo* TypeInfo::FindFieldOrProperty(std::string_view name) const {
    if (const MemberInfo* m = FindField(name)) return m;
    return FindProperty(name);
}

const MemberInfo* TypeInfo::FindDeclaredField(std::string_view name) const { return FindIn(fields_, name); }
const MemberInfo* TypeInfo::FindDeclaredProperty(std::string_view name) const {
    return FindIn(properties_, name);
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base_)
        for (const MethodInfo& m : t->methods_)
            if (m.Name() == name) return &m;
    return nullptr;
}

std::optional<std::int64_t> TypeInfo::EnumValue(std::string_view name) const {
    for (const EnumMember& m : enumMembers_)
        if (m.name == name) return m.value;
    return std::nullopt;
}

// When two members share a value, the first one listed gives the name.
const std::string* TypeInfo::EnumName(std::int64_t value) const {
    for (const EnumMember& m : enumMembers_)
        if (m.value == value) return &m.name;
    return nullptr;
}

Value TypeInfo::CreateDefault() const { return Value::Default(*this); }

Value TypeInfo::CreateArray(std::size_t length) const {
    if (!ops_.arrayOf) return {};
    Value v = Value::Default(ops_.arrayOf());
    if (v) v.Type()->Ops().resize(v.Address(), length);
    return v;
}

Value TypeInfo::CreateList(std::size_t length) const {
    if (!ops_.listOf) return {};
    Value v = Value::Default(ops_.listOf());
    if (v) v.Type()->Ops().resize(v.Address(), length);
    return v;
}

Object* TypeInfo::CreateObject() const { return ops_.create ? ops_.create() : nullptr; }

// Remembers the answer per generation: -1 for not known, 0 for no, 1 for yes. A registration can
// add fields to a record, so the answer is worked out again after one.
bool TypeInfo::MayHoldReferences() const {
    const unsigned generation = detail::RegistrationGeneration();
    if (holdsRefsGeneration_ != generation) {
        holdsRefsGeneration_ = generation;
        holdsRefs_ = -1;
    }
    if (holdsRefs_ >= 0) return holdsRefs_ == 1;
    bool holds = false;
    switch (kind_) {
        case TypeKind::Reference: holds = true; break;
        case TypeKind::Array:
        case TypeKind::List:
            holdsRefs_ = 0;  // a record holding a list of itself
            holds = ops_.element().MayHoldReferences();
            break;
        case TypeKind::Record:
            holdsRefs_ = 0;
            for (const MemberInfo* m : Fields())
                if (m->Type().MayHoldReferences()) holds = true;
            break;
        default: break;
    }
    holdsRefs_ = holds ? 1 : 0;
    return holds;
}

// Climbs one base at a time, adjusting the address at each step with toBase_, since a base part
// need not start where the object does. Gives null for a null pointer, a target outside the chain
// or a link without toBase_.
void* TypeInfo::CastTo(void* p, const TypeInfo& target) const {
    const TypeInfo* t = this;
    while (t != nullptr) {
        if (t == &target) return p;
        if (!t->toBase_ || !p) return nullptr;
        p = t->toBase_(p);
        t = t->base_;
    }
    return nullptr;
}

// ---------------------------------------------------------------- MemberInfo

namespace {
// Null covers both an empty target and one whose type does not include the declaring type; callers
// treat the two alike.
void* TargetSelf(const Value& target, const TypeInfo& declaring) {
    void* p = target.Address();
    if (!p) return nullptr;
    return target.Type()->CastTo(p, declaring);
}
}  // namespace

// A field gives a view on its own address in the object, with target handed along. A property
// gives a separate value: changing it does not reach the object until Set is called.
Value MemberInfo::Get(const Value& target) const {
    void* self = TargetSelf(target, *declaring_);
    if (!self) return {};
    if (IsField()) return Value::View(*type_, address_(self), target);
    if (!get_) return {};
    Value out = Value::Default(*type_);
    if (out) get_(self, out.Address());
    return out;
}

bool MemberInfo::Set(const Value& target, const Value& value) const {
    void* self = TargetSelf(target, *declaring_);
    if (!self) {
        Log::Error("[Reflection] " + name_ + ": the target is not a " + declaring_->FullName());
        return false;
    }
    if (IsField()) {
        if (Value::AssignInto(*type_, address_(self), value)) return true;
    } else {
        if (!set_) {
            Log::Error("[Reflection] property " + declaring_->FullName() + "." + name_ + " cannot be written");
            return false;
        }
        // The value goes into a temporary of the property's type first, so a value that does not
        // fit never reaches the setter.
        Value temp = Value::Default(*type_);
        if (temp && Value::AssignInto(*type_, temp.Address(), value)) {
            set_(self, temp.Address());
            return true;
        }
    }
    Log::Error("[Reflection] cannot write " + (value.Type() ? value.Type()->FullName() : std::string("none")) + " to " +
               declaring_->FullName() + "." + name_ + " (" + type_->FullName() + ")");
    return false;
}

Value MemberInfo::Get(Object& target) const { return Get(Value::OfObject(&target)); }
bool MemberInfo::Set(Object& target, const Value& value) const { return Set(Value::OfObject(&target), value); }

// Works on raw pointers with no cast or type check: declaringObject must already point at the
// declaring type's part, and out at a constructed value of the member's type. A property without a
// getter leaves out untouched.
void MemberInfo::Read(const void* declaringObject, void* out) const {
    if (IsField()) {
        type_->Ops().assign(out, address_(const_cast<void*>(declaringObject)));
    } else if (get_) {
        get_(declaringObject, out);
    }
}

// Has the same pointer rules as Read. Unlike Set, it neither converts nor logs, and a property
// without a setter is passed over.
void MemberInfo::Write(void* declaringObject, const void* in) const {
    if (IsField()) {
        type_->Ops().assign(address_(declaringObject), in);
    } else if (set_) {
        set_(declaringObject, in);
    }
}

// ---------------------------------------------------------------- MethodInfo

bool MethodInfo::Invoke(Object& target) const { return Invoke(Value::OfObject(&target)); }

// A method that expects an argument is refused here without a log entry, as one without is refused
// by the overload that takes an argument.
bool MethodInfo::Invoke(const Value& target) const {
    if (parameter_) return false;
    void* self = TargetSelf(target, *declaring_);
    if (!self) return false;
    fn_(self);
    return true;
}

bool MethodInfo::Invoke(Object& target, const Value& argument) const {
    if (!parameter_) return false;
    void* self = TargetSelf(Value::OfObject(&target), *declaring_);
    if (!self) return false;
    // The argument is assigned into a value of the parameter's exact type, because the stored
    // function casts its pointer to that type without a check. storage must live until the call
    // ends.
    Value storage = parameter_->CreateDefault();
    if (!storage || !Value::AssignInto(*parameter_, storage.Address(), argument)) return false;
    fnWithArgument_(self, storage.Address());
    return true;
}

}  // namespace Platform

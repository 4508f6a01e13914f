/*
 * Implements the handle used for by-name access: a type description, an address, and whatever
 * keeps that address usable. Default and Clone own their storage, while the View forms borrow it
 * and may carry an anchor to the engine object they lie in. Reads and writes go through Address(),
 * directly or by way of HasValue(), so a view into a destroyed object acts as an empty value. Work
 * that depends on the type runs through the function table of its TypeInfo.
 */
#include "platform/reflection/Value.h"

#include <cstdio>

namespace Platform {

Value Value::Default(const TypeInfo& type) {
    const auto& ops = type.Ops();
    if (!ops.make) return {};
    Value v;
    v.type_ = &type;
    // The storage is untyped, so the type's own destroy function goes in as the deleter and runs
    // when the last handle sharing it is gone.
    v.owned_ = std::shared_ptr<void>(ops.make(), ops.destroy);
    v.address_ = v.owned_.get();
    return v;
}

Value Value::View(const TypeInfo& type, void* address, std::shared_ptr<ObjectLife> anchor) {
    if (!address) return {};
    Value v;
    v.type_ = &type;
    v.address_ = address;
    // Records that an anchor was given, so Address() checks for life only on such views. A view
    // without an anchor relies on its caller to keep the storage alive.
    v.anchored_ = anchor != nullptr;
    v.anchor_ = std::move(anchor);
    return v;
}

Value Value::View(const TypeInfo& type, void* address, const Value& within) {
    if (!address) return {};
    Value v;
    v.type_ = &type;
    v.address_ = address;
    v.owned_ = within.owned_;  // keeps a field of an owned record alive with it
    v.anchor_ = within.anchor_;
    v.anchored_ = within.anchored_;
    return v;
}

Value Value::OfObject(Object* object) {
    if (!IsAlive(object)) return {};
    const TypeInfo* type = Registry::TypeOf(*object);
    if (!type || !type->Ops().fromObject) return {};
    // The address comes from fromObject, not from the Object pointer itself, because the two can
    // differ when a class has several bases.
    return View(*type, type->Ops().fromObject(object), object->Life());
}

void* Value::Address() const {
    if (anchored_ && (!anchor_ || !anchor_->alive)) return nullptr;
    return address_;
}

Value Value::Clone() const {
    if (!HasValue()) return {};
    Value copy = Default(*type_);
    // Default gives none for a type that cannot be made by value, such as a class, and the clone
    // is then none as well.
    if (copy) type_->Ops().assign(copy.address_, address_);
    return copy;
}

bool Value::AssignInto(const TypeInfo& type, void* destination, const Value& from) {
    if (!destination) return false;
    const auto& ops = type.Ops();
    if (!from.HasValue()) {
        if (type.IsReference()) return ops.refSet(destination, nullptr);
        if (!ops.make || !ops.assign) return false;
        // The temporary default is destroyed when the function returns; the destination is
        // assigned to, never rebuilt in place.
        std::unique_ptr<void, void (*)(void*)> fresh(ops.make(), ops.destroy);
        ops.assign(destination, fresh.get());
        return true;
    }
    // Comparing addresses is enough, since one TypeInfo exists per C++ type. There is no number
    // conversion: an int written to a float falls through to false.
    if (from.Type() == &type) {
        if (!ops.assign) return false;
        if (destination != from.Address()) ops.assign(destination, from.Address());
        return true;
    }
    if (type.IsReference()) {
        // Any reference or object whose object is of the target type.
        if (from.Type()->IsReference() || from.Type()->IsClass())
            return ops.refSet(destination, from.ReferencedObject());
    }
    return false;
}

bool Value::Assign(const Value& from) const {
    if (!HasValue()) return false;
    return AssignInto(*type_, address_, from);
}

Object* Value::ReferencedObject() const {
    void* p = Address();
    if (!p) return nullptr;
    if (type_->IsReference()) return type_->Ops().refGet(p);
    if (type_->IsClass() && type_->Ops().toObject) return type_->Ops().toObject(p);
    return nullptr;
}

Value Value::Deref() const {
    if (!HasValue()) return {};
    if (type_->IsClass()) return *this;
    if (type_->IsReference()) return OfObject(ReferencedObject());
    return {};
}

namespace {
std::string Number(double d) {
    // Nine significant digits tell any two floats apart, so 0.1f reads as 0.100000001. Doubles are
    // shortened to the same length.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", d);
    return buf;
}
}  // namespace

std::string Value::ToString() const {
    void* p = Address();
    if (!p) return "none";
    switch (type_->Kind()) {
        case TypeKind::Bool: return *static_cast<bool*>(p) ? "true" : "false";
        case TypeKind::Int: return std::to_string(*static_cast<int*>(p));
        case TypeKind::Long: return std::to_string(*static_cast<std::int64_t*>(p));
        case TypeKind::ULong: return std::to_string(*static_cast<std::uint64_t*>(p));
        case TypeKind::Float: return Number(*static_cast<float*>(p));
        case TypeKind::Double: return Number(*static_cast<double*>(p));
        case TypeKind::Text:
            // Both kinds of text share TypeKind::Text but differ in storage, so this flag must be
            // tested before the cast.
            if (type_->IsNullableText()) {
                const auto& t = *static_cast<std::optional<std::string>*>(p);
                return t ? *t : std::string("none");
            }
            return *static_cast<std::string*>(p);
        case TypeKind::Enum: {
            const std::int64_t v = type_->Ops().enumGet(p);
            const std::string* name = type_->EnumName(v);
            return name ? *name : std::to_string(v);
        }
        case TypeKind::Reference:
        case TypeKind::Class: {
            Object* o = ReferencedObject();
            return o ? o->ToString() : std::string("none");
        }
        case TypeKind::Array:
        case TypeKind::List:
            return type_->ElementType()->Name() + "[" + std::to_string(type_->Ops().size(p)) + "]";
        case TypeKind::Record: return type_->Name();
        case TypeKind::Root: break;
    }
    return "none";
}

}  // namespace Platform

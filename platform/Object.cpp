/*
 * Gives each object its instance id and its shared life block, and works out readable type names.
 * Handles look at the life block, so the destructor marks it dead and leaves it to the last handle
 * to free. Names come from the registry first, else from the demangled C++ name.
 */
#include "platform/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/Reset.h"
#include "platform/reflection/Registry.h"

namespace Platform {
namespace {
int& NextInstanceId() {
    static int next = 1;
    static bool reset = ResetRegistry::Add([] { NextInstanceId() = 1; });
    (void)reset;
    return next;
}
}  // namespace

Object::Object() : life_(std::make_shared<ObjectLife>()), instanceId_(NextInstanceId()++) {
    life_->object = this;
}

Object::~Object() {
    life_->alive = false;
    life_->object = nullptr;
}

std::string DemangledTypeName(const std::type_info& info, bool withNamespace) {
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && raw) ? raw : info.name();
    // The demangler allocates with malloc; free also accepts the null it returns on failure.
    std::free(raw);
    if (withNamespace) return full;
    // Strip namespaces but keep template arguments whole.
    int depth = 0;
    // Start of the short name, just past the last :: outside angle brackets:
    // Platform::Ref<Platform::Object> gives 10, leaving Ref<Platform::Object>.
    std::size_t cut = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') cut = i + 2;
    }
    return full.substr(cut);
}

std::string Object::TypeName() const {
    if (const TypeInfo* t = Registry::FindExact(typeid(*this))) return t->Name();
    return DemangledTypeName(typeid(*this), false);
}

std::string Object::FullTypeName() const {
    if (const TypeInfo* t = Registry::FindExact(typeid(*this))) return t->FullName();
    return DemangledTypeName(typeid(*this), true);
}

std::string Object::ToString() const { return Name() + " (" + TypeName() + ")"; }

}  // namespace Platform

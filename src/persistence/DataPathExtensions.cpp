/*
 * Walks a path of names and indices one element at a time, through live objects by reflection or
 * through a JSON tree, to read, type or write what it reaches. Reading and writing objects share
 * Step, which unwraps a reference before each lookup and turns a misfit into an empty value that
 * ends the walk. The type walk follows the same rules on declared types alone. Writing stops one
 * element early, because it needs the container that holds the last element. The JSON walk logs a
 * wrong node kind or index, while the object walks report a misfit only through their result.
 */
#include "persistence/DataPathExtensions.h"

#include "core/data/JsonExtensions.h"
#include "core/data/ReflectionExtensions.h"
#include "platform/Log.h"

using Platform::TypeInfo;
using Platform::Value;

namespace {
constexpr const char* kTag = "[DataPath] ";

// Peels off one reference so that lookups see the object's type. Null passes through, so callers
// test the result.
const TypeInfo* Target(const TypeInfo* type) {
    if (type && type->IsReference()) return type->ReferencedType();
    return type;
}

Value Target(const Value& v) { return v.Type() && v.Type()->IsReference() ? v.Deref() : v; }

// One step of a walk; none where the step does not fit.
Value Step(const Value& current, const std::string& element, const std::optional<int>& index) {
    // The checks below are made on the object itself, not on a reference to it.
    const Value target = Target(current);
    if (!target) return {};
    // The index alone decides the kind of step: an element "3" with index 3 is never looked up as
    // a member name.
    if (index) {
        if (!Extensions::IsArrayOrList(target)) return {};
        const auto size = Extensions::GetArrayOrListSize(target);
        // With three elements, 0 to 2 pass while 3 and -1 give none. The sign is tested before the
        // cast to unsigned.
        if (*index < 0 || static_cast<std::size_t>(*index) >= size) return {};
        return Extensions::GetArrayOrListElement(target, *index);
    }
    if (!Extensions::HasFieldOrProperty(target, element)) return {};
    return Extensions::GetFieldOrProperty(target, element);
}
}  // namespace

std::optional<std::string> DataPathExtensions::GetLastElement(const IDataPathReadOnly& dataPath) {
    // back() on an empty vector is undefined behaviour, so an empty path has to leave first.
    if (dataPath._pElements().empty()) {
        Platform::Log::Error(std::string(kTag) + "GetLastElement: the path is empty");
        return std::nullopt;
    }
    return dataPath._pElements().back();
}

std::optional<int> DataPathExtensions::GetLastIndex(const IDataPathReadOnly& dataPath) {
    if (dataPath._pIndices().empty()) {
        Platform::Log::Error(std::string(kTag) + "GetLastIndex: the path is empty");
        return std::nullopt;
    }
    // None without a log means that the last element is a name: a.b[2] gives 2, a.b gives none.
    return dataPath._pIndices().back();
}

const TypeInfo* DataPathExtensions::GetType(const IDataPathReadOnly& dataPath, const TypeInfo* rootType) {
    const TypeInfo* current = rootType;
    const auto& elements = dataPath._pElements();
    const auto& indices = dataPath._pIndices();
    // An empty path skips the loop and gives the root type as passed in, with a reference not
    // unwrapped.
    for (std::size_t i = 0; i < elements.size() && current != nullptr; ++i) {
        const TypeInfo* target = Target(current);
        if (target == nullptr) return nullptr;
        if (i < indices.size() && indices[i]) {
            // A type walk tests no bounds, so items[99] can have a type here although GetValue
            // finds no such element.
            current = Extensions::IsArrayOrList(*target) ? Extensions::GetArrayOrListElementType(*target) : nullptr;
        } else {
            current = Extensions::HasFieldOrProperty(*target, elements[i])
                          ? Extensions::GetFieldOrPropertyType(*target, elements[i])
                          : nullptr;
        }
    }
    return current;
}

Value DataPathExtensions::GetValue(const IDataPathReadOnly& dataPath, const Value& rootObject) {
    Value current = rootObject;
    const auto& elements = dataPath._pElements();
    const auto& indices = dataPath._pIndices();
    // For a.b[2] this takes three steps: member a, member b, element 2. The first empty value
    // stops it and becomes the result.
    for (std::size_t i = 0; i < elements.size() && current; ++i)
        current = Step(current, elements[i], i < indices.size() ? indices[i] : std::nullopt);
    return current;
}

Value DataPathExtensions::GetValue(const IDataPathReadOnly& dataPath, Platform::Object& rootObject) {
    return GetValue(dataPath, Value::OfObject(&rootObject));
}

bool DataPathExtensions::SetValue(const IDataPathReadOnly& dataPath, const Value& rootObject, const Value& newValue) {
    const auto& elements = dataPath._pElements();
    const auto& indices = dataPath._pIndices();
    // Tested before the empty path, so an empty root fails without a log.
    if (!rootObject) return false;
    if (elements.empty()) {
        Platform::Log::Error(std::string(kTag) + "SetValue: the path is empty");
        return false;
    }
    Value current = rootObject;
    // Stops before the last element: a.b[2] walks a and b and leaves [2] to be written. A path of
    // one element skips the loop and writes straight into the root.
    for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
        current = Step(current, elements[i], i < indices.size() ? indices[i] : std::nullopt);
        if (!current) return false;
    }
    // Step unwraps what it is given, not what it returns, so the last container still has to be
    // unwrapped here.
    const Value target = Target(current);
    if (!target) return false;
    const std::size_t last = elements.size() - 1;
    const std::optional<int> index = last < indices.size() ? indices[last] : std::nullopt;
    if (index) {
        if (!Extensions::IsArrayOrList(target)) return false;
        // Same range as in Step; an index equal to the size is refused, so writing never appends.
        if (*index < 0 || static_cast<std::size_t>(*index) >= Extensions::GetArrayOrListSize(target)) return false;
        return Extensions::SetArrayOrListElement(target, *index, newValue);
    }
    if (!Extensions::HasFieldOrProperty(target, elements[last])) return false;
    return Extensions::SetFieldOrProperty(target, elements[last], newValue);
}

bool DataPathExtensions::SetValue(const IDataPathReadOnly& dataPath, Platform::Object& rootObject,
                                  const Value& newValue) {
    return SetValue(dataPath, Value::OfObject(&rootObject), newValue);
}

namespace Extensions {

Platform::JsonRef TryGet(const Platform::JsonRef& data, const IDataPathReadOnly& path) {
    Platform::JsonRef current = data;
    const auto& elements = path._pElements();
    const auto& indices = path._pIndices();
    // Null data or a null node ends the loop and is returned as null. Inside the loop the node is
    // therefore non-null and can be dereferenced.
    for (std::size_t i = 0; i < elements.size() && current; ++i) {
        const std::optional<int> index = i < indices.size() ? indices[i] : std::nullopt;
        if (index) {
            if (!current->IsArray()) {
                Platform::Log::Error(std::string(LOG_TAG) + "TryGet: Current data is not array: " +
                                     Platform::JsonTypeName(current->Type()));
                return nullptr;
            }
            if (*index < 0 || static_cast<std::size_t>(*index) >= current->Count()) {
                Platform::Log::Error(std::string(LOG_TAG) + "TryGet: Index " + std::to_string(*index) +
                                     " is outside the array of " + std::to_string(current->Count()) + " at '" +
                                     path._pFullPath() + "'");
                return nullptr;
            }
            current = current->At(static_cast<std::size_t>(*index));
        } else {
            if (!current->IsObject()) {
                Platform::Log::Error(std::string(LOG_TAG) + "TryGet: Current data is not object: " +
                                     Platform::JsonTypeName(current->Type()));
                return nullptr;
            }
            // Calls the by-name overload for a single member; this is not a recursion over the
            // path.
            current = TryGet(current, std::string_view(elements[i]));
        }
    }
    return current;
}

Platform::JsonRef TryGet(const Platform::JsonRef& data, const IDataPathReadOnly& path, Platform::JsonType type) {
    Platform::JsonRef found = TryGet(data, path);
    // A node of another type gives null just like a missing one, so the caller cannot tell the two
    // apart.
    return found && found->Type() == type ? found : nullptr;
}

}  // namespace Extensions

#pragma once
#include <string>
#include <string_view>

#include "platform/reflection/Registry.h"

namespace Platform {

// Registered plain records as JSON text. Writing gives one object of the fields in registration
// order (a base's first): enumerations as numbers, lists and arrays as arrays, nested records as
// objects, floats in their shortest round-trip form; references are written as null.
// Reading leaves missing members as they are and ignores unknown ones; a text that is not an
// object, or a member of the wrong type, is refused with the reason and leaves the record whole.
class RecordJson {
public:
    RecordJson() = delete;

    static std::string Write(const TypeInfo& type, const void* record);
    static bool Read(std::string_view text, const TypeInfo& type, void* record, std::string& error);

    template <class T>
    static std::string Write(const T& record) {
        return Write(Registry::TypeOf<T>(), &record);
    }
    template <class T>
    static bool Read(std::string_view text, T& record, std::string& error) {
        return Read(text, Registry::TypeOf<T>(), &record, error);
    }
};

}  // namespace Platform

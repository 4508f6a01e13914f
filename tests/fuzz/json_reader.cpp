// The JSON token reader and the tree the JSON helpers map its tokens to.
#include "FuzzSupport.h"

#include "core/data/JsonExtensions.h"
#include "platform/json/JsonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::EnsureRuntime();
    const std::string_view text = Fuzz::Text(data, size);
    Platform::JsonReader reader(text);
    while (reader.Read()) {
    }
    // Bytes after a NUL are input too: such a text is never valid.
    const bool hasNul = text.find('\0') != std::string_view::npos;
    if (hasNul && !reader.HasError()) __builtin_trap();
    if (Extensions::LoadJson(text) && hasNul) __builtin_trap();
    return 0;
}

// The delimited key-value serializer. The first three bytes choose the separators, the next
// the null token's form.
#include "FuzzSupport.h"

#include <string>

#include "persistence/SimpleDataSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Four bytes are taken for the settings; with exactly four, the text is empty and still gets
    // parsed.
    if (size < 4) return 0;
    Fuzz::EnsureRuntime();
    // Each separator comes from one byte, so it lies between 0 and 255, and two or all three may
    // be equal.
    const char16_t records = data[0], pairs = data[1], keyValue = data[2];
    // An odd fourth byte selects the word NULL as the token, an even one no token.
    const SimpleDataSerializer::Text none = data[3] % 2 ? SimpleDataSerializer::Text("NULL") : std::nullopt;
    const std::string_view text = Fuzz::Text(data + 4, size - 4);
    std::size_t seen = 0;
    // Counts at or below zero add nothing, as a negative one would wrap when cast to an unsigned
    // size.
    SimpleDataSerializer::DeserializeRecords(
        text, [&](int n) { seen += static_cast<std::size_t>(n > 0 ? n : 0); }, [&](int, int n) { seen += n > 0; },
        [&](int, int, const std::string& key, const SimpleDataSerializer::Text& value) {
            seen += key.size() + (value ? value->size() : 0);
        },
        records, pairs, keyValue, none);
    SimpleDataSerializer::DeserializePairs(
        text, [&](int n) { seen += n > 0; },
        [&](int, const std::string& key, const SimpleDataSerializer::Text& value) {
            seen += key.size() + (value ? value->size() : 0);
        },
        pairs, keyValue, none);
    (void)seen;
    return 0;
}

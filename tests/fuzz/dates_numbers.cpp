// The date and number parsers. Text before the first line feed is a custom date format.
#include "FuzzSupport.h"

#include <cstdint>

#include "platform/text/DateTime.h"
#include "platform/text/Regional.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::EnsureRuntime();
    using namespace Platform;
    const std::string_view input = Fuzz::Text(data, size);
    const auto cut = input.find('\n');
    // The input "dd/MM\n01/02" gives the format "dd/MM" and the text "01/02". With no line feed,
    // the whole input is text.
    const std::string_view format = cut == std::string_view::npos ? std::string_view("yyyy-MM-dd") : input.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? input : input.substr(cut + 1);

    // The second format differs only in its decimal comma, so "1,5" and "1.5" are each read under
    // both conventions.
    RegionalFormat comma = RegionalFormat::Invariant();
    comma.decimalSeparator = ",";
    for (const RegionalFormat& fmt : {RegionalFormat::Invariant(), comma}) {
        DateTime date;
        // A date is formatted only once it has parsed. The custom format is used for writing here
        // and for reading in the exact parse below.
        if (DateTime::TryParse(text, date, fmt)) (void)date.ToString(format, fmt);
        if (DateTime::TryParseExact(text, format, date, fmt)) (void)date.ToString(fmt);
        float f = 0;
        double d = 0;
        Numbers::TryParse(text, f, fmt);
        Numbers::TryParse(text, d, fmt);
    }
    std::int32_t i32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    Numbers::TryParse(text, i32);
    Numbers::TryParse(text, i64);
    Numbers::TryParse(text, u64);
    return 0;
}

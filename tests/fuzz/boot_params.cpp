// The boot-parameter decoder: percent escapes and address checks.
#include "FuzzSupport.h"

#include "startup/BootParams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::EnsureRuntime();
    const std::string_view text = Fuzz::Text(data, size);
    (void)BootParams::PercentDecode(text);
    (void)BootParams::ValidateURL(text);
    (void)BootParams::GetBootParam(text, true);
    return 0;
}

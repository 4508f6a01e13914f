// The expression evaluator. The first byte picks the parse options.
#include "FuzzSupport.h"

#include <string>

#include "core/math/SimpleMathExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Fuzz::EnsureRuntime();
    using VeltoEngine::SimpleMathExpression;
    using Options = VeltoEngine::SimpleMathParser::EParseOptions;
    const auto options = static_cast<Options>(data[0] % 4);
    const std::string text(Fuzz::Text(data + 1, size - 1));
    const SimpleMathExpression::DNamedTokenHandler handler = [](const std::string& name,
                                                                SimpleMathExpression::IValueStack& stack) {
        if (name.size() != 1) return false;
        const float v[1] = {2.5f};
        stack.PushValues(v);
        return true;
    };
    try {
        float result = 0;
        SimpleMathExpression::TryEvaluate(text, options, handler, result);
    } catch (const VeltoEngine::SimpleMathException&) {
        // A text that does not compile or names what the handler does not know.
    }
    return 0;
}

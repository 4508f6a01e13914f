#pragma once
// Tokeniser of arithmetic expression texts; reports each token through callbacks.
#include <functional>
#include <optional>
#include <regex>
#include <string>

namespace VeltoEngine {

class SimpleMathParser {
public:
    SimpleMathParser() = delete;

    static constexpr const char* LOG_TAG = "[SimpleMathParser] ";

    // Flags.
    enum class EParseOptions : int {
        NONE = 0,
        IMPLICIT_MULTIPLICATION = 1,
        SINGLE_LETTER_VARIABLES = 2,
        ALGEBRA = 3,
        PROGRAM = 0,
    };

    using DOnNumber = std::function<void(const std::string& text, float value)>;
    // Arity 0 for an infix operator, -1 for a prefix one.
    using DOnOperator = std::function<void(const std::string& text, int arity)>;
    // The function's name, or none for a plain bracket.
    using DOnOpenParenthesis = std::function<void(const std::optional<std::string>& functionName)>;
    using DOnCloseParenthesis = std::function<void()>;
    using DOnVariable = std::function<void(const std::string& name)>;
    using DOnSeparator = std::function<void()>;
    using DOnEnd = std::function<void(int endIndex)>;

    // Whether the whole text was read. Missing callbacks are skipped.
    static bool ParseExpression(std::string expr, const DOnNumber& onNumber, const DOnOperator& onOperator,
                                const DOnOpenParenthesis& onOpenParenthesis,
                                const DOnCloseParenthesis& onCloseParenthesis, const DOnVariable& onVariable,
                                const DOnSeparator& onSeparator, const DOnEnd& onEnd,
                                EParseOptions parseOptions = EParseOptions::NONE);

    // Whether a token of that kind starts at `start`, with its length and details.
    static bool IsNumber(const std::string& str, int start, int& length, float& value);
    static bool IsOperator(const std::string& str, int start, bool isExpectingInfixOrPostfix, int& length,
                           int& arity);
    static bool IsName(const std::string& str, int start, int& length, std::string& name, bool& isFunction,
                       EParseOptions options);

    static const std::regex& _sMatchWhitespace();
};

constexpr SimpleMathParser::EParseOptions operator|(SimpleMathParser::EParseOptions a,
                                                   SimpleMathParser::EParseOptions b) {
    return static_cast<SimpleMathParser::EParseOptions>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr SimpleMathParser::EParseOptions operator&(SimpleMathParser::EParseOptions a,
                                                   SimpleMathParser::EParseOptions b) {
    return static_cast<SimpleMathParser::EParseOptions>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(SimpleMathParser::EParseOptions value, SimpleMathParser::EParseOptions flag) {
    return (static_cast<int>(value) & static_cast<int>(flag)) == static_cast<int>(flag);
}

}  // namespace VeltoEngine

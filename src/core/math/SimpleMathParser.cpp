/*
 * Scans an expression text from left to right and reports each token to the caller through
 * callbacks, without building a tree or checking that brackets balance. ParseExpression alternates
 * between two states, expecting an operand or expecting what may follow one, and that state
 * decides whether a minus is a sign or a subtraction. IsNumber, IsName and IsOperator each test
 * for one kind of token at a position and give its length, by which the scan moves on. The order
 * in which they are tried in each state is part of the grammar.
 */
#include "core/math/SimpleMathParser.h"

#include "platform/text/Regional.h"

namespace VeltoEngine {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// What "\\s" matches in the classic locale.
bool IsWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

const std::regex& SimpleMathParser::_sMatchWhitespace() {
    static const std::regex matcher("\\s+");
    return matcher;
}

// Takes an optional minus, digits and at most one point. There is no exponent form: "1e5" yields
// the number 1 and leaves "e5" unread. start must not be negative.
bool SimpleMathParser::IsNumber(const std::string& str, int start, int& length, float& value) {
    length = 0;
    value = 0.0f;
    const int n = static_cast<int>(str.size());
    int i = start;
    if (i < n && str[i] == '-') ++i;
    bool sawDigit = false, sawPoint = false;
    while (i < n) {
        if (IsDigit(str[i])) {
            sawDigit = true;
        } else if (str[i] == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
        ++i;
    }
    // Rejects a lone "-" or ".", so the minus in "-x" is left for IsOperator to report as a
    // prefix.
    if (!sawDigit) return false;
    // Parsed into a local, so length and value both stay 0 when the conversion fails.
    float parsed = 0.0f;
    // Expressions are program text: the decimal point is always '.'.
    if (!Platform::Numbers::TryParse(std::string_view(str).substr(start, i - start), parsed,
                                     Platform::RegionalFormat::Invariant()))
        return false;
    length = i - start;
    value = parsed;
    return true;
}

bool SimpleMathParser::IsOperator(const std::string& str, int start, bool isExpectingInfixOrPostfix, int& length,
                                  int& arity) {
    length = 0;
    arity = 0;
    if (start < 0 || start >= static_cast<int>(str.size())) return false;
    const char c = str[start];
    // The same character has two meanings: after an operand "-" is infix, elsewhere it is a
    // prefix. No other prefix exists, so "+2" is not read.
    if (isExpectingInfixOrPostfix) {
        switch (c) {
            case '+': case '-': case '*': case '/': case '^': case '%':
                length = 1;
                arity = 0;
                return true;
            default: return false;
        }
    }
    if (c == '-') {
        length = 1;
        arity = -1;
        return true;
    }
    return false;
}

bool SimpleMathParser::IsName(const std::string& str, int start, int& length, std::string& name, bool& isFunction,
                              EParseOptions options) {
    length = 0;
    name.clear();
    isFunction = false;
    const int n = static_cast<int>(str.size());
    if (start < 0 || start >= n) return false;
    const bool singleLetters = HasFlag(options, EParseOptions::SINGLE_LETTER_VARIABLES);
    const bool implicitMul = HasFlag(options, EParseOptions::IMPLICIT_MULTIPLICATION);
    const char first = str[start];
    // With single-letter variables a name cannot begin with an underscore.
    if (!IsAsciiLetter(first) && !(first == '_' && !singleLetters)) return false;
    int i = start + 1;
    while (i < n && (IsAsciiLetter(str[i]) || IsDigit(str[i]) || str[i] == '_')) ++i;
    // The whole run is measured first, because a bracket after it decides whether it is a function
    // name or a row of variables.
    int len = i - start;
    bool function = i < n && str[i] == '(';
    if (singleLetters) {
        if (len == 1 && function && implicitMul) {
            function = false;  // x(...) reads as x times (...)
        } else if (len > 1 && !function) {
            // Only the first letter is taken and the rest is left for the next round: "ab" yields
            // a, while "ab(" stays the function ab.
            len = 1;
        }
    }
    length = len;
    name = str.substr(start, len);
    isFunction = function;
    return true;
}

bool SimpleMathParser::ParseExpression(std::string expr, const DOnNumber& onNumber, const DOnOperator& onOperator,
                                       const DOnOpenParenthesis& onOpenParenthesis,
                                       const DOnCloseParenthesis& onCloseParenthesis, const DOnVariable& onVariable,
                                       const DOnSeparator& onSeparator, const DOnEnd& onEnd,
                                       EParseOptions parseOptions) {
    // A linear scan, not _sMatchWhitespace: the library's regex replace recurses once per
    // character matched, so a long run of blanks would overflow the stack.
    if (expr.find(' ') != std::string::npos)
        std::erase_if(expr, [](char c) { return IsWhitespace(c); });

    // Positions count in the stripped text, and so does the index passed to onEnd.
    const int n = static_cast<int>(expr.size());
    int pos = 0;
    bool expectOperand = true;
    int length = 0;
    while (pos < n) {
        if (expectOperand) {
            float value = 0.0f;
            std::string name;
            bool isFunction = false;
            int arity = 0;
            // Tried before the prefix minus, so "-2" is one number and "-2^2" means (-2)^2, which
            // is 4.
            if (IsNumber(expr, pos, length, value)) {
                if (onNumber) onNumber(expr.substr(pos, length), value);
                pos += length;
                expectOperand = false;
            } else if (IsName(expr, pos, length, name, isFunction, parseOptions)) {
                pos += length;
                if (isFunction) {
                    // Still expects an operand after the bracket, so an empty argument list such
                    // as "f()" stops the scan at ")".
                    if (onOpenParenthesis) onOpenParenthesis(name);
                    pos += 1;  // the '('
                } else {
                    if (onVariable) onVariable(name);
                    expectOperand = false;
                }
            } else if (expr[pos] == '(') {
                if (onOpenParenthesis) onOpenParenthesis(std::nullopt);
                pos += 1;
            } else if (IsOperator(expr, pos, false, length, arity)) {
                // The state does not change, so prefixes may follow one another, as in "--x".
                if (onOperator) onOperator(expr.substr(pos, length), arity);
                pos += length;
            } else {
                break;
            }
        } else {
            int arity = 0;
            float value = 0.0f;
            std::string name;
            bool isFunction = false;
            int probe = 0;
            // Must come before the number test below, or with implicit multiplication "3-2" would
            // read as 3 times -2.
            if (IsOperator(expr, pos, true, length, arity)) {
                if (onOperator) onOperator(expr.substr(pos, length), arity);
                pos += length;
                expectOperand = true;
            } else if (expr[pos] == ')') {
                // A closed group counts as an operand, so an infix operator may follow. Brackets
                // are not counted here; CreateRpn rejects a closing one that has no partner.
                if (onCloseParenthesis) onCloseParenthesis();
                pos += 1;
            } else if (expr[pos] == ',') {
                if (onSeparator) onSeparator();
                pos += 1;
                expectOperand = true;
            } else if (HasFlag(parseOptions, EParseOptions::IMPLICIT_MULTIPLICATION) &&
                       (IsNumber(expr, pos, probe, value) ||
                        IsName(expr, pos, probe, name, isFunction, parseOptions) || expr[pos] == '(')) {
                // Reports the product without moving pos. The next round reads the same character
                // as an operand, which the test above has just shown to start there, so the loop
                // still advances.
                if (onOperator) onOperator("*", 0);
                expectOperand = true;
            } else {
                break;
            }
        }
    }
    // Also called when the scan stopped early, with the index of the first character not read.
    if (onEnd) onEnd(pos);
    // Tells only that the text was used up: "1+" and an empty text both give true.
    return pos >= n;
}

}  // namespace VeltoEngine

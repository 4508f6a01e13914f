/*
 * Turns an infix arithmetic text into a list of tokens in reverse Polish order, then runs that
 * list on a stack of floats as often as the caller likes. The constructor lets SimpleMathParser
 * scan the text, and CreateRpn sorts what its callbacks report with the help of an operator stack.
 * TryEvaluate walks the resulting _rpnTokens and passes names it has no operation for to the
 * caller's handler. Texts that do not compile throw, while a list that runs short of operands or
 * leaves several values makes TryEvaluate return false.
 */
#include "core/math/SimpleMathExpression.h"

#include <cmath>
#include <cstdint>

namespace VeltoEngine {
namespace {

using Op = SimpleMathExpression::Operator;

// A cast of an out-of-range float or NaN to int is undefined: saturate instead.
float TruncateToInt32(float x) {
    // NaN would fail both range tests below and reach the cast, so it is turned into 0 first.
    if (std::isnan(x)) return 0.0f;
    const double t = std::trunc(static_cast<double>(x));
    // The limit is exact in double. As a float it rounds up to 2147483648, which is therefore the
    // value returned for saturated input.
    if (t >= 2147483647.0) return static_cast<float>(2147483647);
    if (t <= -2147483648.0) return static_cast<float>(-2147483647 - 1);
    return static_cast<float>(static_cast<std::int32_t>(t));
}

enum class Builtin { None, Add, Sub, Mul, Div, Pow, Neg, Abs, Sign, Sqrt, Int, Sin, Cos, Tan, Asin, Acos, Atan,
                     Atan2, Min, Max };

// Operator signs and function names share one exact, case-sensitive lookup, so "abs" is found and
// "Abs" is not. None sends the token to the caller's handler.
Builtin FindBuiltin(const std::string& s) {
    static const std::pair<const char*, Builtin> table[] = {
        {"+", Builtin::Add},     {"-", Builtin::Sub},     {"*", Builtin::Mul},   {"/", Builtin::Div},
        {"^", Builtin::Pow},     {"~", Builtin::Neg},     {"abs", Builtin::Abs}, {"sign", Builtin::Sign},
        {"sqrt", Builtin::Sqrt}, {"int", Builtin::Int},   {"sin", Builtin::Sin}, {"cos", Builtin::Cos},
        {"tan", Builtin::Tan},   {"asin", Builtin::Asin}, {"acos", Builtin::Acos}, {"atan", Builtin::Atan},
        {"atan2", Builtin::Atan2}, {"min", Builtin::Min}, {"max", Builtin::Max},
    };
    for (const auto& [name, b] : table)
        if (s == name) return b;
    return Builtin::None;
}

// Decides how many values TryEvaluate pops and which Apply overload it calls. A new two-operand
// entry must be listed here, because the default treats it as taking one.
int ArityOf(Builtin b) {
    switch (b) {
        case Builtin::Add: case Builtin::Sub: case Builtin::Mul: case Builtin::Div: case Builtin::Pow:
        case Builtin::Atan2: case Builtin::Min: case Builtin::Max:
            return 2;
        case Builtin::None: return 0;
        default: return 1;
    }
}

float Apply(Builtin op, float a, float b) {
    switch (op) {
        case Builtin::Add: return a + b;
        case Builtin::Sub: return a - b;
        case Builtin::Mul: return a * b;
        case Builtin::Div: return a / b;
        case Builtin::Pow: return std::pow(a, b);
        case Builtin::Atan2: return std::atan2(a, b);
        // A comparison with NaN is false, so the second operand wins: min(NaN, 1) is 1 but min(1,
        // NaN) is NaN. The same holds for Max.
        case Builtin::Min: return a < b ? a : b;
        case Builtin::Max: return a > b ? a : b;
        default: return 0.0f;
    }
}

float Apply(Builtin op, float x) {
    switch (op) {
        case Builtin::Neg: return -x;
        case Builtin::Abs: return std::fabs(x);
        // Zero counts as positive, so sign(0) is 1 and the result is never 0.
        case Builtin::Sign: return x >= 0.0f ? 1.0f : -1.0f;
        case Builtin::Sqrt: return std::sqrt(x);
        case Builtin::Int: return TruncateToInt32(x);
        case Builtin::Sin: return std::sin(x);
        case Builtin::Cos: return std::cos(x);
        case Builtin::Tan: return std::tan(x);
        case Builtin::Asin: return std::asin(x);
        case Builtin::Acos: return std::acos(x);
        case Builtin::Atan: return std::atan(x);
        default: return 0.0f;
    }
}

}  // namespace

// ---------------------------------------------------------------- value stack

void SimpleMathExpression::ValueStack::PushValues(std::span<const float> values) {
    _values.insert(_values.end(), values.begin(), values.end());
}

bool SimpleMathExpression::ValueStack::PopValues(int popCount, std::span<float> values) {
    // The negative test comes first because the casts would turn -1 into a huge unsigned count.
    if (popCount < 0 || _values.size() < static_cast<std::size_t>(popCount) ||
        values.size() < static_cast<std::size_t>(popCount))
        return false;
    const std::size_t base = _values.size() - static_cast<std::size_t>(popCount);
    // Copying from the base upwards keeps the order in which operands were written: for "7-9"
    // values[0] is 7 and values[1] is 9, so Apply computes 7 - 9.
    for (int i = 0; i < popCount; ++i) values[i] = _values[base + i];
    _values.resize(base);
    return true;
}

// ---------------------------------------------------------------- operators

const std::vector<Op>& SimpleMathExpression::_sOperators() {
    // A higher number binds tighter. "~" is the inner name of the prefix minus, and at 4 it binds
    // tighter than "^", so "-x^2" means (-x)^2.
    static const std::vector<Op> table = {
        {"+", 1, true}, {"-", 1, true}, {"*", 2, true}, {"/", 2, true}, {"^", 3, false}, {"~", 4, false},
    };
    return table;
}

const Op* SimpleMathExpression::FindOperator(const std::string& opStr) {
    // The cached pointer refers to the static table, so it stays valid when the expression object
    // is copied. A miss leaves the cache as it was.
    if (_cachedOp && opStr == _cachedOpStr) return _cachedOp;
    for (const Op& op : _sOperators()) {
        if (op._str == opStr) {
            _cachedOpStr = opStr;
            _cachedOp = &op;
            return &op;
        }
    }
    return nullptr;
}

int SimpleMathExpression::GetOperatorPrecedence(const std::string& op) {
    const Op* found = FindOperator(op);
    return found ? found->_prec : 0;
}

bool SimpleMathExpression::IsOperatorLeftAssociative(const std::string& op) {
    const Op* found = FindOperator(op);
    return found && found->_left;
}

// ---------------------------------------------------------------- compiling

SimpleMathExpression::SimpleMathExpression(std::string expr, SimpleMathParser::EParseOptions parseOptions)
    : _expr(std::move(expr)), _parseOptions(parseOptions) {
    // Must run after _expr and _parseOptions are set, since it reads both.
    CreateRpn();
}

void SimpleMathExpression::CreateRpn() {
    _rpnTokens.clear();
    std::vector<Op> stack;
    bool failed = false;

    auto output = [this](const Op& entry) { _rpnTokens.push_back({entry._str, std::nullopt}); };
    auto isBracket = [](const Op& entry) { return entry._prec == OPERATOR_PRECEDENCE_OPEN_BRACKET; };

    // Operands go straight to the output while operators and brackets wait on the stack. The
    // parser strips blanks from its own copy, so _expr keeps the text as given.
    const bool parsed = SimpleMathParser::ParseExpression(
        _expr, [this](const std::string& text, float value) { _rpnTokens.push_back({text, value}); },
        [&](const std::string& text, int arity) {
            // A callback cannot stop the scan, so after a failure the operator and closing
            // callbacks ignore the rest and the throw waits until the parser returns.
            if (failed) return;
            if (arity == -1) {
                // A prefix minus pops nothing, because the operators below it still lack their
                // right operand: "2^-x" becomes 2 x ~ ^.
                const Op* neg = FindOperator("~");
                stack.push_back(*neg);
                return;
            }
            const Op* op = FindOperator(text);
            if (!op) {
                failed = true;  // "%" passes the tokeniser but has no operation
                return;
            }
            // Brackets carry precedence 10, above every operator, so they must be ruled out before
            // the comparison. On a tie only a left-associative entry is popped: "1-2-3" gives 1 2
            // - 3 - and -4, while "2^3^2" gives 2 3 2 ^ ^ and 512.
            while (!stack.empty() && !isBracket(stack.back()) &&
                   (stack.back()._prec > op->_prec || (stack.back()._prec == op->_prec && stack.back()._left))) {
                output(stack.back());
                stack.pop_back();
            }
            stack.push_back(*op);
        },
        [&](const std::optional<std::string>& functionName) {
            // The entry doubles as the bracket mark and the function's name, which is written out
            // when the bracket closes.
            stack.push_back({functionName ? *functionName : std::string("("), OPERATOR_PRECEDENCE_OPEN_BRACKET, false});
        },
        [&] {
            if (failed) return;
            while (!stack.empty() && !isBracket(stack.back())) {
                output(stack.back());
                stack.pop_back();
            }
            if (stack.empty()) {
                failed = true;  // nothing to close
                return;
            }
            // A function follows its arguments, so "max(1,2)" becomes 1 2 max. A plain bracket
            // leaves no token.
            if (stack.back()._str != "(") output(stack.back());
            stack.pop_back();
        },
        [this](const std::string& name) { _rpnTokens.push_back({name, std::nullopt}); },
        [&] {
            // Finishes the argument but keeps the bracket for the next one: "max(1+2,4)" becomes 1
            // 2 + 4 max.
            while (!stack.empty() && !isBracket(stack.back())) {
                output(stack.back());
                stack.pop_back();
            }
        },
        nullptr, _parseOptions);

    if (!parsed || failed) {
        _rpnTokens.clear();
        throw SimpleMathException("Failed to parse expression: " + _expr);
    }
    // What still waits goes out from the top: "1+2*3" ends with + and * on the stack and becomes 1
    // 2 3 * +.
    while (!stack.empty()) {
        output(stack.back());
        stack.pop_back();
    }
}

// ---------------------------------------------------------------- evaluating

bool SimpleMathExpression::TryEvaluate(const DNamedTokenHandler& namedTokenHandler, float& result) const {
    // Set before any return, so each false result comes with 0.
    result = 0.0f;
    ValueStack stack(_rpnTokens.size());
    float args[2] = {0.0f, 0.0f};
    for (const RpnToken& token : _rpnTokens) {
        if (token._value) {
            stack.Push(*token._value);
            continue;
        }
        // Built-in names are matched first, so the handler is never asked about one such as "min".
        const Builtin op = FindBuiltin(token._str);
        const int arity = ArityOf(op);
        if (arity == 2) {
            // Too few operands show up here and not while compiling: "1+" compiles, then fails
            // this pop.
            if (!stack.PopValues(2, args)) return false;
            stack.Push(Apply(op, args[0], args[1]));
        } else if (arity == 1) {
            if (!stack.PopValues(1, args)) return false;
            stack.Push(Apply(op, args[0]));
        } else if (!namedTokenHandler || !namedTokenHandler(token._str, stack)) {
            // For an unknown function the arguments already lie on the stack when the handler is
            // asked, and it must pop them itself.
            throw SimpleMathException("Unhandled token: " + token._str);
        }
    }
    // An empty expression ends with no value and "1,2" with two; both return false.
    if (stack.Count() != 1) return false;
    stack.PopValues(1, args);
    result = args[0];
    return true;
}

float SimpleMathExpression::Evaluate(const DNamedTokenHandler& namedTokenHandler) const {
    float result = 0.0f;
    if (!TryEvaluate(namedTokenHandler, result)) throw SimpleMathException("Failed to evaluate expression: " + _expr);
    return result;
}

float SimpleMathExpression::EvaluateForX(float x) const {
    return Evaluate([x](const std::string& name, IValueStack& stack) {
        if (name != "x" && name != "X") throw SimpleMathException("Unexpected variable: " + name);
        const float v[1] = {x};
        stack.PushValues(v);
        return true;
    });
}

bool SimpleMathExpression::TryEvaluate(const std::string& expr, SimpleMathParser::EParseOptions parseOptions,
                                       const DNamedTokenHandler& namedTokenHandler, float& result) {
    // The constructor may throw, so the result is cleared beforehand. A text that does not compile
    // throws here too and does not return false.
    result = 0.0f;
    return SimpleMathExpression(expr, parseOptions).TryEvaluate(namedTokenHandler, result);
}

float SimpleMathExpression::Evaluate(const std::string& expr, SimpleMathParser::EParseOptions parseOptions,
                                     const DNamedTokenHandler& namedTokenHandler) {
    return SimpleMathExpression(expr, parseOptions).Evaluate(namedTokenHandler);
}

float SimpleMathExpression::EvaluateForX(const std::string& expr, float x) {
    // ALGEBRA allows implied products, so "2x(x+1)" at x = 3 gives 2 * 3 * 4 = 24.
    return SimpleMathExpression(expr, SimpleMathParser::EParseOptions::ALGEBRA).EvaluateForX(x);
}

}  // namespace VeltoEngine

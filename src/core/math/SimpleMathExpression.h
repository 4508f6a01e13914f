#pragma once
// Arithmetic expressions compiled once into reverse Polish notation and evaluated in float.
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/math/SimpleMathParser.h"

namespace VeltoEngine {

// Raised for texts that do not compile or do not evaluate, with the message that says which.
class SimpleMathException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SimpleMathExpression {
public:
    static constexpr const char* LOG_TAG = "[SimpleMathExpression] ";
    static constexpr int OPERATOR_PRECEDENCE_OPEN_BRACKET = 10;

    struct Operator {
        std::string _str;
        int _prec = 0;
        bool _left = false;
    };

    struct RpnToken {
        std::string _str;
        std::optional<float> _value;  // numbers only
    };

    // The evaluation stack as a named-token handler sees it.
    class IValueStack {
    public:
        virtual ~IValueStack() = default;
        // In array order.
        virtual void PushValues(std::span<const float> values) = 0;
        // The first element receives the deepest value, element popCount - 1 the topmost; false,
        // popping nothing, when the stack or the array holds fewer than popCount.
        virtual bool PopValues(int popCount, std::span<float> values) = 0;
    };

    class ValueStack final : public IValueStack {
    public:
        explicit ValueStack(std::size_t capacity) { _values.reserve(capacity); }
        void PushValues(std::span<const float> values) override;
        bool PopValues(int popCount, std::span<float> values) override;
        void Push(float v) { _values.push_back(v); }
        std::size_t Count() const { return _values.size(); }

    private:
        std::vector<float> _values;
    };

    // True when it handled the name, as a rule by pushing one value.
    using DNamedTokenHandler = std::function<bool(const std::string& name, IValueStack& valueStack)>;
    using DGetNextToken = std::function<void(const RpnToken& token)>;

    // An empty expression with no tokens.
    SimpleMathExpression() = default;
    // Compiles at once; throws SimpleMathException when the text does not compile.
    explicit SimpleMathExpression(std::string expr,
                                  SimpleMathParser::EParseOptions parseOptions = SimpleMathParser::EParseOptions::NONE);

    // False with result 0 when the evaluation does not end with exactly one value. Unhandled
    // names throw.
    bool TryEvaluate(const DNamedTokenHandler& namedTokenHandler, float& result) const;
    float Evaluate(const DNamedTokenHandler& namedTokenHandler) const;
    // Answers "x" and "X"; any other name throws.
    float EvaluateForX(float x) const;

    static bool TryEvaluate(const std::string& expr, SimpleMathParser::EParseOptions parseOptions,
                            const DNamedTokenHandler& namedTokenHandler, float& result);
    static float Evaluate(const std::string& expr, SimpleMathParser::EParseOptions parseOptions,
                          const DNamedTokenHandler& namedTokenHandler);
    // Compiles with ALGEBRA.
    static float EvaluateForX(const std::string& expr, float x);

    // The table entry of that text, or none; remembers the last hit.
    const Operator* FindOperator(const std::string& opStr);
    bool IsOperator(const std::string& token) { return FindOperator(token) != nullptr; }
    // 0 and false for texts that are not operators.
    int GetOperatorPrecedence(const std::string& op);
    bool IsOperatorLeftAssociative(const std::string& op);

    const std::string& Expr() const { return _expr; }
    SimpleMathParser::EParseOptions ParseOptions() const { return _parseOptions; }
    const std::vector<RpnToken>& RpnTokens() const { return _rpnTokens; }

    static const std::vector<Operator>& _sOperators();

private:
    void CreateRpn();

    std::string _expr;
    SimpleMathParser::EParseOptions _parseOptions = SimpleMathParser::EParseOptions::NONE;
    std::vector<RpnToken> _rpnTokens;
    std::string _cachedOpStr;
    const Operator* _cachedOp = nullptr;
};

}  // namespace VeltoEngine

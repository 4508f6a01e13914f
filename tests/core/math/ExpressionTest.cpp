/*
 * Checks a small expression evaluator from text to number, and a polynomial type that prints
 * itself in similar notation. Building a SimpleMathExpression parses the text under the given
 * options; evaluating it then works on a stack of floats and asks a handler about names such as x
 * or sub. A parsed expression can be evaluated repeatedly with different values, and the main
 * table sorts its rows by the stage at which they succeed or fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/math/FunctionOfX.h"
#include "core/math/SimpleMathExpression.h"
#include "platform/text/Regional.h"

using VeltoEngine::SimpleMathException;
using VeltoEngine::SimpleMathExpression;
using Opt = VeltoEngine::SimpleMathParser::EParseOptions;

namespace {

// CompileFails means the constructor throws. EvalFails means the text parses, but TryEvaluate
// returns false with a result of 0 and Evaluate throws. Throws means Evaluate reports a name the
// handler refused.
enum class Outcome { Value, CompileFails, EvalFails, Throws };

struct Case {
    std::string text;
    Opt options;
    float x;
    Outcome outcome;
    float expected;       // Value
    std::string message;  // Throws
};

// Answers x with the case's value, y with 3, and "sub" as a - b from the stack.
SimpleMathExpression::DNamedTokenHandler Handler(float x) {
    return [x](const std::string& name, SimpleMathExpression::IValueStack& stack) {
        if (name == "x" || name == "y") {
            const float v[1] = {name == "x" ? x : 3.0f};
            stack.PushValues(v);
            return true;
        }
        if (name == "sub") {
            float ab[2];
            // PopValues fills the array deepest first, so sub(5,2) gives ab = {5, 2} and the
            // answer 3, not -3. On a short stack the name is refused before ab is read.
            if (!stack.PopValues(2, ab)) return false;
            const float r[1] = {ab[0] - ab[1]};
            stack.PushValues(r);
            return true;
        }
        return false;
    };
}

// Returns a marker when nothing is thrown, so that the comparison fails with readable text.
// Exceptions of unrelated types pass through.
std::string ThrownMessage(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const SimpleMathException& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

}  // namespace

// Several rows fix precedence: 2^3^2 groups to the right (2^9 = 512, not 64), minus and division
// group to the left, and a leading minus binds tighter than the power, so -2^2 is 4. The int
// function clamps to the int range and turns NaN into 0, and sign(0) is 1.
TEST(ExpressionEvaluator, Table) {
    // The options decide what a run of letters means: xy is x times y under ALGEBRA, one unknown
    // name under NONE, and a parse error under SINGLE_LETTER_VARIABLES alone.
    const Case cases[] = {
        {"3x^2 - 2x + 1", Opt::ALGEBRA, 2, Outcome::Value, 9, ""},
        {"2^3^2", Opt::NONE, 0, Outcome::Value, 512, ""},
        {"8-3-2", Opt::NONE, 0, Outcome::Value, 3, ""},
        {"8/4/2", Opt::NONE, 0, Outcome::Value, 1, ""},
        {"-2^2", Opt::NONE, 0, Outcome::Value, 4, ""},
        {"-x^2", Opt::ALGEBRA, 3, Outcome::Value, 9, ""},
        {"2*-3", Opt::NONE, 0, Outcome::Value, -6, ""},
        {"2--3", Opt::NONE, 0, Outcome::Value, 5, ""},
        {"1+2*3", Opt::NONE, 0, Outcome::Value, 7, ""},
        {"(1+2)*3", Opt::NONE, 0, Outcome::Value, 9, ""},
        {"max(2,5)", Opt::NONE, 0, Outcome::Value, 5, ""},
        {"min(2,5)", Opt::NONE, 0, Outcome::Value, 2, ""},
        {"atan2(1,1)", Opt::NONE, 0, Outcome::Value, 0.7853982f, ""},
        {"atan2(1,0)", Opt::NONE, 0, Outcome::Value, 1.5707964f, ""},
        {"int(-2.7)", Opt::NONE, 0, Outcome::Value, -2, ""},
        {"int(10000000000)", Opt::NONE, 0, Outcome::Value, 2147483647.0f, ""},
        {"int(-10000000000)", Opt::NONE, 0, Outcome::Value, -2147483648.0f, ""},
        {"int(sqrt(-1))", Opt::NONE, 0, Outcome::Value, 0, ""},
        {"sign(0)", Opt::NONE, 0, Outcome::Value, 1, ""},
        {"sign(-0.5)", Opt::NONE, 0, Outcome::Value, -1, ""},
        {"abs(-1.5)", Opt::NONE, 0, Outcome::Value, 1.5f, ""},
        {"sub(5,2)", Opt::NONE, 0, Outcome::Value, 3, ""},
        {"xy", Opt::ALGEBRA, 2, Outcome::Value, 6, ""},
        {"x(1+1)", Opt::ALGEBRA, 4, Outcome::Value, 8, ""},
        {"2 x", Opt::ALGEBRA, 4, Outcome::Value, 8, ""},
        {"sin(1", Opt::NONE, 0, Outcome::Value, std::sin(1.0f), ""},
        {"min(1)", Opt::NONE, 0, Outcome::EvalFails, 0, ""},
        {"", Opt::NONE, 0, Outcome::EvalFails, 0, ""},
        {"1+", Opt::NONE, 0, Outcome::EvalFails, 0, ""},
        {"1,2", Opt::NONE, 0, Outcome::EvalFails, 0, ""},
        {"xy", Opt::SINGLE_LETTER_VARIABLES, 0, Outcome::CompileFails, 0, ""},
        {"2\tx", Opt::ALGEBRA, 0, Outcome::CompileFails, 0, ""},
        {"2x", Opt::NONE, 0, Outcome::CompileFails, 0, ""},
        {")", Opt::NONE, 0, Outcome::CompileFails, 0, ""},
        {"1+2)", Opt::NONE, 0, Outcome::CompileFails, 0, ""},
        {"5%2", Opt::NONE, 0, Outcome::CompileFails, 0, ""},
        {"xy", Opt::NONE, 0, Outcome::Throws, 0, "Unhandled token: xy"},
        {"foo(1)", Opt::NONE, 0, Outcome::Throws, 0, "Unhandled token: foo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        if (c.outcome == Outcome::CompileFails) {
            EXPECT_EQ(ThrownMessage([&] { SimpleMathExpression e(c.text, c.options); }),
                      "Failed to parse expression: " + c.text);
            float r = 1;
            // A false return covers evaluation only: text that cannot be parsed throws even from
            // TryEvaluate.
            EXPECT_THROW(SimpleMathExpression::TryEvaluate(c.text, c.options, Handler(c.x), r), SimpleMathException);
            continue;
        }
        const SimpleMathExpression expr(c.text, c.options);
        // Starts away from 0 so that the 0 expected after a failed evaluation shows that
        // TryEvaluate wrote it.
        float result = -1;
        switch (c.outcome) {
            case Outcome::Value:
                ASSERT_TRUE(expr.TryEvaluate(Handler(c.x), result));
                EXPECT_FLOAT_EQ(result, c.expected);
                break;
            // Evaluation must end with exactly one value: 1+ and min(1) lack an operand, the empty
            // text leaves none, and 1,2 leaves two.
            case Outcome::EvalFails:
                EXPECT_FALSE(expr.TryEvaluate(Handler(c.x), result));
                EXPECT_EQ(result, 0.0f);
                EXPECT_EQ(ThrownMessage([&] { expr.Evaluate(Handler(c.x)); }),
                          "Failed to evaluate expression: " + c.text);
                break;
            case Outcome::Throws:
                EXPECT_EQ(ThrownMessage([&] { expr.Evaluate(Handler(c.x)); }), c.message);
                break;
            case Outcome::CompileFails: break;
        }
    }
}

TEST(ExpressionEvaluator, ForXAndItsVariables) {
    EXPECT_FLOAT_EQ(SimpleMathExpression::EvaluateForX("3x^2 - 2x + 1", 2), 9);
    EXPECT_FLOAT_EQ(SimpleMathExpression::EvaluateForX("X/2", 5), 2.5f);
    // An unclosed bracket gets past the parser here; it reaches the variable lookup as a name and
    // is refused there.
    EXPECT_EQ(ThrownMessage([] { SimpleMathExpression::EvaluateForX("(1+2", 0); }), "Unexpected variable: (");
    EXPECT_EQ(ThrownMessage([] { SimpleMathExpression::EvaluateForX("2y", 0); }), "Unexpected variable: y");
    // Compiled once, evaluated with different values.
    const SimpleMathExpression e("x*x", Opt::ALGEBRA);
    EXPECT_FLOAT_EQ(e.EvaluateForX(3), 9);
    EXPECT_FLOAT_EQ(e.EvaluateForX(-4), 16);
}

TEST(ExpressionEvaluator, NumbersUseThePointWhateverTheRegion) {
    Platform::RegionalFormat comma;
    comma.decimalSeparator = ",";
    Platform::RegionalFormat::SetCurrent(comma);
    EXPECT_FLOAT_EQ(SimpleMathExpression::Evaluate("1.5*2", Opt::NONE, nullptr), 3);
    // The comma keeps its role as argument separator, as in the table's 1,2 row, so no single
    // result is left.
    EXPECT_THROW(SimpleMathExpression("1,5*2", Opt::NONE).Evaluate(nullptr), SimpleMathException);
}

TEST(ExpressionEvaluator, ValueStackPopsDeepestFirstAndRefusesShortRequests) {
    SimpleMathExpression::ValueStack stack(4);
    const float in[3] = {1, 2, 3};
    stack.PushValues(in);
    float two[2] = {0, 0};
    float one[1] = {0};
    EXPECT_FALSE(stack.PopValues(2, one));  // array too short
    EXPECT_FALSE(stack.PopValues(4, two));  // stack too short
    EXPECT_EQ(stack.Count(), 3u);
    ASSERT_TRUE(stack.PopValues(2, two));
    EXPECT_EQ(two[0], 2);
    EXPECT_EQ(two[1], 3);
    EXPECT_EQ(stack.Count(), 1u);
}

TEST(FunctionOfXTest, RunsAndDescribesTheSegments) {
    FunctionOfX f;
    // A segment holds a coefficient, a whole power, a flag that selects the fractional power, and
    // that fractional power. At x = 2 these add up to 1 + 12 - 4 = 9.
    f._segments = {{1, 0, false, 0}, {3, 2, false, 0}, {-2, 1, false, 0}};
    EXPECT_FLOAT_EQ(f.Run(2), 9);
    EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(f._segments), "3x^2 -2x + 1");
    EXPECT_EQ(f._segments[0]._powerInt, 2);  // the array itself is sorted

    FunctionOfX g;
    // Ordering uses the power in effect: the whole powers here are 0, 0 and 3, yet 0.5x is listed
    // before 4x^0.5.
    g._segments = {{4, 0, true, 0.5f}, {0.5f, 0, true, 1}, {1, 3, false, 0}};
    EXPECT_FLOAT_EQ(g.Run(4), 4 * 2 + 2 + 64);
    EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(g._segments), "x^3 + 0.5x + 4x^0.5");

    std::vector<FunctionOfX::FunctionSegment> none;
    EXPECT_EQ(FunctionOfX::MakeFunctionDescriptionString(none), "0");
    const FunctionOfX::FunctionSegment a{1, 2, false, 0};
    // The comparator puts a missing segment after a real one and treats two missing ones as equal.
    EXPECT_EQ(FunctionOfX::sortSegmentByPower(&a, nullptr), -1);
    EXPECT_EQ(FunctionOfX::sortSegmentByPower(nullptr, &a), 1);
    EXPECT_EQ(FunctionOfX::sortSegmentByPower(nullptr, nullptr), 0);
}

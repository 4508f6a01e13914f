#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class JsonToken { None, ObjectStart, PropertyName, ObjectEnd, ArrayStart, ArrayEnd, Int, Long, Double, String, Boolean, Null };
const char* JsonTokenName(JsonToken token);

// Where and why a text was rejected. Offsets count bytes from 0; lines and columns from 1.
struct JsonError {
    std::string message;
    std::size_t offset = 0;
    std::size_t line = 1;
    std::size_t column = 1;
    // "message (line L, column C)".
    std::string ToString() const;
};

// Pulls the tokens of a JSON text one at a time. An integer that fits 32 bits is an Int, one
// that fits 64 bits (signed) a Long, any other number a Double. Nesting deeper than MaxDepth
// is rejected, and so is a NUL byte anywhere in the given length. A rejected text yields its
// tokens up to the fault, then Read() answers false with HasError() set.
class JsonReader {
public:
    static constexpr int MaxDepth = 512;

    // The first NUL byte or bracket past MaxDepth in `text`, if any: a linear scan for callers
    // whose parser or later steps would end early at a NUL or recurse once per level.
    static bool FindUnsafe(std::string_view text, JsonError& error);

    explicit JsonReader(std::string_view text);

    // Moves to the next token; false at the end of the input or at an error.
    bool Read();
    JsonToken Token() const { return current_.kind; }
    bool EndOfInput() const { return end_; }
    bool HasError() const { return failed_ && next_ >= tokens_.size(); }
    const JsonError& Error() const { return error_; }

    // The current token's value: the text of a String or PropertyName, the number of an Int,
    // Long or Double, the value of a Boolean.
    const std::string& StringValue() const { return current_.text; }
    std::int32_t IntValue() const { return static_cast<std::int32_t>(current_.integer); }
    std::int64_t LongValue() const { return current_.integer; }
    double DoubleValue() const { return current_.real; }
    bool BoolValue() const { return current_.integer != 0; }

    struct Item {
        JsonToken kind = JsonToken::None;
        std::string text;
        std::int64_t integer = 0;
        double real = 0;
    };

private:
    friend struct JsonReaderBuilder;
    std::vector<Item> tokens_;
    std::size_t next_ = 0;
    Item current_;
    bool failed_ = false;
    bool end_ = false;
    JsonError error_;
};

}  // namespace Platform

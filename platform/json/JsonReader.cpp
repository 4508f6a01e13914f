/*
 * Parses a whole JSON text up front with nlohmann's event parser and stores the tokens, which Read
 * then hands out one by one. A builder turns parser events into tokens, sorting numbers by size
 * and stopping at the depth limit. When parsing fails, the constructor settles which cause to
 * report: excess depth, a NUL byte or a plain syntax fault. Tokens gathered before the fault stay
 * readable ahead of the failure.
 */
#include "platform/json/JsonReader.h"

#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace Platform {

const char* JsonTokenName(JsonToken token) {
    switch (token) {
        case JsonToken::None: return "None";
        case JsonToken::ObjectStart: return "ObjectStart";
        case JsonToken::PropertyName: return "PropertyName";
        case JsonToken::ObjectEnd: return "ObjectEnd";
        case JsonToken::ArrayStart: return "ArrayStart";
        case JsonToken::ArrayEnd: return "ArrayEnd";
        case JsonToken::Int: return "Int";
        case JsonToken::Long: return "Long";
        case JsonToken::Double: return "Double";
        case JsonToken::String: return "String";
        case JsonToken::Boolean: return "Boolean";
        case JsonToken::Null: return "Null";
    }
    return "?";
}

std::string JsonError::ToString() const { return fmt::format("{} (line {}, column {})", message, line, column); }

namespace {
void Locate(std::string_view text, std::size_t offset, JsonError& e) {
    if (offset > text.size()) offset = text.size();
    e.offset = offset;
    e.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++e.line;
            lineStart = i + 1;
        }
    }
    e.column = offset - lineStart + 1;
}

constexpr const char* kNulMessage = "a NUL byte inside the text";

std::string TooDeepMessage() { return fmt::format("nesting deeper than {} levels", JsonReader::MaxDepth); }

// Where the nesting first passes the limit, found by bracket counting outside strings, or
// where the first NUL byte is, whichever comes first; the end when neither occurs. A NUL
// byte right after a backslash counts too.
std::size_t ScanUnsafe(std::string_view text, int limit, bool& isNul) {
    int depth = 0;
    bool inString = false;
    isNul = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') {
            isNul = true;
            return i;
        }
        if (inString) {
            if (c == '\\') {
                // The NUL is left for the next round to report. In other cases the escaped
                // character is skipped, so an escaped quote does not end the string.
                if (i + 1 < text.size() && text[i + 1] == '\0') continue;
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 512 this returns at the bracket that would be the 513th open at
            // once.
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// The library's messages carry its own prefix and a position of its own; keep the reason only.
std::string Reason(const std::string& what) {
    std::string s = what;
    if (!s.empty() && s.front() == '[') {
        auto close = s.find("] ");
        if (close != std::string::npos) s.erase(0, close + 2);
    }
    auto colon = s.find(": ");
    if (s.rfind("parse error", 0) == 0 && colon != std::string::npos) s.erase(0, colon + 2);
    return s;
}

using Json = nlohmann::json;
}  // namespace

struct JsonReaderBuilder : nlohmann::json_sax<Json> {
    JsonReader& r;
    std::string_view text;
    int depth = 0;
    bool tooDeep = false;
    JsonReaderBuilder(JsonReader& reader, std::string_view t) : r(reader), text(t) {}

    void Push(JsonToken k) { r.tokens_.push_back({k, {}, 0, 0}); }
    // Returning false makes the parser stop without calling parse_error, so tooDeep is the only
    // trace of this cause and the constructor fills in the error. The bracket past the limit gets
    // no token.
    bool Open(JsonToken k) {
        if (++depth > JsonReader::MaxDepth) {
            tooDeep = true;
            return false;
        }
        Push(k);
        return true;
    }

    bool null() override {
        Push(JsonToken::Null);
        return true;
    }
    bool boolean(bool val) override {
        r.tokens_.push_back({JsonToken::Boolean, {}, val ? 1 : 0, 0});
        return true;
    }
    bool number_integer(number_integer_t val) override {
        bool small = val >= std::numeric_limits<std::int32_t>::min() && val <= std::numeric_limits<std::int32_t>::max();
        // The double is filled as well, so DoubleValue also works on an integer token.
        r.tokens_.push_back({small ? JsonToken::Int : JsonToken::Long, {}, val, static_cast<double>(val)});
        return true;
    }
    // The library reads every non-negative integer as unsigned.
    bool number_unsigned(number_unsigned_t val) override {
        // The limits are tested from small to large: 2147483647 is an Int, 2147483648 a Long and
        // 9223372036854775808 a Double. Values in that last range can lose low digits, as a double
        // holds 53 significant bits.
        if (val <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            r.tokens_.push_back({JsonToken::Int, {}, static_cast<std::int64_t>(val), static_cast<double>(val)});
        } else if (val <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            r.tokens_.push_back({JsonToken::Long, {}, static_cast<std::int64_t>(val), static_cast<double>(val)});
        } else {
            r.tokens_.push_back({JsonToken::Double, {}, 0, static_cast<double>(val)});
        }
        return true;
    }
    bool number_float(number_float_t val, const string_t&) override {
        r.tokens_.push_back({JsonToken::Double, {}, 0, val});
        return true;
    }
    bool string(string_t& val) override {
        r.tokens_.push_back({JsonToken::String, std::move(val), 0, 0});
        return true;
    }
    // JSON text has no binary values, so this event does not occur; the interface demands the
    // override.
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(JsonToken::ObjectStart); }
    bool key(string_t& val) override {
        r.tokens_.push_back({JsonToken::PropertyName, std::move(val), 0, 0});
        return true;
    }
    bool end_object() override {
        --depth;
        Push(JsonToken::ObjectEnd);
        return true;
    }
    bool start_array(std::size_t) override { return Open(JsonToken::ArrayStart); }
    bool end_array() override {
        --depth;
        Push(JsonToken::ArrayEnd);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        r.failed_ = true;
        r.error_.message = Reason(ex.what());
        // The position counts the characters read, the offending one included.
        Locate(text, position > 0 ? position - 1 : 0, r.error_);
        return false;
    }
};

bool JsonReader::FindUnsafe(std::string_view text, JsonError& error) {
    bool isNul = false;
    const std::size_t at = ScanUnsafe(text, MaxDepth, isNul);
    // The scan answers the text's size when it finds nothing, and error is then left untouched.
    if (at >= text.size()) return false;
    error.message = isNul ? kNulMessage : TooDeepMessage();
    Locate(text, at, error);
    return true;
}

JsonReader::JsonReader(std::string_view text) {
    // The parser takes a NUL byte for the end of the input, so what follows would go unread.
    const std::size_t nul = text.find('\0');
    const std::string_view parsed = text.substr(0, nul);
    JsonReaderBuilder builder(*this, text);
    // The last argument makes the parser reject anything but whitespace after the top-level value.
    bool ok = Json::sax_parse(parsed.begin(), parsed.end(), &builder, nlohmann::detail::input_format_t::json, true);
    // Depth is tested first: the parser saw only the text before the NUL, so a bracket past the
    // limit comes before it, and the scan below stops at that bracket.
    if (builder.tooDeep) {
        failed_ = true;
        error_.message = TooDeepMessage();
        bool isNul = false;
        Locate(text, ScanUnsafe(text, MaxDepth, isNul), error_);
    } else if (nul != std::string_view::npos && !(failed_ && error_.offset < nul)) {
        // Valid up to the NUL, or cut short by it.
        failed_ = true;
        // A fault ahead of the NUL keeps its own message. In [1} followed by a NUL, the brace at
        // offset 2 is reported, not the NUL at 3.
        error_.message = kNulMessage;
        Locate(text, nul, error_);
    } else if (!ok && !failed_) {
        failed_ = true;
        error_.message = "unreadable text";
        Locate(text, text.size(), error_);
    }
}

bool JsonReader::Read() {
    if (next_ >= tokens_.size()) {
        // Token() answers None from here on, and end_ tells a text read to its end from a rejected
        // one.
        current_ = Item{};
        end_ = !failed_;
        return false;
    }
    // The item is moved out, so its slot is spent and reading cannot go back.
    current_ = std::move(tokens_[next_++]);
    return true;
}

}  // namespace Platform

/*
 * Builds JSON text piece by piece in one buffer. A stack of open containers records whether each
 * has items and, for objects, whether a name is due next; commas, line breaks and order checks
 * follow from that. A value goes through BeforeValue, is appended, and AfterValue then marks the
 * text complete if nothing is open. With validation on, a call out of order throws.
 */
#include "platform/json/JsonWriter.h"

#include <cmath>
#include <fmt/format.h>
#include <stdexcept>

#include "platform/Log.h"

namespace Platform {

JsonWriter::JsonWriter(bool prettyPrint, bool validate) : pretty_(prettyPrint), validate_(validate) {}

void JsonWriter::Misuse(const std::string& what) const { throw std::logic_error("JsonWriter: " + what); }

void JsonWriter::NewLine(int depth) {
    if (!pretty_) return;
    text_ += '\n';
    text_.append(static_cast<std::size_t>(depth * indent_), ' ');
}

// Runs before an opening bracket as well as before a scalar, so a nested container's comma depends
// on its parent's frame. In an array, 1 is written without a comma and sets hasItems, so 2 arrives
// as ",2".
void JsonWriter::BeforeValue(const char* what) {
    if (stack_.empty()) {
        if (validate_ && topDone_) Misuse(std::string(what) + " after the top-level value was complete");
        // Without validation, successive top-level values get a line each in pretty mode and run
        // together in compact mode.
        if (!text_.empty() && !validate_ && topDone_) text_ += pretty_ ? "\n" : "";
        return;
    }
    Frame& f = stack_.back();
    if (f.ctx == Ctx::Object) {
        if (f.nameDue) {
            if (validate_) Misuse(std::string(what) + " in an object needs a property name first");
            // Unvalidated: write it where it stands.
            if (f.hasItems) text_ += ',';
            NewLine(Depth());
            f.hasItems = true;
        }
        // The value uses up the name just written. WritePropertyName already placed the comma and
        // line break, so only the flag changes.
        f.nameDue = true;
        return;
    }
    if (f.hasItems) text_ += ',';
    NewLine(Depth());
    f.hasItems = true;
}

void JsonWriter::AfterValue() {
    if (stack_.empty()) topDone_ = true;
}

void JsonWriter::Raw(std::string_view s) { text_.append(s); }

void JsonWriter::WriteObjectStart() {
    BeforeValue("object start");
    text_ += '{';
    stack_.push_back({Ctx::Object});
}

void JsonWriter::WriteObjectEnd() {
    if (stack_.empty() || stack_.back().ctx != Ctx::Object) {
        if (validate_) Misuse("object end without an open object");
        if (stack_.empty()) return;
    } else if (validate_ && !stack_.back().nameDue) {
        Misuse("object end right after a property name");
    }
    bool items = stack_.back().hasItems;
    stack_.pop_back();
    // An empty object stays "{}" on one line. The frame is already popped, so the closing brace is
    // indented like the parent's content.
    if (items) NewLine(Depth());
    text_ += '}';
    AfterValue();
}

void JsonWriter::WriteArrayStart() {
    BeforeValue("array start");
    text_ += '[';
    stack_.push_back({Ctx::Array});
}

void JsonWriter::WriteArrayEnd() {
    if (stack_.empty() || stack_.back().ctx != Ctx::Array) {
        if (validate_) Misuse("array end without an open array");
        if (stack_.empty()) return;
    }
    bool items = stack_.back().hasItems;
    stack_.pop_back();
    if (items) NewLine(Depth());
    text_ += ']';
    // Must follow the pop, because AfterValue marks the top-level value complete only when the
    // stack is empty.
    AfterValue();
}

void JsonWriter::WritePropertyName(std::string_view name) {
    if (stack_.empty() || stack_.back().ctx != Ctx::Object || !stack_.back().nameDue) {
        if (validate_) Misuse("property name \"" + std::string(name) + "\" where none is due");
    }
    if (!stack_.empty()) {
        Frame& f = stack_.back();
        if (f.hasItems) text_ += ',';
        NewLine(Depth());
        f.hasItems = true;
        f.nameDue = false;
    }
    text_ += Quote(name);
    text_ += pretty_ ? ": " : ":";
}

void JsonWriter::Write(bool v) {
    BeforeValue("value");
    Raw(v ? "true" : "false");
    AfterValue();
}

void JsonWriter::Write(double v) {
    if (!std::isfinite(v)) {
        Log::Warning(fmt::format("[JsonWriter] {} has no JSON form; written as null", v));
        // WriteNull makes its own BeforeValue call, so this branch must leave before the call
        // below, or the separator would be handled twice.
        WriteNull();
        return;
    }
    BeforeValue("value");
    Raw(NumberText(v));
    AfterValue();
}

void JsonWriter::Write(float v) {
    if (!std::isfinite(v)) {
        Write(static_cast<double>(v));
        return;
    }
    // The float's own shortest text, so 0.1f is written as 0.1 and not 0.10000000149011612.
    BeforeValue("value");
    std::string s = fmt::format("{}", v);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    Raw(s);
    AfterValue();
}

void JsonWriter::Write(std::string_view v) {
    BeforeValue("value");
    Raw(Quote(v));
    AfterValue();
}

void JsonWriter::WriteNull() {
    BeforeValue("value");
    Raw("null");
    AfterValue();
}

void JsonWriter::WriteSigned(std::int64_t v) {
    BeforeValue("value");
    Raw(fmt::format("{}", v));
    AfterValue();
}

// Separate from the signed form so that values above 9223372036854775807 do not turn negative.
void JsonWriter::WriteUnsigned(std::uint64_t v) {
    BeforeValue("value");
    Raw(fmt::format("{}", v));
    AfterValue();
}

std::string JsonWriter::TakeText() {
    std::string out = std::move(text_);
    // A moved-from string has no promised content, so Reset clears it and leaves the writer ready
    // for another text in the same modes.
    Reset();
    return out;
}

void JsonWriter::Reset() {
    text_.clear();
    stack_.clear();
    topDone_ = false;
}

std::string JsonWriter::NumberText(double v) {
    std::string s = fmt::format("{}", v);
    // A whole number such as 3 becomes 3.0, so JsonReader gives back a Double and not an Int. A
    // text like 1e+20 already reads as a Double and stays as it is.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string JsonWriter::Quote(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    bool replaced = false;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 15];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // Copy a well-formed UTF-8 sequence whole; anything else becomes U+FFFD.
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        if (c > 0xF4) len = 0;
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            if (k == 1) {
                if (c == 0xE0 && cc < 0xA0) ok = false;  // overlong
                if (c == 0xED && cc > 0x9F) ok = false;  // surrogates
                if (c == 0xF0 && cc < 0x90) ok = false;  // overlong
                if (c == 0xF4 && cc > 0x8F) ok = false;  // beyond U+10FFFF
            }
        }
        if (ok) {
            out.append(s.substr(i, static_cast<std::size_t>(len)));
            i += static_cast<std::size_t>(len);
        } else {
            out += "\xEF\xBF\xBD";
            replaced = true;
            // Only one byte is passed over, so copying can resume at the next valid character. A
            // text ending in 0xE2 0x82 thus yields two replacement characters.
            ++i;
        }
    }
    out += '"';
    // Logged once per text, however many bytes were replaced.
    if (replaced) Log::Warning("[JsonWriter] A text held bytes that are not UTF-8; they were replaced");
    return out;
}

}  // namespace Platform

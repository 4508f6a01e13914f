#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// A streaming JSON text writer. With validation on (the default) a call out of order (a value
// where a property name is due, an end that closes nothing, a second top-level value) is misuse
// and throws std::logic_error; with it off the calls are written as given.
class JsonWriter {
public:
    explicit JsonWriter(bool prettyPrint = false, bool validate = true);

    void SetPrettyPrint(bool pretty) { pretty_ = pretty; }
    bool PrettyPrint() const { return pretty_; }
    void SetValidate(bool validate) { validate_ = validate; }
    bool Validate() const { return validate_; }
    void SetIndent(int spaces) { indent_ = spaces < 0 ? 0 : spaces; }

    void WriteObjectStart();
    void WriteObjectEnd();
    void WriteArrayStart();
    void WriteArrayEnd();
    void WritePropertyName(std::string_view name);

    void Write(bool v);
    void Write(double v);
    void Write(float v);
    void Write(std::string_view v);
    void Write(const char* v) { Write(std::string_view(v ? v : "")); }
    void Write(const std::string& v) { Write(std::string_view(v)); }
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    void Write(T v) {
        if constexpr (std::is_signed_v<T>) {
            WriteSigned(static_cast<std::int64_t>(v));
        } else {
            WriteUnsigned(static_cast<std::uint64_t>(v));
        }
    }
    void WriteNull();

    const std::string& Text() const { return text_; }
    std::string TakeText();
    void Reset();
    // One whole top-level value written and every container closed.
    bool IsComplete() const { return stack_.empty() && topDone_; }
    int Depth() const { return static_cast<int>(stack_.size()); }

    // Quoted JSON string text with escapes; invalid UTF-8 becomes U+FFFD.
    static std::string Quote(std::string_view s);
    // The shortest number text that reads back as the same double (always with a point or exponent).
    static std::string NumberText(double v);

private:
    enum class Ctx { Object, Array };
    struct Frame {
        Ctx ctx;
        bool hasItems = false;
        bool nameDue = true;  // objects: a property name comes next
    };
    void BeforeValue(const char* what);
    void AfterValue();
    void NewLine(int depth);
    void WriteSigned(std::int64_t v);
    void WriteUnsigned(std::uint64_t v);
    void Raw(std::string_view s);
    [[noreturn]] void Misuse(const std::string& what) const;

    std::string text_;
    std::vector<Frame> stack_;
    bool pretty_;
    bool validate_;
    int indent_ = 4;
    bool topDone_ = false;
};

}  // namespace Platform

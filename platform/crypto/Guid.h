#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// A 128-bit globally unique identifier. New ones are random (version 4) from the system's
// secure source, not from the replayable game generator, so two devices never share one.
class Guid {
public:
    constexpr Guid() = default;
    explicit constexpr Guid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

    static Guid NewGuid();
    static constexpr Guid Empty() { return Guid(); }
    // The 36-character form, with or without braces, either letter case.
    static std::optional<Guid> TryParse(std::string_view text);

    bool IsEmpty() const { return *this == Guid(); }
    const std::array<std::uint8_t, 16>& Bytes() const { return bytes_; }
    // 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by "-".
    std::string ToString() const;

    friend constexpr bool operator==(const Guid&, const Guid&) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace Platform

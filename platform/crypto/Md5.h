#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// MD5 digests, for identifiers and checks against services; not for anything secret.
namespace Md5 {
std::array<std::uint8_t, 16> Digest(std::string_view bytes);
// 32 lower-case hexadecimal digits.
std::string Hex(std::string_view bytes);
}  // namespace Md5

}  // namespace Platform

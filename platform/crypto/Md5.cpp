/*
 * Computes MD5 through an OpenSSL digest context, as raw bytes or as hexadecimal text.
 */
#include "platform/crypto/Md5.h"

#include <memory>
#include <openssl/evp.h>

#include "platform/Log.h"

namespace Platform::Md5 {

std::array<std::uint8_t, 16> Digest(std::string_view bytes) {
    std::array<std::uint8_t, 16> out{};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned int len = 0;
    // The chain stops at the first failing step, so no step uses a context that wasn't created or
    // set up.
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != out.size()) {
        Log::Error("[Md5] The digest could not be computed");
        // A failure gives sixteen zero bytes, so Hex then returns thirty-two zeros, not an empty
        // string.
        return {};
    }
    return out;
}

std::string Hex(std::string_view bytes) {
    static const char* hex = "0123456789abcdef";
    auto d = Digest(bytes);
    std::string out;
    out.reserve(32);
    for (std::uint8_t b : d) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

}  // namespace Platform::Md5

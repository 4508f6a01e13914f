/*
 * Builds WAV files in memory, so that tests need no sound files on disk. BytesOf turns typed
 * samples into raw bytes, and MakeWav puts a 44-byte header in front of them.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace Testing {

// A RIFF WAVE file: `format` 1 (PCM) or 3 (float). `declaredData` other than 0 claims a data
// chunk of that many bytes whatever follows, for truncated files.
inline std::vector<std::uint8_t> MakeWav(int format, int channels, int rate, int bits,
                                         const std::vector<std::uint8_t>& data, std::uint32_t declaredData = 0) {
    std::vector<std::uint8_t> out;
    auto put = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    // Copies the number's bytes as the host stores them, which is the little-endian order of RIFF
    // on little-endian hosts.
    auto u32 = [&put](std::uint32_t v) { put(&v, 4); };
    auto u16 = [&put](std::uint16_t v) { put(&v, 2); };
    const std::uint32_t dataSize = declaredData ? declaredData : static_cast<std::uint32_t>(data.size());
    put("RIFF", 4);
    // 36 is the header after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's head.
    u32(36 + dataSize);
    put("WAVE", 4);
    put("fmt ", 4);
    u32(16);
    u16(static_cast<std::uint16_t>(format));
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second: 44100 Hz, 2 channels and 16 bits give 176400.
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(static_cast<std::uint16_t>(bits));
    put("data", 4);
    u32(dataSize);
    put(data.data(), data.size());
    return out;
}

// Copies memory as it is, so T must be trivially copyable.
template <class T>
std::vector<std::uint8_t> BytesOf(const std::vector<T>& values) {
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

}  // namespace Testing

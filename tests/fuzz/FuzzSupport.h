#pragma once
// Shared by the fuzz targets: one quiet runtime for the whole process, and the input as text.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Fuzz {

// Made on first use, with the log's echo off and its data folders in a temporary folder.
void EnsureRuntime();
// The folder assets are read from while fuzzing.
const char* AssetsDir();

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#pragma once
// Text helpers (safe identifiers, field-name labels, sizes with units) and solid textures.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Texture2D.h"
#include "platform/math/Color.h"

class Utils {
public:
    Utils() = delete;

    static const std::array<const char*, 5> _fileSizeSuffixes;

    // Every character (a whole UTF-8 sequence counting as one) other than A-Z, a-z, 0-9 and "_"
    // becomes one "_". Stored keys are named with it.
    static std::string MakeSafeIDStr(std::string_view unsafeIDStr);
    // "_myFieldName" gives "My Field Name", "UIScale" "UI Scale", "x1Offset" "X1 Offset".
    static std::string FormatLikeInspectorVariable(std::string_view fieldName);
    // The size in the largest unit ("B" to "TB") below 1024, e.g. "1.5 KB". `numberFormat` takes
    // "0" (a digit always shown) and "#" (a digit shown when needed) around an optional "."; the
    // unit is padded on the right to `minSuffixLength` characters.
    static std::string MemSizeToString(std::int64_t bytes, std::string_view numberFormat = "0.0",
                                       int minSuffixLength = 0);
    // The number in such a pattern ("0.##": 3 gives "3", 2.5 "2.5", 1.234 "1.23").
    static std::string FormatDecimal(double value, std::string_view numberFormat);
    // A new texture with every pixel `colour`, already applied.
    static std::unique_ptr<Platform::Texture2D> GetSolidTexture(const Platform::Color& colour, int width = 1,
                                                                int height = 1);
};

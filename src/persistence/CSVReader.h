#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Reads a comma-separated text resource into rows of named fields.
class CSVReader {
public:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Row = std::map<std::string, Value>;

    // A comma outside double quotes, and the line breaks. The reader scans for exactly what these
    // match, in linear time and without the recursion a regular-expression engine would need.
    static constexpr std::string_view SPLIT_RE = ",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))";
    static constexpr std::string_view LINE_SPLIT_RE = "\r\n|\n\r|\n|\r";
    static constexpr std::string_view TRIM_CHARS = "\"";

    // The first line names the columns; a line whose first field is empty is skipped. Fields are
    // stripped of surrounding quotes and of every backslash, then read as a 32-bit integer, a
    // float or the text itself. A missing resource logs an error and gives no rows.
    static std::vector<Row> Read(std::string_view file);

    // The pieces SPLIT_RE and LINE_SPLIT_RE split a text into.
    static std::vector<std::string_view> SplitFields(std::string_view line);
    static std::vector<std::string_view> SplitLines(std::string_view text);
};

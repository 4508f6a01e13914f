/*
 * Loads a text resource, cuts it into lines and fields, and builds one map per data line from
 * column name to typed value. Read drives the helpers: SplitLines, then SplitFields on the header
 * and on each line, then CleanField and ToValue on each value. The split functions return views
 * into the text they were given, so that text must outlive them.
 */
#include "persistence/CSVReader.h"

#include "platform/Log.h"
#include "platform/assets/Resources.h"
#include "platform/text/Regional.h"

namespace {
const std::string kLogTag = "[CSVReader] ";

// Strips all quotes at both ends but keeps quotes inside the field.
std::string CleanField(std::string_view field) {
    while (!field.empty() && CSVReader::TRIM_CHARS.find(field.front()) != std::string_view::npos) field.remove_prefix(1);
    while (!field.empty() && CSVReader::TRIM_CHARS.find(field.back()) != std::string_view::npos) field.remove_suffix(1);
    std::string out;
    out.reserve(field.size());
    for (char c : field)
        if (c != '\\') out += c;
    return out;
}

CSVReader::Value ToValue(std::string text) {
    std::int32_t i = 0;
    // The integer test comes first because a float would accept whole numbers too: 7 is stored as
    // an integer, 7.5 as a float.
    if (Platform::Numbers::TryParse(text, i)) return i;
    float f = 0.0f;
    if (Platform::Numbers::TryParse(text, f)) return f;
    return text;
}
}  // namespace

std::vector<std::string_view> CSVReader::SplitFields(std::string_view line) {
    // A comma splits when an even number of quotes follows it, which is what SPLIT_RE's lookahead
    // asks: the rest of the line is made of quoted pairs and then holds no quote.
    std::vector<std::string_view> fields;
    // Counts all quotes up front and takes one off at each quote passed, which avoids rescanning
    // the rest at every comma. In a,"b,c",d the count is 2 at the first comma, 1 at the one inside
    // the quotes and 0 at the last, so the result is a, "b,c" and d.
    std::size_t quotesAfter = 0;
    for (char c : line) quotesAfter += c == '"' ? 1 : 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesAfter;
        } else if (line[i] == ',' && quotesAfter % 2 == 0) {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so there is at least one field and a trailing comma
    // yields an empty last one.
    fields.push_back(line.substr(start));
    return fields;
}

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // Two different break characters in a row count as one break, two equal ones as two with
        // an empty line between. Quotes are not considered, so a break inside a quoted field still
        // ends the line.
        const bool pair = i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'));
        i += pair ? 2 : 1;
        start = i;
    }
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<CSVReader::Row> CSVReader::Read(std::string_view file) {
    std::vector<Row> rows;
    const Platform::TextResource* resource = Platform::Resources::LoadText(file);
    if (!resource) {
        Platform::Log::Error(kLogTag + "Read: No text resource named '" + std::string(file) + "'");
        return rows;
    }
    const std::vector<std::string_view> lines = SplitLines(resource->Text());
    // A text with a header and nothing after it has no rows.
    if (lines.size() <= 1) return rows;

    const std::vector<std::string_view> header = SplitFields(lines[0]);
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string_view> values = SplitFields(lines[l]);
        // Tests the raw field before quotes are stripped, so a line starting with a quoted empty
        // field is kept. Blank lines, such as the piece after a final break, are skipped here.
        if (values.empty() || values[0].empty()) continue;
        Row row;
        // Stops at the shorter of the two: a short line leaves its last columns out of the map,
        // and surplus values are ignored. Column names are used as written, without CleanField.
        for (std::size_t j = 0; j < header.size() && j < values.size(); ++j) {
            row[std::string(header[j])] = ToValue(CleanField(values[j]));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

/*
 * Checks text made of key and value pairs in both directions, then the layers above it: records,
 * objects with properties and lists of objects. The serializer talks through callbacks, first a
 * count and then one call per pair, and the helpers here turn those into vectors that can be
 * compared whole. A missing value and an empty one are different results throughout, and the null
 * token decides how the two map to text. The last tests cover the CSV reader, from splitting one
 * line to reading a table from a temporary assets folder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "persistence/CSVReader.h"
#include "persistence/SimpleDataSerializer.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "support/LogCapture.h"

namespace {
using Text = SimpleDataSerializer::Text;
using Platform::LogLevel;

// A value of nullopt means the text gave none, which does not compare equal to an empty string.
struct Pair {
    std::string key;
    Text value;
    bool operator==(const Pair&) const = default;
};

// Lets a failed comparison print its pairs, with a missing value told apart from an empty one. It
// has to stay in the namespace of Pair, where the test library finds it by argument-dependent
// lookup.
std::ostream& operator<<(std::ostream& os, const Pair& p) {
    return os << p.key << "=" << (p.value ? "\"" + *p.value + "\"" : std::string("<none>"));
}

// With "null" as its token, a missing value is written as b:null, and that text reads back as
// missing.
SimpleDataSerializer KeyList() { return SimpleDataSerializer(u';', u':', std::string("null")); }
SimpleDataSerializer Query() { return SimpleDataSerializer(u'&', u'=', std::string()); }

std::vector<Pair> Read(const SimpleDataSerializer& s, const std::string& text, int* count = nullptr) {
    std::vector<Pair> out;
    s.DeserializePairs(
        text, [count](int n) { if (count) *count = n; },
        [&out](int i, const std::string& k, const Text& v) {
            // The index must equal the number of pairs already taken, so a gap, a repeat or a
            // wrong order fails here.
            EXPECT_EQ(i, static_cast<int>(out.size()));
            out.push_back({k, v});
        });
    return out;
}

// An empty entry in pairs stands for a pair whose key callback gives nothing. When asked is given,
// it collects the indexes whose values were requested.
std::string Write(SimpleDataSerializer& s, const std::vector<std::optional<Pair>>& pairs, std::vector<int>* asked = nullptr) {
    return s.SerializePairs(
        static_cast<int>(pairs.size()),
        [&pairs](int i) -> Text { return pairs[i] ? Text(pairs[i]->key) : std::nullopt; },
        [&pairs, asked](int i) -> Text {
            if (asked) asked->push_back(i);
            // Dereferencing is valid only because the serializer does not request the value of a
            // pair without a key.
            return pairs[i]->value;
        });
}

// The maker is a plain function pointer, so the lambdas used for it cannot capture. The name
// becomes part of the test's name and must therefore be unique and made of letters, digits or
// underscores.
struct ReadCase {
    const char* name;
    SimpleDataSerializer (*make)();
    std::string text;
    std::vector<Pair> expected;
};

class SerializerReading : public testing::TestWithParam<ReadCase> {};

TEST_P(SerializerReading, GivesEveryPieceAsAPair) {
    const ReadCase& c = GetParam();
    // Starts at a value no size can have, so a count callback that is never called fails the test.
    int count = -1;
    EXPECT_EQ(Read(c.make(), c.text, &count), c.expected);
    EXPECT_EQ(count, static_cast<int>(c.expected.size()));
}

// A piece without the inner separator has no value, while one that ends in it has an empty value
// unless the null token says otherwise. So "a;;b:1" gives three pairs, the middle one with an
// empty key. In the last case the separators are given as UTF-16 units but the text is UTF-8:
// U+00AC is C2 AC and U+2192 is E2 86 92. Its final "1" is a literal of its own because the hex
// escape before it would otherwise swallow the digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, SerializerReading,
    testing::Values(
        ReadCase{"KeyListWithNullToken", KeyList, "a:INT;b:null", {{"a", "INT"}, {"b", std::nullopt}}},
        ReadCase{"EmptyNullTokenIsMissing", Query, "x=&y=2", {{"x", std::nullopt}, {"y", "2"}}},
        ReadCase{"ThirdPieceDropped", [] { return SimpleDataSerializer(); }, "k=v=w", {{"k", "v"}}},
        ReadCase{"NoNullTokenKeepsEmpty", [] { return SimpleDataSerializer(); }, "a=;b=1", {{"a", ""}, {"b", "1"}}},
        // Malformed pieces read as keys without values, and what follows is still read.
        ReadCase{"DoubledSeparator", KeyList, "a;;b:1", {{"a", std::nullopt}, {"", std::nullopt}, {"b", "1"}}},
        ReadCase{"LoneKey", KeyList, "a", {{"a", std::nullopt}}},
        ReadCase{"TrailingSeparator", KeyList, "a:INT;", {{"a", "INT"}, {"", std::nullopt}}},
        ReadCase{"EmptyText", KeyList, "", {{"", std::nullopt}}},
        ReadCase{"NonAsciiSeparators",
                 [] { return SimpleDataSerializer(u'\u00AC', u'\u2192', std::nullopt); },
                 "\xC3\xA9\xE2\x86\x92\xC2\xAC\xC2\xACz\xE2\x86\x92" "1",
                 {{"\xC3\xA9", ""}, {"", std::nullopt}, {"z", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimpleDataSerializer, WritesPairsSkippingMissingKeysAndValuesAsTheNullTokenAllows) {
    SimpleDataSerializer keyList = KeyList();
    EXPECT_EQ(Write(keyList, {Pair{"a", "INT"}, Pair{"b", std::nullopt}}), "a:INT;b:null");

    SimpleDataSerializer plain;
    // A default serializer has no null token, so a missing value drops the whole pair, key
    // included.
    EXPECT_EQ(Write(plain, {Pair{"a", "1"}, Pair{"b", std::nullopt}, Pair{"c", "3"}}), "a=1;c=3");

    // A skipped first pair puts no separator at the front, and its value is never asked for.
    std::vector<int> asked;
    // The separator has to depend on whether something was written already, not on the index;
    // otherwise this would give ";b=2".
    EXPECT_EQ(Write(plain, {std::nullopt, Pair{"b", "2"}}, &asked), "b=2");
    EXPECT_EQ(asked, std::vector<int>{1});

    EXPECT_EQ(Write(plain, {}), "");
    // The builder is reused: nothing of the last text leaks into the next.
    EXPECT_EQ(Write(plain, {Pair{"z", "9"}}), "z=9");
}

TEST(SimpleDataSerializer, RecordsAreSeparatedEvenWhenOneIsEmpty) {
    SimpleDataSerializer s;
    const std::vector<std::vector<Pair>> records = {{}, {{"a", "1"}, {"b", "2"}}};
    const std::string text = s.SerializeRecords(
        2, [&](int r) { return static_cast<int>(records[r].size()); },
        [&](int r, int i) -> Text { return records[r][i].key; }, [&](int r, int i) { return records[r][i].value; });
    // The empty first record still counts as a record, so the text begins with the # between the
    // two.
    EXPECT_EQ(text, "#a=1;b=2");

    std::vector<std::vector<Pair>> back;
    // The count has to arrive before the first pair, because the pair callback indexes back
    // directly.
    s.DeserializeRecords(
        text, [&](int n) { back.resize(static_cast<std::size_t>(n)); }, nullptr,
        [&](int r, int, const std::string& k, const Text& v) { back[static_cast<std::size_t>(r)].push_back({k, v}); });
    // An empty record does not survive the round trip: its empty text reads as one pair with an
    // empty key and no value.
    EXPECT_EQ(back, (std::vector<std::vector<Pair>>{{{"", std::nullopt}}, {{"a", "1"}, {"b", "2"}}}));
}

TEST(SimpleDataSerializer, ReadingWithoutACallbackLogsAndReadsNothing) {
    Testing::LogCapture cap;
    SimpleDataSerializer::DeserializePairs("a=1", nullptr, nullptr, u';', u'=', std::nullopt);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[SimpleDataSerializer] DeserializePairs: No setPair callback"));
}

// Two properties in a fixed order, the first of which can be made to fail on reading.
struct Sample : SimpleDataSerializer::ISerializable {
    std::string name;
    Text note;
    // Zero makes the setter of name throw. Other values, such as the initial -1, leave it working.
    int throwsOn = -1;
    // The callbacks capture this, so the returned list must not be used after the object is gone.
    // A missing value becomes an empty name, but note keeps it as missing.
    std::vector<SimpleDataSerializer::SerializableProperty> GetKeySerializableProperties() override {
        return {{"name", [this]() -> Text { return name; },
                 [this](const Text& v) {
                     if (throwsOn == 0) throw std::runtime_error("bad name");
                     name = v.value_or("");
                 }},
                {"note", [this] { return note; }, [this](const Text& v) { note = v; }}};
    }
};

TEST(SimpleDataSerializer, PropertiesGoByPositionAndSurplusPairsStopReading) {
    Sample a;
    a.name = "x";
    a.note = "y";
    EXPECT_EQ(SimpleDataSerializer::Serialize(a), "name=x;note=y");

    // The keys in the text are not looked at.
    const Sample b = SimpleDataSerializer::Deserialize<Sample>("other=p;whatever=q");
    // The first pair goes to the first property, so the order of the property list is part of the
    // text format.
    EXPECT_EQ(b.name, "p");
    EXPECT_EQ(b.note, "q");

    Testing::LogCapture cap;
    const Sample c = SimpleDataSerializer::Deserialize<Sample>("n=1;m=2;extra=3");
    // The two pairs that fit are applied before the third is refused.
    EXPECT_EQ(c.note, "2");
    EXPECT_TRUE(cap.Has(LogLevel::Error, "more pairs than the 2 properties"));
}

TEST(SimpleDataSerializer, AThrowingPropertyLogsTwoErrorsAndTheNextPairIsStillRead) {
    Sample s;
    s.throwsOn = 0;
    Testing::LogCapture cap;
    SimpleDataSerializer().DeserializeProperties(s.GetKeySerializableProperties(), "name=v1;note=v2");
    // The failure is logged as two entries, the key and value first and the exception's own text
    // second, so both are matched separately.
    EXPECT_TRUE(cap.HasExact(LogLevel::Error,
                             "[SimpleDataSerializer]  An exception was thrown in SerializableProperty._deserialize(): "
                             "key = \"name\", serialized value = \"v1\". The exception was:"));
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[SimpleDataSerializer]  bad name"));
    EXPECT_EQ(s.note, "v2");
}

TEST(SimpleDataSerializer, ListsJoinObjectsAndAnEmptyTextIsAnEmptyList) {
    std::vector<Sample> list(2);
    list[0].name = "a";
    list[1].name = "b";
    list[1].note = "n";
    const std::string text = SimpleDataSerializer::SerializeList(list);
    // The first object's missing note is left out, which leaves name=a. The two bytes after it are
    // U+00AC in UTF-8, which separates objects here.
    EXPECT_EQ(text, "name=a\xC2\xACname=b;note=n");
    const std::vector<Sample> back = SimpleDataSerializer::DeserializeList<Sample>(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].name, "b");
    EXPECT_EQ(back[1].note, "n");
    // Unlike the pair reader, which makes one empty pair of an empty text, the list reader gives
    // no object.
    EXPECT_TRUE(SimpleDataSerializer::DeserializeList<Sample>("").empty());
}

// --- CSVReader ---

TEST(CSVReader, SplitsFieldsAtCommasOutsideQuotesLikeItsExpression) {
    const std::regex re{std::string(CSVReader::SPLIT_RE)};
    for (const std::string line : {"a,\"b,c\",d", "a,b", "\"x,y\"", "a,\"b\"\"c,\",d", ",,", "a,\"open,b", "\"\""}) {
        std::vector<std::string> expected;
        // The index -1 selects the text between matches, which turns a pattern for separators into
        // a list of fields.
        for (std::sregex_token_iterator it(line.begin(), line.end(), re, -1), end; it != end; ++it)
            expected.push_back(*it);
        // The expression gives no piece for a trailing empty field; the reader keeps it, as a
        // split does.
        std::vector<std::string> got;
        // For ",," the reader gives three empty fields and the expression two, so the loop below
        // drops one before the comparison.
        for (std::string_view f : CSVReader::SplitFields(line)) got.emplace_back(f);
        while (got.size() > expected.size() && got.back().empty()) got.pop_back();
        EXPECT_EQ(got, expected) << line;
    }
    EXPECT_EQ(CSVReader::SplitFields("a,\"b,c\",d").size(), 3u);
}

TEST(CSVReader, ReadsRowsByColumnNameWithNumbersAndSkipsRowsWithoutAFirstField) {
    const std::string dir = Platform::Paths::MakeTempDirectory("csv-");
    Platform::Paths::SetAssetsPath(dir);
    Platform::Files::CreateDirectory(Platform::Files::Combine(dir, "Resources"));
    // The text mixes all the line breaks the reader accepts: \r\n, \n, \r and \n\r. Apart from the
    // header it holds a blank line and a line with an empty first field, both skipped, so the rows
    // with ids 1, 2 and 3 remain.
    Platform::Files::WriteAllText(Platform::Files::Combine(dir, "Resources/table.csv"),
                                  "id,name,\"q\"\r\n1,\"Big, red\",2.5\n\n,skipped,1\r2,a\\b\n\r3,x,y,extra");
    const std::vector<CSVReader::Row> rows = CSVReader::Read("table");
    // Removed before the assertions, since a failed ASSERT leaves the test at once and would keep
    // the folder.
    Platform::Files::DeleteDirectory(dir, true);

    ASSERT_EQ(rows.size(), 3u);
    // The type is compared too: 1 is read as an integer and 2.5 as a float.
    EXPECT_EQ(rows[0].at("id"), CSVReader::Value(std::int32_t{1}));
    EXPECT_EQ(rows[0].at("name"), CSVReader::Value(std::string("Big, red")));
    // The header keeps its quotes as part of the column name, whereas quotes around a value are
    // taken off.
    EXPECT_EQ(rows[0].at("\"q\""), CSVReader::Value(2.5f));
    // The file holds a\b, and the backslash is dropped from the value.
    EXPECT_EQ(rows[1].at("name"), CSVReader::Value(std::string("ab")));
    EXPECT_EQ(rows[1].count("\"q\""), 0u);  // a missing trailing field leaves its column out
    EXPECT_EQ(rows[2].size(), 3u);          // fields beyond the header are ignored
}

TEST(CSVReader, AMissingResourceLogsAnErrorAndGivesNoRows) {
    Testing::LogCapture cap;
    EXPECT_TRUE(CSVReader::Read("no-such-table").empty());
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[CSVReader] Read: No text resource named 'no-such-table'"));
}

}  // namespace

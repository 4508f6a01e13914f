/*
 * Takes a reflected record to JSON and back, and checks how Read treats partial, foreign and
 * faulty texts. The registrations give RecordJson the field names and member pointers of Line and
 * Sheet, and Write puts the members out in that order. Read works on an existing record: on
 * success it changes the fields that the text names, on failure it leaves the record as it was and
 * describes the fault in the error string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/RecordJson.h"
#include "platform/reflection/Array.h"

using Platform::RecordJson;

namespace RecordJsonTest {

// The gap between 0 and 2 makes a value differ from its position in the list: Fancy is written as
// 2, not 1.
enum class Kind : std::int32_t { Plain = 0, Fancy = 2 };

struct Line {
    Kind kind = Kind::Plain;
    int amount = 0;
};

struct Sheet {
    std::string name = "none";
    bool open = false;
    float ratio = 0;
    double exact = 0;
    std::int64_t big = 0;
    std::optional<std::string> note;
    std::vector<Line> lines;
    Platform::Array<Kind> kinds;
    // std::vector<bool> packs its elements into bits and hands out no bool references, so it
    // cannot be filled through element pointers as lines can.
    std::vector<bool> flags;
    Line head;
};

PLATFORM_REGISTER_ENUM(Kind, Plain, Fancy);
PLATFORM_REGISTER(Line, void, f.Field("kind", &Self::kind); f.Field("amount", &Self::amount));
PLATFORM_REGISTER(Sheet, void,
    f.Field("name", &Self::name);
    f.Field("open", &Self::open);
    f.Field("ratio", &Self::ratio);
    f.Field("exact", &Self::exact);
    f.Field("big", &Self::big);
    f.Field("note", &Self::note);
    f.Field("lines", &Self::lines);
    f.Field("kinds", &Self::kinds);
    f.Field("flags", &Self::flags);
    f.Field("head", &Self::head));

}  // namespace RecordJsonTest

namespace {

using RecordJsonTest::Kind;
using RecordJsonTest::Line;
using RecordJsonTest::Sheet;

TEST(RecordJson, WritesFieldsInOrderWithEnumerationsAsNumbersAndShortestFloats) {
    Sheet s;
    s.name = "a\"b";
    s.open = true;
    // Written as 0.1, the shortest text that reads back as the same float, without the extra
    // digits that widening to double would show.
    s.ratio = 0.1f;
    s.exact = 1.0 / 3.0;
    s.big = 1LL << 40;
    s.lines = {{Kind::Fancy, 12}, {Kind::Plain, -3}};
    s.kinds = Platform::Array<Kind>{std::vector<Kind>{Kind::Fancy}};
    s.flags = {true, false};
    s.head.amount = 7;
    EXPECT_EQ(RecordJson::Write(s),
              R"({"name":"a\"b","open":true,"ratio":0.1,"exact":0.3333333333333333,"big":1099511627776,)"
              R"("note":null,"lines":[{"kind":2,"amount":12},{"kind":0,"amount":-3}],"kinds":[2],)"
              R"("flags":[true,false],"head":{"kind":0,"amount":7}})");

    Sheet back;
    std::string error;
    ASSERT_TRUE(RecordJson::Read(RecordJson::Write(s), back, error)) << error;
    EXPECT_EQ(back.name, s.name);
    EXPECT_EQ(back.ratio, 0.1f);
    EXPECT_EQ(back.exact, s.exact);
    EXPECT_EQ(back.big, s.big);
    ASSERT_EQ(back.lines.size(), 2u);
    EXPECT_EQ(back.lines[0].kind, Kind::Fancy);
    EXPECT_EQ(back.lines[1].amount, -3);
    EXPECT_EQ(back.kinds, s.kinds);
    EXPECT_EQ(back.flags, s.flags);
    EXPECT_EQ(back.head.amount, 7);
}

TEST(RecordJson, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
    Sheet s;
    s.name = "kept";
    s.lines = {{Kind::Fancy, 1}};
    std::string error;
    // The unknown "later" is skipped with everything nested in it. In head, amount becomes 4, and
    // kind, which the text leaves out, stays Plain.
    ASSERT_TRUE(RecordJson::Read(R"({"open": true, "later": {"x": [1, 2]}, "head": {"amount": 4, "extra": 1}})", s,
                                 error))
        << error;
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.name, "kept");
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.head.amount, 4);
    EXPECT_EQ(s.head.kind, Kind::Plain);
}

TEST(RecordJson, RefusesTextsThatAreNotTheRecordAndLeavesItWhole) {
    using namespace std::string_literals;
    // The error names the faulty spot by field and index, as in lines[0].amount. Values are not
    // converted: 1 is no boolean, 1.5 and 3000000000 are no 32-bit integers, and an enumeration is
    // taken by number, not by name.
    struct Case {
        std::string text;
        const char* reason;  // part of the error
    } cases[] = {
        {"{", "parse error"},
        {"", "parse error"},
        {"[1]", "expected an object, found an array"},
        {R"({"name": 5})", "name: expected a text, found the integer 5"},
        {R"({"open": 1})", "open: expected true or false"},
        {R"({"lines": [{"amount": 1.5}]})", "lines[0].amount: expected a 32-bit integer"},
        {R"({"lines": [{"amount": 3000000000}]})", "lines[0].amount"},
        {R"({"kinds": ["Fancy"]})", "kinds[0]: expected an enumeration number"},
        {R"({"head": []})", "head: expected an object"},
        {R"({"ratio": "x"})", "ratio: expected a number"},
        {"{\"name\": \"a\0b\"}"s, "NUL"},
    };
    for (const Case& c : cases) {
        Sheet s;
        // These values differ from the defaults, "none" and an empty list, so both a partial write
        // and a reset would show in the checks below.
        s.name = "before";
        s.lines = {{Kind::Fancy, 9}};
        std::string error;
        EXPECT_FALSE(RecordJson::Read(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(s.name, "before") << c.text;
        ASSERT_EQ(s.lines.size(), 1u) << c.text;
        EXPECT_EQ(s.lines[0].amount, 9) << c.text;
    }
}

}  // namespace

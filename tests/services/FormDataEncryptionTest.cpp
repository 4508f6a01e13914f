/*
 * Checks that form entries marked for encryption are scrambled and restored exactly, either each
 * in its place or packed into one entry, and either at once or over frames through a request. The
 * parameterised tests run every row through all three ways; the plain tests cover the packed text,
 * lists with nothing to do, damaged values and the pair parser. Most take a snapshot of the list
 * as Field values, change the list, and compare it with the snapshot. The frame-by-frame way
 * depends on whether the shared BasicEncryption instance is busy, so its test waits for that
 * instance's other work before going on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "persistence/BasicEncryption.h"
#include "platform/Runtime.h"
#include "services/FormDataEncryption.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

namespace {
using Platform::LogLevel;
using Testing::RT;

// A comparable copy of an entry. The mark is part of the comparison, so an entry that comes back
// with the right text but unmarked still fails.
struct Field {
    std::string key;
    std::string value;
    bool doEncrypt;
    friend bool operator==(const Field&, const Field&) = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Field.
void PrintTo(const Field& f, std::ostream* os) {
    *os << "(" << f.key << ", " << f.value << ", " << f.doEncrypt << ")";
}

// Copies the strings, so a snapshot keeps its content when the list is scrambled afterwards.
std::vector<Field> Fields(const std::vector<FormDataEntry>& entries) {
    std::vector<Field> out;
    for (const auto& e : entries) out.push_back({e.key, e.value, e.doEncrypt});
    return out;
}

// A marked entry between two plain ones, which nothing may touch.
std::vector<FormDataEntry> Form(const std::string& key, const std::string& value) {
    // The tests rely on the marked entry being at index 1.
    return {FormDataEntry("before", "1"), FormDataEntry(key, value, true), FormDataEntry("after", "x y")};
}

// Steps frames until the scramble reports, at most `frames`.
bool RunUntil(const std::function<bool()>& done, int frames = 2000) {
    // The condition is tested before each step, so one that already holds costs no frame. It is
    // asked once more on return, so it must be safe to call repeatedly.
    for (int i = 0; i < frames && !done(); ++i) RT().Step(0.016);
    return done();
}

struct ScrambleRow {
    // Becomes the suffix of the test name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    std::string key;
    std::string value;
};

void PrintTo(const ScrambleRow& row, std::ostream* os) { *os << row.name; }

class FormScrambling : public testing::TestWithParam<ScrambleRow> {};

TEST_P(FormScrambling, EachEntryRoundTrips) {
    const ScrambleRow& row = GetParam();
    std::vector<FormDataEntry> form = Form(row.key, row.value);
    const std::vector<Field> original = Fields(form);

    FormDataEncryption::EncryptImmediate(form);
    EXPECT_EQ(form[0].key, "before");
    EXPECT_EQ(form[2].value, "x y");
    // An empty key or value is only required to survive the round trip, not to look different when
    // scrambled.
    if (!row.key.empty()) {
        EXPECT_NE(form[1].key, row.key);
    }
    if (!row.value.empty()) {
        EXPECT_NE(form[1].value, row.value);
    }
    FormDataEncryption::DecryptImmediate(form);
    EXPECT_EQ(Fields(form), original);

    // The list is back in its first state here, so the same snapshot serves for the second round.
    // Both calls must get the same key.
    FormDataEncryption::EncryptImmediate(form, "qwertyuiopasdfgh");
    FormDataEncryption::DecryptImmediate(form, "qwertyuiopasdfgh");
    EXPECT_EQ(Fields(form), original) << "with a key of the caller's";
}

TEST_P(FormScrambling, PackedIntoOneEntryRoundTrips) {
    const ScrambleRow& row = GetParam();
    std::vector<FormDataEntry> form = Form(row.key, row.value);

    FormDataEncryption::EncryptImmediate(form, {}, "data");
    // The marked entry is taken out and the packed one is added at the end, so the count stays
    // three while the packed entry sits at index 2.
    ASSERT_EQ(form.size(), 3u);
    EXPECT_EQ(form[2].key, "data");
    EXPECT_TRUE(form[2].doEncrypt);

    Testing::LogCapture logs;
    FormDataEncryption::DecryptImmediate(form, {}, "data");
    // Unpacked entries are appended too, so the marked one returns last and the order differs from
    // that of the form first built.
    EXPECT_EQ(Fields(form), (std::vector<Field>{{"before", "1", false}, {"after", "x y", false}, {row.key, row.value, true}}));
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
}

TEST_P(FormScrambling, StepWiseWithTheScramblerFreeOrBusy) {
    const ScrambleRow& row = GetParam();
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "free");
        bool otherDone = true;
        if (busy) {
            otherDone = false;
            // Occupies the shared instance with another text before the request is scrambled.
            BasicEncryption::Instance()->encrypt(std::string(600, 'o'),
                                                 [&](const std::optional<std::string>&) { otherDone = true; });
            ASSERT_TRUE(BasicEncryption::Instance()->_pIsBusy());
        }
        auto request = std::make_shared<DownloadRequest>();
        request->formData = Form(row.key, row.value);
        const std::vector<Field> original = Fields(request->formData);
        // Declared ahead of the scramble because the callback can run inside its constructor, when
        // there is nothing to wait for.
        int completions = 0;
        Testing::LogCapture logs;
        FormDataEncryption scramble(request, [&](const std::shared_ptr<DownloadRequest>& r) {
            EXPECT_EQ(r, request);
            ++completions;
        });
        // Looking at the key is enough: in the one long row key and value both have 450 characters
        // (300 + 2 + 148 for the value).
        const bool isLong = row.key.size() > BasicEncryption::CHARACTER_THRESHOLD;
        EXPECT_EQ(scramble._pIsComplete(), !isLong || busy) << "only a long text with the scrambler free takes frames";
        ASSERT_TRUE(RunUntil([&] { return scramble._pIsComplete(); }));
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(logs.Has(LogLevel::Error, "busy")) << "a busy scrambler is never handed a text";
        // The other text's callback writes to otherDone by reference, so it has to finish before
        // this round's variables go away.
        ASSERT_TRUE(RunUntil([&] { return otherDone; }));

        std::vector<FormDataEntry> form = request->formData;
        if (!row.value.empty()) {
            EXPECT_NE(form[1].value, row.value);
        }
        // Text scrambled over frames must be readable by the immediate call, so both ways have to
        // produce the same format.
        FormDataEncryption::DecryptImmediate(form);
        EXPECT_EQ(Fields(form), original);
    }
}

// The Separators row puts "&" and "=" inside the texts, the very characters that divide packed
// pairs, so packing must keep the two apart.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormScrambling,
    testing::Values(ScrambleRow{"Plain", "name", "Alice"}, ScrambleRow{"Separators", "a&b=c", "d=e&f"},
                    ScrambleRow{"NonAscii", "schlüssel", "значение ✓ 😀"}, ScrambleRow{"EmptyValue", "k", ""},
                    ScrambleRow{"EmptyKey", "", "v"},
                    ScrambleRow{"Long", std::string(450, 'k'), std::string(300, 'v') + "&=" + std::string(148, 'w')}),
    [](const testing::TestParamInfo<ScrambleRow>& info) { return std::string(info.param.name); });

TEST(FormPacking, PacksPairsWithATrailingAmpersandAndUnpacksExactlyThose) {
    std::vector<FormDataEntry> form{FormDataEntry("a", "1", true), FormDataEntry("b", "2", true)};
    FormDataEncryption::EncryptImmediate(form, {}, "p");
    ASSERT_EQ(form.size(), 1u);
    // Each pair is written as key, "=", value, "&", so the last one ends in "&" as well.
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(form[0].value), std::optional<std::string>("a=1&b=2&"));

    FormDataEncryption::DecryptImmediate(form, {}, "p");
    // The packed text holds no marks; unpacked entries come back marked.
    EXPECT_EQ(Fields(form), (std::vector<Field>{{"a", "1", true}, {"b", "2", true}}));
}

TEST(FormPacking, WithoutAMarkedOrPackedEntryNothingChanges) {
    std::vector<FormDataEntry> form{FormDataEntry("a", "1"), FormDataEntry("b", "2")};
    const std::vector<Field> original = Fields(form);
    FormDataEncryption::EncryptImmediate(form, {}, "p");
    EXPECT_EQ(Fields(form), original);
    FormDataEncryption::DecryptImmediate(form, {}, "p");
    EXPECT_EQ(Fields(form), original);

    auto request = std::make_shared<DownloadRequest>();
    request->formData = std::move(form);
    int completions = 0;
    FormDataEncryption scramble(request, [&](const std::shared_ptr<DownloadRequest>&) { ++completions; });
    EXPECT_EQ(completions, 1) << "nothing marked: complete at once";
    EXPECT_EQ(Fields(request->formData), original);
}

TEST(FormPacking, AValueThatDoesNotUnscrambleLeavesTheListAsItWas) {
    std::vector<FormDataEntry> form{FormDataEntry("a", "1", true), FormDataEntry("plain", "2")};
    FormDataEncryption::EncryptImmediate(form, {}, "p");
    // The plain entry has moved to index 0 and the packed one follows it. Eight characters replace
    // eight, so the length stays the same and only the content is damaged.
    form[1].value.replace(0, 8, "########");
    const std::vector<Field> damaged = Fields(form);
    Testing::LogCapture logs;
    FormDataEncryption::DecryptImmediate(form, {}, "p");
    // The packed entry must still be in the list, so it may be removed only once its text has been
    // unscrambled.
    EXPECT_EQ(Fields(form), damaged);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "[FormDataEncryption] DecryptImmediate: Failed to decrypt entry [p]"));

    std::vector<FormDataEntry> entries{FormDataEntry("a", "1", true), FormDataEntry("b", "2", true)};
    FormDataEncryption::EncryptImmediate(entries);
    // The first entry can still be unscrambled. Writing each result back as soon as it is ready
    // would change that entry and break the comparison below.
    entries[1].value = "########";
    const std::vector<Field> before = Fields(entries);
    FormDataEncryption::DecryptImmediate(entries);
    EXPECT_EQ(Fields(entries), before) << "entry by entry: all or nothing";
}

TEST(FormPacking, TheQueryStringParserReadsPairs) {
    std::vector<std::pair<std::string, SimpleDataSerializer::Text>> pairs;
    FormDataEncryption::_queryStringParser().DeserializePairs(
        "a=1&b=", [](int) {},
        [&](int, const std::string& k, const SimpleDataSerializer::Text& v) { pairs.emplace_back(k, v); });
    // A key with nothing after "=" is reported with no value rather than with an empty string.
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, SimpleDataSerializer::Text>>{{"a", "1"}, {"b", std::nullopt}}));
}

}  // namespace

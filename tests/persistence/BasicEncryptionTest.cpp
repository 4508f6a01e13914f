/*
 * Checks a text scrambler in its two forms: immediate static calls, and a step-wise component that
 * spreads the work over frames and reports through a callback. Text goes from UTF-16 units to
 * groups of four hexadecimal digits and then to letters of a 16-letter key with noise letters
 * mixed in; reading goes the same way back. The immediate reader checks what the step-wise writer
 * made, so both forms must agree on the format. A component handles one job at a time, and a
 * failed read arrives as none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "persistence/BasicEncryption.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::LogLevel;
using Testing::RT;

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct RoundTrip {
    const char* name;
    std::string text;
    std::size_t letters;  // 0: not checked
};

TEST(BasicEncryptionImmediate, RoundTripsEveryText) {
    // The letter counts follow from the format: four digits for each UTF-16 unit plus one noise
    // letter for every full three digits. One character gives 4 + 1 = 5, three give 12 + 4 = 16,
    // and a surrogate pair counts as two units, 8 + 2 = 10. The U+FFFF row keeps 16 letters, so a
    // sum past 16 bits must not grow a fifth digit.
    const RoundTrip cases[] = {
        {"empty", "", 0},
        {"one character", "a", 5},
        {"three characters", "abc", 16},
        {"non-ASCII", "Zug fährt über Brücke, 列车", 0},
        {"replacement character", "\xEF\xBF\xBD", 5},
        {"U+FFFF, whose sum passes 16 bits", "\xEF\xBF\xBFx\xEF\xBF\xBF", 16},
        {"beyond the BMP, two code units", "\xF0\x9F\x9A\x82", 10},
        {"450 characters", Repeat("carriage-", 50), 450 * 4 + 450 * 4 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string scrambled = BasicEncryption::EncryptImmediateFast(c.text);
        // Zero normally means unchecked, but for the empty text it is the real expected length.
        if (c.letters != 0 || c.text.empty()) {
            EXPECT_EQ(scrambled.size(), c.letters);
        }
        // The noise has to come from the key's letters too, so no character outside the key may
        // appear.
        for (char ch : scrambled) EXPECT_NE(BasicEncryption::keyDefault.find(ch), std::string_view::npos) << ch;
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(scrambled), c.text);
        // The component's form reads back the same way.
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(BasicEncryption::Instance()->encryptImmediate(c.text)), c.text);
    }
}

TEST(BasicEncryptionImmediate, NoiseMakesScramblesDifferAndKeysAreHonoured) {
    const std::string a = BasicEncryption::EncryptImmediateFast("signal box");
    const std::string b = BasicEncryption::EncryptImmediateFast("signal box");
    // Equal texts give different scrambles because of the noise, so stored scrambles cannot be
    // compared to learn whether their texts match; they have to be read back first.
    EXPECT_NE(a, b);
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(a), "signal box");
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(b), "signal box");

    const std::string key = "zyxwvutsrqponmlk";
    const std::string withKey = BasicEncryption::EncryptImmediateFast("depot", key);
    for (char ch : withKey) EXPECT_NE(key.find(ch), std::string::npos);
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(withKey, key), "depot");
    // Reading with the wrong key may give none or some other text. Both differ from "depot", so
    // the test does not depend on which one happens.
    EXPECT_NE(BasicEncryption::DecryptImmediateFast(withKey), std::optional<std::string>("depot"));
}

TEST(BasicEncryptionImmediate, MalformedTextsGiveNone) {
    Testing::LogCapture cap;
    // Three letters leave two digits: not a whole group.
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast("hqz"), std::nullopt);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[BasicEncryption] DecryptImmediateFast"));
    cap.Clear();
    // A character outside the alphabet stays and is no hexadecimal digit.
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast("yyyyy"), std::nullopt);
    // Five letters are the length of a one-character scramble, so this input fails on its digits
    // and not on its length.
    EXPECT_EQ(cap.Count(LogLevel::Error), 1u);
    cap.Clear();
    // An invalid key makes the writer return an empty text, which is also the scramble of an empty
    // text; only the logged error tells the two apart. The reader gives none instead.
    EXPECT_EQ(BasicEncryption::EncryptImmediateFast("x", "abc"), "");
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast("abcde", "abc"), std::nullopt);
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
}

TEST(BasicEncryptionImmediate, GroupHelpers) {
    const std::u16string s = u"ab";
    // Position 0 counts from the end: 'b' + 0 + addend.
    const int expect = 'b' + BasicEncryption::ENCRYPTION_ADDEND;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", expect);
    // The group is four upper-case digits with leading zeros, as the format above builds it.
    EXPECT_EQ(BasicEncryption::GetEncryptedHexString(s, 0), buf);
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString(buf, 0), std::u16string(u"b"));
    // The length is right here, but zz are no hexadecimal digits.
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString("00zz", 0), std::nullopt);
    // Since position 0 is the last character, the groups stand in reverse: first the one for b,
    // then the one for a.
    const std::string digits = BasicEncryption::GetEncryptedHexString(s, 0) + BasicEncryption::GetEncryptedHexString(s, 1);
    // The second reader counts its offset from the end of the 8 digits, which undoes the reversal:
    // offset 0 takes the last group and gives a, offset 4 gives b, and offset 8 has no group left.
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString2(digits, 8, 0), std::u16string(u"a"));
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString2(digits, 8, 4), std::u16string(u"b"));
    EXPECT_EQ(BasicEncryption::GetDecryptedHexString2(digits, 8, 8), std::nullopt);
}

TEST(BasicEncryptionImmediate, KeyValidity) {
    // A key is exactly 16 different lower-case letters, one for each hexadecimal digit; with a
    // repeated letter two digits would share a sign and could not be told apart. The bad rows are
    // one too short, one too long, a capital, a digit and a repeat.
    struct Case {
        const char* key;
        bool valid;
    } cases[] = {
        {"abcdefghijklmnop", true}, {"hqzmvdkswcjtpxfa", true}, {"abcdefghijklmno", false},
        {"abcdefghijklmnopq", false}, {"Abcdefghijklmnop", false}, {"1bcdefghijklmnop", false},
        {"abcdefghijklmnoa", false},
    };
    for (const auto& c : cases) EXPECT_EQ(BasicEncryption::IsEncryptionKeyValid(c.key), c.valid) << c.key;
    EXPECT_TRUE(BasicEncryption::IsEncryptionKeyValid(BasicEncryption::keyDefault));
}

TEST(BasicEncryptionStepwise, PausesEveryThresholdAndReportsToItsStarter) {
    // A component of its own: the result must come back to it, not to the shared one.
    auto* enc = Platform::SceneObject::Create("Own")->AddComponent<BasicEncryption>();
    const std::string text = Repeat("x", 450);
    std::optional<std::string> result;
    int calls = 0;
    enc->encrypt(text, [&](const std::optional<std::string>& r) {
        result = r;
        ++calls;
    });
    EXPECT_TRUE(enc->_pIsBusy());
    // Pauses: 3 (450 characters), 9 (1800 digits), 12 and 12 (2400 letters).
    int frames = 0;
    // The limit of 100 frames lets a job that never reports fail the checks below instead of
    // hanging the run.
    while (calls == 0 && frames < 100) {
        RT().Step(0.016);
        ++frames;
    }
    // 3 + 9 + 12 + 12 = 36, with one frame for each pause. Changing a threshold or adding a pass
    // to the writer changes this number.
    EXPECT_EQ(frames, 36);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(enc->_pIsBusy());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size(), 2400u);
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(*result), text);

    // The step-wise reader gives the same text back.
    std::optional<std::string> plain;
    enc->decrypt(*result, [&](const std::optional<std::string>& r) { plain = r; });
    for (int i = 0; i < 100 && !plain; ++i) RT().Step(0.016);
    EXPECT_EQ(plain, text);
}

TEST(BasicEncryptionStepwise, BusyRefusalGivesNone) {
    BasicEncryption* enc = BasicEncryption::Instance();
    std::optional<std::string> first;
    enc->encrypt("a long enough text", [&](const std::optional<std::string>& r) { first = r; });
    ASSERT_TRUE(enc->_pIsBusy());

    Testing::LogCapture cap;
    std::optional<std::string> refused = std::string("unset");
    int refusals = 0;
    // A refusal calls back before decrypt returns, so no frame is stepped before the checks. The
    // preset "unset" shows that none was really delivered.
    enc->decrypt("input", [&](const std::optional<std::string>& r) {
        refused = r;
        ++refusals;
    });
    EXPECT_EQ(refused, std::nullopt);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[BasicEncryption] Can not decrypt because busy!"));
    refused = std::string("unset");
    enc->encrypt("again", [&](const std::optional<std::string>& r) {
        refused = r;
        ++refusals;
    });
    EXPECT_EQ(refused, std::nullopt);
    EXPECT_EQ(refusals, 2);
    EXPECT_TRUE(cap.HasExact(LogLevel::Error, "[BasicEncryption] Can not encrypt because busy!"));

    // The refused calls must not disturb the running job. Finishing it also frees the shared
    // component, which the decrypt further down needs.
    for (int i = 0; i < 20 && !first; ++i) RT().Step(0.016);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(*first), "a long enough text");

    // A malformed text read step-wise comes back as none.
    std::optional<std::string> bad = std::string("unset");
    // None is the expected result here, so the loop waits for this flag rather than for a value.
    bool done = false;
    enc->decrypt("hqz", [&](const std::optional<std::string>& r) {
        bad = r;
        done = true;
    });
    for (int i = 0; i < 20 && !done; ++i) RT().Step(0.016);
    EXPECT_TRUE(done);
    EXPECT_EQ(bad, std::nullopt);
}

TEST(BasicEncryptionStepwise, AnInactiveComponentGivesNoneAndStaysFree) {
    Platform::SceneObject* o = Platform::SceneObject::Create("Asleep");
    auto* enc = o->AddComponent<BasicEncryption>();
    o->SetActive(false);
    Testing::LogCapture cap;
    std::optional<std::string> got = std::string("unset");
    int calls = 0;
    enc->encrypt("text", [&](const std::optional<std::string>& r) {
        got = r;
        ++calls;
    });
    // The answer comes inside the call, with no frame stepped. Were the component left busy, it
    // would refuse its next job as well.
    EXPECT_EQ(got, std::nullopt);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(enc->_pIsBusy());
}

TEST(BasicEncryptionShared, InstanceIsKeptAndMadeOnce) {
    BasicEncryption* a = BasicEncryption::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSceneObject()->Name(), "BasicEncryption");
    EXPECT_TRUE(a->GetSceneObject()->IsKeptAcrossScenes());
    EXPECT_EQ(BasicEncryption::Instance(), a);
}

}  // namespace

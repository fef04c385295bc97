#include "terminal_codec/key_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_device.h"

namespace triviast {
namespace {

// Bytes that arrive together, then the time that passes before the next ones.
struct Chunk {
    std::string_view bytes;
    int thenMilliseconds = 0;
};

struct DecodeCase {
    const char* name;
    std::vector<Chunk> input;
    std::vector<Key> keys;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

const Key special = plainKey(KeyKind::Special);
const Key escape = plainKey(KeyKind::Escape);
const Key enter = plainKey(KeyKind::Enter);
const Key invalid = plainKey(KeyKind::Invalid);
const Key unprintable = plainKey(KeyKind::Unprintable);
const Key control = plainKey(KeyKind::Control);
const Key backspace = plainKey(KeyKind::Backspace);
Key ch(char32_t c) {
    return characterKey(c);
}

constexpr int timeout = escapeTimeoutMilliseconds;
constexpr int quick = 10;  // well inside the timeout, as bytes of one sequence split by a slow link

std::vector<Key> decode(const std::vector<Chunk>& input, KeyDecoder& decoder) {
    std::vector<Key> keys;
    for (const Chunk& chunk : input) {
        decoder.feed(chunk.bytes);
        decoder.elapse(chunk.thenMilliseconds);
        while (decoder.hasKey()) keys.push_back(decoder.takeKey());
    }
    return keys;
}

std::string describe(const std::vector<Key>& keys) {
    static constexpr const char* names[] = {"Character", "Enter",   "Backspace",   "Tab",    "Escape",
                                            "Control",   "Special", "Unprintable", "Invalid"};
    std::string text;
    for (const Key& key : keys) {
        text += names[static_cast<int>(key.kind)];
        if (key.hasCharacter()) text += "(" + std::to_string(static_cast<std::uint32_t>(key.character)) + ")";
        text += ' ';
    }
    return text;
}

class KeyDecoderTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, GivesTheKeys) {
    const DecodeCase& c = GetParam();
    KeyDecoder decoder;
    EXPECT_EQ(describe(decode(c.input, decoder)), describe(c.keys));
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), -1) << "bytes still wait for more";
}

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, KeyDecoderTable,
    ::testing::Values(
        DecodeCase{"PrintableAscii", {{"aZ~ 1"}}, {ch('a'), ch('Z'), ch('~'), ch(' '), ch('1')}},
        DecodeCase{"ArrowIsOneKeyNeverItsLetter", {{"\x1B[A"}}, {special}},
        DecodeCase{"ArrowSplitAcrossReads", {{"\x1B", quick}, {"[", quick}, {"A", quick}}, {special}},
        DecodeCase{"SequenceThenText", {{"\x1B[Bab"}}, {special, ch('a'), ch('b')}},
        DecodeCase{"LoneEscapeAfterTheTimeout", {{"\x1B", timeout}}, {escape}},
        DecodeCase{"EscapeTimedOutThenALetter", {{"\x1B", timeout}, {"x"}}, {escape, ch('x')}},
        DecodeCase{"EscapeTwice", {{"\x1B\x1B", timeout}}, {escape, escape}},
        DecodeCase{"EscapeBeforeAnArrow", {{"\x1B\x1B[A"}}, {escape, special}},
        DecodeCase{"CsiWithParameters",
                   {{"\x1B[1;5C\x1B[15~\x1B[3~\x1B[200;2u"
                     "z"}},
                   {special, special, special, special, ch('z')}},
        DecodeCase{"HomeAndEndEveryWay",
                   {{"\x1B[H\x1B[F\x1B[1~\x1B[4~\x1BOH\x1BOF"}},
                   {special, special, special, special, special, special}},
        DecodeCase{"Ss3FunctionKeysAndKeypad",
                   {{"\x1BOP\x1BOA\x1BO5R\x1BOM"}},
                   {special, special, special, special}},
        DecodeCase{"LinuxConsoleFunctionKey",
                   {{"\x1B[[A"
                     "q"}},
                   {special, ch('q')}},
        DecodeCase{"AltWithALetter", {{"\x1Bx"}}, {special}},
        DecodeCase{"AltWithACapitalOBracketOrDigit",
                   {{"\x1BO", timeout},
                    {"\x1B[", timeout},
                    {"\x1B"
                     "5"}},
                   {special, special, special}},
        DecodeCase{
            "AltWithBackspaceEnterOrControl", {{"\x1B\x7F\x1B\r\x1B\x01"}}, {special, special, special}},
        DecodeCase{"AltWithAnAccentedLetter", {{"\x1B\xC3\xA9"}}, {special}},
        DecodeCase{"AltWithAStrayByte",
                   {{"\x1B\xFF"
                     "a"}},
                   {special, ch('a')}},
        DecodeCase{"AltJustBeforeTheTimeout", {{"\x1B", timeout - 1}, {"x"}}, {special}},
        DecodeCase{"BracketedPasteMarkers", {{"\x1B[200~hi\x1B[201~"}}, {special, ch('h'), ch('i'), special}},
        DecodeCase{"FocusAndMouseReports", {{"\x1B[I\x1B[O\x1B[<0;12;5M"}}, {special, special, special}},
        DecodeCase{"UnfinishedSequenceTimesOutAsOneKey", {{"\x1B[1;", timeout}}, {special}},
        DecodeCase{"EscapeInsideASequenceStartsAnew", {{"\x1B[1\x1B[B"}}, {special, special}},
        DecodeCase{"ControlByteEndsASequenceAndCounts", {{"\x1B[12\r"}}, {special, enter}},
        DecodeCase{"ByteAfterSs3ThatCannotEndIt", {{"\x1BO\t"}}, {special, plainKey(KeyKind::Tab)}},
        DecodeCase{"CrLfIsOneEnter",
                   {{"Ann\r\nBo\r\n"}},
                   {ch('A'), ch('n'), ch('n'), enter, ch('B'), ch('o'), enter}},
        DecodeCase{"CrLfSplitAcrossReads", {{"\r", quick}, {"\n"}}, {enter}},
        DecodeCase{"OnlyOneLfFollowingCrIsTaken", {{"\r\n\n\r\r"}}, {enter, enter, enter, enter}},
        DecodeCase{"LfLongAfterCrIsAnotherEnter", {{"\r", timeout}, {"\n"}}, {enter, enter}},
        DecodeCase{"LfCrIsTwoEnters", {{"\n\r"}}, {enter, enter}},
        DecodeCase{"ControlBytes",
                   {{std::string_view("\x01\x00\x1F\x03", 4)}},
                   {control, control, control, control}},
        DecodeCase{"TabAndBothBackspaces", {{"\t\x7F\x08"}}, {plainKey(KeyKind::Tab), backspace, backspace}},
        DecodeCase{
            "TwoByteLetters", {{"\xC3\xA9\xCE\xA9\xD0\x96"}}, {ch(U'\u00E9'), ch(U'\u03A9'), ch(U'\u0416')}},
        DecodeCase{"TwoByteLetterSplitAcrossReads", {{"\xC3", quick}, {"\xA9"}}, {ch(U'\u00E9')}},
        DecodeCase{"ThreeByteCharactersNarrowAndWide",
                   {{"\xE2\x82\xAC\xE4\xB8\xAD"}},
                   {ch(U'\u20AC'), ch(U'\u4E2D')}},
        DecodeCase{"FourByteCharacter",
                   {{"\xF0\x9F\x98\x80"
                     "a"}},
                   {ch(U'\U0001F600'), ch('a')}},
        DecodeCase{"FourByteCharacterSplitAcrossReads",
                   {{"\xF0\x9F", quick}, {"\x98", quick}, {"\x80"}},
                   {ch(U'\U0001F600')}},
        DecodeCase{
            "C1ControlAndSoftHyphenAreUnprintable", {{"\xC2\x85\xC2\xAD"}}, {unprintable, unprintable}},
        DecodeCase{"CombiningMarkIsACharacter", {{"e\xCC\x81"}}, {ch('e'), ch(U'\u0301')}},
        DecodeCase{"FormatCharactersAreUnprintable",
                   {{"\xE2\x80\x8B\xE2\x80\x8D\xEF\xBB\xBF"}},
                   {unprintable, unprintable, unprintable}},
        DecodeCase{"CharacterCutShortByTheTimeout", {{"\xE2\x82", timeout}}, {invalid}},
        DecodeCase{"CharacterCutShortByALetter",
                   {{"\xE2\x82"
                     "A"}},
                   {invalid, ch('A')}},
        DecodeCase{"CharacterCutShortByASequence", {{"\xC3\x1B[A"}}, {invalid, special}},
        DecodeCase{"StrayContinuationBytes", {{"\x80\xBF"}}, {invalid, invalid}},
        DecodeCase{"OverlongTwoByte", {{"\xC0\x80\xC1\xBF"}}, {invalid, invalid, invalid, invalid}},
        DecodeCase{"OverlongThreeByte", {{"\xE0\x80\xAF"}}, {invalid, invalid, invalid}},
        // A byte of the C1 range that cannot go on the character is a control of its own:
        // here 8F is SS3 (BF cannot end it), and 90 below opens a string.
        DecodeCase{"OverlongFourByte", {{"\xF0\x8F\xBF\xBF"}}, {invalid, special, invalid, invalid}},
        DecodeCase{"Surrogate", {{"\xED\xA0\x80"}}, {invalid, invalid, invalid}},
        DecodeCase{"PastTheLastCodePoint", {{"\xF4\x90\x80\x80", timeout}}, {invalid, special}},
        DecodeCase{"BytesNeverInUtf8", {{"\xF5\xFE\xFF"}}, {invalid, invalid, invalid}},
        DecodeCase{"OtherC1BytesAreOneInvalidKeyEach", {{"\x85\x9C\x80"}}, {invalid, invalid, invalid}}),
    [](const ::testing::TestParamInfo<DecodeCase>& test) { return std::string(test.param.name); });

// What terminals send besides keys: replies to queries (strings), mouse reports
// left on by an earlier program, and the 8-bit forms of the controls. Each is one
// key without a character, and nothing of it comes out as a character.
INSTANTIATE_TEST_SUITE_P(
    RepliesAndReports, KeyDecoderTable,
    ::testing::Values(
        DecodeCase{"OscTitleEndedByBel",
                   {{"\x1B]0;title\x07"
                     "x"}},
                   {special, ch('x')}},
        DecodeCase{"OscColourReplyEndedBySt",
                   {{"\x1B]11;rgb:0000/0000/0000\x1B\\"
                     "y"}},
                   {special, ch('y')}},
        DecodeCase{"DcsReplies", {{"\x1BP1$r0m\x1B\\\x1BPb\x1B\\"}}, {special, special}},
        DecodeCase{
            "ApcPmAndSos", {{"\x1B_Gi=1;OK\x1B\\\x1B^pm\x1B\\\x1BXsos\x07"}}, {special, special, special}},
        DecodeCase{"EightBitOpenersAndTerminator",
                   {{"\x9D"
                     "0;t\x9C\x90"
                     "1$r\x9C\x9F"
                     "a\x9C\x98"
                     "b\x9C\x9E"
                     "c\x9C"}},
                   {special, special, special, special, special}},
        DecodeCase{"SevenBitOpenerEightBitTerminator", {{"\x1B]0;t\x9C"}}, {special}},
        // U+011C is C4 9C: its second byte is no terminator.
        DecodeCase{"Utf8InThePayloadKeepsItsBytes",
                   {{"\x1B]2;\xC4\x9C"
                     "x\xE2\x82\x9C\x07"
                     "z"}},
                   {special, ch('z')}},
        DecodeCase{"ControlBytesInThePayload",
                   {{"\x1B]0;a\rb\tc\x01\x7F\x07"
                     "d"}},
                   {special, ch('d')}},
        DecodeCase{"StringSplitAcrossReads",
                   {{"\x1B]0;ti", quick}, {"tle\x1B", quick}, {"\\q"}},
                   {special, ch('q')}},
        DecodeCase{"StringCutOffByTheTimeout", {{"\x1B]0;tit", timeout}, {"a"}}, {special, ch('a')}},
        DecodeCase{
            "StringEndingInEscCutOffByTheTimeout", {{"\x1BPx\x1B", timeout}, {"a"}}, {special, ch('a')}},
        DecodeCase{"StringCutOffByANewSequence",
                   {{"\x1B]0;ti\x1B[A\x1BPq\x1B\x1B"}, {"[B"}},
                   {special, special, special, special}},
        DecodeCase{"AltWithAStringOpenerAlone", {{"\x1B]", timeout}, {"\x1BP", timeout}}, {special, special}},
        DecodeCase{"X10MouseReport",
                   {{"\x1B[M !!"
                     "a"}},
                   {special, ch('a')}},
        DecodeCase{"X10MouseReportOfAFarCell",
                   {{"\x1B[M#\xFF\xF0"
                     "a"}},
                   {special, ch('a')}},
        DecodeCase{"Utf8MouseReport",
                   {{"\x1B[M \xC3\x80\xC2\xA0"
                     "a"}},
                   {special, ch('a')}},
        DecodeCase{"Utf8MouseReportEndingInALead", {{"\x1B[M  \xC4", timeout}}, {special}},
        DecodeCase{
            "MouseReportSplitAcrossReads", {{"\x1B[M", quick}, {" !", quick}, {"!b"}}, {special, ch('b')}},
        DecodeCase{"MouseReportCutShortByTheTimeout", {{"\x1B[M ", timeout}, {"a"}}, {special, ch('a')}},
        DecodeCase{"MouseReportCutShortByASequence", {{"\x1B[M \x1B[A"}}, {special, special}},
        DecodeCase{"SgrAndUrxvtMouseReportsAreSequences",
                   {{"\x1B[<0;12;5M\x1B[<0;12;5m\x1B[32;12;5M"
                     "a"}},
                   {special, special, special, ch('a')}},
        DecodeCase{"EightBitCsi",
                   {{"\x9B"
                     "A\x9B"
                     "1;5C\x9B"
                     "200~"
                     "x"}},
                   {special, special, special, ch('x')}},
        DecodeCase{"EightBitSs3", {{"\x8FP\x8F", timeout}}, {special, special}},
        DecodeCase{"EightBitCsiStartsAnewInsideASequence",
                   {{"\x1B[1\x9B"
                     "B"}},
                   {special, special}},
        DecodeCase{"EightBitCsiAfterACharacterCutShort",
                   {{"\xE0\x9B"
                     "A"}},
                   {invalid, special}},
        DecodeCase{
            "ContinuationByteInACharacterIsNoControl", {{"\xC4\x9B\xC2\x9B"}}, {ch(U'\u011B'), unprintable}}),
    [](const ::testing::TestParamInfo<DecodeCase>& test) { return std::string(test.param.name); });

// A string never ended cannot hold the keys after it for long, even without a
// pause: past maxStringBytes it is over.
TEST(KeyDecoder, AStringLongerThanTheBoundIsCutOff) {
    const std::string endless = "\x1B]" + std::string(maxStringBytes, 'A');
    KeyDecoder decoder;
    decoder.feed(endless);
    EXPECT_FALSE(decoder.hasKey()) << "a string within the bound is still being read";
    decoder.feed("xy");
    ASSERT_EQ(decoder.keysReady(), 2U);
    EXPECT_EQ(decoder.takeKey(), special);
    EXPECT_EQ(decoder.takeKey(), ch('y'));
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), -1);
}

TEST(KeyDecoder, TellsHowLongAnUnfinishedSequenceWaits) {
    KeyDecoder decoder;
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), -1);
    decoder.feed("\x1B");
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), timeout);
    decoder.elapse(25);
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), timeout - 25);
    EXPECT_FALSE(decoder.hasKey());
    decoder.feed("[");  // a new byte starts the wait again
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), timeout);
    decoder.feed("A");
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), -1);
    ASSERT_EQ(decoder.keysReady(), 1U);
    EXPECT_EQ(decoder.takeKey(), special);
}

// Byte strings that are whole keys by themselves, whatever comes before or after.
struct Token {
    std::string_view bytes;
    Key key;
};

const Token tokens[] = {
    {"a", ch('a')},
    {"Z", ch('Z')},
    {" ", ch(' ')},
    {"[", ch('[')},
    {"O", ch('O')},
    {"~", ch('~')},
    {"5", ch('5')},
    {"\r", enter},
    {"\t", plainKey(KeyKind::Tab)},
    {"\x7F", backspace},
    {"\x01", control},
    {"\xC3\xA9", ch(U'\u00E9')},
    {"\xE2\x82\xAC", ch(U'\u20AC')},
    {"\xF0\x9F\x98\x80", ch(U'\U0001F600')},
    {"\xE2\x80\x8B", unprintable},
    {"\xFF", invalid},
    {"\x80", invalid},
    {"\xC0", invalid},  // would start an overlong form
    {"\x1B[A", special},
    {"\x1B[1;5D", special},
    {"\x1B[200~", special},
    {"\x1B[201~", special},
    {"\x1BOP", special},
    {"\x1B[[B", special},
    {"\x1Bq", special},
    {"\x1B\xC3\xA9", special},
    {"\x1B]0;t\xC3\xA9\x07", special},
    {"\x1BP1$r0m\x1B\\", special},
    {"\x9D"
     "11;rgb:0/0/0\x9C",
     special},
    {"\x1B[M !!", special},
    {"\x1B[M \xC3\x80!", special},
    {"\x9B"
     "A",
     special},
};

// Random streams of whole keys, cut into random reads: every key comes out once,
// in order, whatever the cuts, and nothing is left waiting.
TEST(KeyDecoder, RandomStreamsOfKeysDecodeWhateverTheReads) {
    std::mt19937 random(20240601);
    for (int run = 0; run < 3000; ++run) {
        std::string bytes;
        std::vector<Key> expected;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            const Token& token = tokens[random() % std::size(tokens)];
            bytes += token.bytes;
            expected.push_back(token.key);
        }
        std::vector<Chunk> reads;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t length = 1 + random() % 6;
            reads.push_back(
                {std::string_view(bytes).substr(at, length), static_cast<int>(random() % timeout)});
            at += length;
        }
        reads.push_back({"", timeout});
        KeyDecoder decoder;
        ASSERT_EQ(describe(decode(reads, decoder)), describe(expected)) << "run " << run;
        ASSERT_EQ(decoder.millisecondsUntilTimeout(), -1);
    }
}

// Any bytes at all, in any reads: keys come out, never more keys than bytes, only
// printable characters carry one, and after the timeout the decoder is back at
// rest (a plain letter then is that letter).
TEST(KeyDecoder, AnyByteStreamGivesKeysAndNeverStalls) {
    std::mt19937 random(7);
    // Bytes that steer the decoder, often; every other byte too.
    constexpr std::string_view steering =
        "\x1B\x1B\x1B[[O;0123456789~A\r\n\xC3\xE0\xED\xF0\xF4\x80\x9F\xA0\xBF";
    for (int run = 0; run < 20000; ++run) {
        std::string bytes;
        const int count = static_cast<int>(random() % 48);
        for (int i = 0; i < count; ++i) {
            bytes +=
                random() % 2 == 0 ? steering[random() % steering.size()] : static_cast<char>(random() % 256);
        }
        KeyDecoder decoder;
        std::vector<Key> keys;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t length = 1 + random() % 8;
            decoder.feed(std::string_view(bytes).substr(at, length));
            decoder.elapse(static_cast<int>(random() % (timeout + 20)));
            at += length;
            while (decoder.hasKey()) keys.push_back(decoder.takeKey());
        }
        decoder.elapse(timeout);
        ASSERT_EQ(decoder.millisecondsUntilTimeout(), -1) << "run " << run;
        while (decoder.hasKey()) keys.push_back(decoder.takeKey());
        ASSERT_LE(keys.size(), bytes.size()) << "run " << run;
        ASSERT_EQ(keys.empty(), bytes.empty()) << "run " << run;
        for (const Key& key : keys) {
            if (key.hasCharacter()) {
                ASSERT_GE(characterWidth(key.character), 0) << "run " << run;
            } else if (key.kind == KeyKind::Control) {
                ASSERT_LT(key.character, 0x20U) << "run " << run;
            } else {
                ASSERT_EQ(key.character, 0U) << "run " << run;
            }
        }
        decoder.feed("x");
        ASSERT_EQ(decoder.keysReady(), 1U) << "run " << run;
        ASSERT_EQ(decoder.takeKey(), ch('x')) << "run " << run;
    }
}

// Locales whose character set is not UTF-8, built with localedef into a folder of
// the test's own (LOCPATH), so that nothing of the system changes; each one when a
// test first needs it.
class PrivateLocales : public ::testing::Test {
protected:
    static void TearDownTestSuite() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
        if (!folder().empty()) std::filesystem::remove_all(folder());
        folder().clear();
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // Builds the locale named as in "ja_JP.EUC-JP" (its source, then its charmap)
    // and makes it the current one; false when it cannot be made.
    static bool useLocale(const std::string& name) {
        if (folder().empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "triviast-locales-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) return false;
            folder() = pattern;
            ::setenv("LOCPATH", folder().c_str(), 1);
        }
        const std::size_t dot = name.find('.');
        if (!std::filesystem::exists(folder() + "/" + name + "/LC_CTYPE")) {
            const std::string command = "localedef -i " + name.substr(0, dot) + " -f " +
                                        name.substr(dot + 1) + " " + folder() + "/" + name +
                                        " >/dev/null 2>&1";
            // localedef warns of gaps in a charmap (status 1) and still writes the locale.
            [[maybe_unused]] const int status = std::system(command.c_str());
        }
        return std::setlocale(LC_ALL, name.c_str()) != nullptr;
    }
    static std::string& folder() {
        static std::string path;
        return path;
    }
};

struct LocaleCase {
    const char* name;
    const char* locale;
    std::vector<Chunk> input;
    std::vector<Key> keys;
};

class LocaleDecoding : public PrivateLocales, public ::testing::WithParamInterface<LocaleCase> {};

void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case in one write and again byte by byte within the timeout: the keys
// are the same.
TEST_P(LocaleDecoding, ACutCharacterIsOneBrokenPieceAndTheByteAfterItStartsTheNextKey) {
    const LocaleCase& c = GetParam();
    ASSERT_TRUE(useLocale(c.locale)) << "localedef made no " << c.locale;
    KeyDecoder together;
    together.setCharacterSet(CharacterSet::Locale);
    EXPECT_EQ(describe(decode(c.input, together)), describe(c.keys)) << "in one write";
    std::vector<Chunk> split;
    std::string all;
    for (const Chunk& chunk : c.input) all += chunk.bytes;
    for (std::size_t i = 0; i < all.size(); ++i) split.push_back({std::string_view(all).substr(i, 1), quick});
    split.push_back({"", timeout});
    KeyDecoder apart;
    apart.setCharacterSet(CharacterSet::Locale);
    EXPECT_EQ(describe(decode(split, apart)), describe(c.keys)) << "a byte at a time";
    EXPECT_EQ(apart.millisecondsUntilTimeout(), -1);
}

const Key left = plainKey(KeyKind::Special);

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, LocaleDecoding,
    ::testing::Values(
        LocaleCase{"EucJpWhole", "ja_JP.EUC-JP", {{"A\xA4\xA2\r"}}, {ch('A'), ch(U'\u3042'), enter}},
        LocaleCase{"EucJpCutByEnter", "ja_JP.EUC-JP", {{"AB\xA4\r"}}, {ch('A'), ch('B'), invalid, enter}},
        LocaleCase{
            "EucJpCutByAnArrow", "ja_JP.EUC-JP", {{"AB\xA4\x1B[D"}}, {ch('A'), ch('B'), invalid, left}},
        LocaleCase{"EucJpCutByALetter", "ja_JP.EUC-JP", {{"\xA4Z\r"}}, {invalid, ch('Z'), enter}},
        LocaleCase{"EucKrWhole", "ko_KR.EUC-KR", {{"\xB0\xA1"}}, {ch(U'\uAC00')}},
        LocaleCase{
            "EucKrCutByAnArrow", "ko_KR.EUC-KR", {{"AB\xB0\x1B[D"}}, {ch('A'), ch('B'), invalid, left}},
        LocaleCase{"Gb18030FourBytes", "zh_CN.GB18030", {{"\x81\x30\x84\x36"}}, {ch(U'\u00A5')}},
        // The C library takes 43 as the third byte and says so only at 44.
        LocaleCase{"Gb18030CutInItsFourByteForm",
                   "zh_CN.GB18030",
                   {{"AB\x81\x30"
                     "CD"}},
                   {ch('A'), ch('B'), invalid, ch('C'), ch('D')}},
        // An emoji its wcwidth cannot size: refused as a whole, in echo and name alike.
        LocaleCase{"Gb18030EmojiIsOneUnprintableKey",
                   "zh_CN.GB18030",
                   {{"\x94\x39\xFC\x36"
                     "A"}},
                   {unprintable, ch('A')}},
        LocaleCase{"ShiftJisWhole", "ja_JP.SHIFT_JIS", {{"\x82\xA0"}}, {ch(U'\u3042')}},
        LocaleCase{
            "ShiftJisUnassignedPair", "ja_JP.SHIFT_JIS", {{"AB\x82Z"}}, {ch('A'), ch('B'), invalid, ch('Z')}},
        // Its own yen sign where ASCII has the backslash.
        LocaleCase{"ShiftJisYen", "ja_JP.SHIFT_JIS", {{"\x5C"}, {"", timeout}}, {ch(U'\u00A5')}},
        // A letter that may take a tone mark is given once the next byte shows
        // whether one follows, or the timeout passes.
        LocaleCase{"TcvnToneLetters",
                   "vi_VN.TCVN5712-1",
                   {{"A\xB8"
                     "B\r"}},
                   {ch('A'), ch(U'\u00E1'), ch('B'), enter}},
        LocaleCase{"TcvnLastLetterByTheTimeout",
                   "vi_VN.TCVN5712-1",
                   {{"A\xB8"}, {"", timeout}},
                   {ch('A'), ch(U'\u00E1')}},
        LocaleCase{"TcvnLetterAndCombiningMark", "vi_VN.TCVN5712-1", {{"A\xB0\r"}}, {ch(U'\u00C0'), enter}},
        LocaleCase{"TcvnLetterThenAnArrow", "vi_VN.TCVN5712-1", {{"a\x1B[D"}}, {ch('a'), left}}),
    [](const ::testing::TestParamInfo<LocaleCase>& test) { return std::string(test.param.name); });

// The test console types through the same decoder, so a game test can press an
// arrow key and see one key, not three.
TEST(KeyDecoder, TheTestConsoleTypesThroughIt) {
    TestDevice device;
    device.type("\x1B[Ay\xC3\xA9\r\n\x1B");
    const Key expected[] = {special, ch('y'), ch(U'\u00E9'), enter, escape};
    ASSERT_EQ(device.keysLeft(), std::size(expected));
    for (const Key& key : expected) EXPECT_EQ(device.nextKey().key, key);
}

}  // namespace
}  // namespace triviast

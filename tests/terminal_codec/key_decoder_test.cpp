#include "terminal_codec/key_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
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
        // U+0085 is a C1 control (below), U+00AD a format character.
        DecodeCase{"SoftHyphenIsUnprintable", {{"\xC2\xAD"}}, {unprintable}},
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
        // 90 cannot go on F4: it is DCS, and the string opened takes the rest.
        DecodeCase{"PastTheLastCodePoint", {{"\xF4\x90\x80\x80", timeout}}, {invalid}},
        DecodeCase{"BytesNeverInUtf8", {{"\xF5\xFE\xFF"}}, {invalid, invalid, invalid}},
        // In UTF-8 a raw byte of the C1 range that starts no sequence is a stray
        // continuation byte, as its neighbours are: ST outside a string too.
        DecodeCase{"OtherC1BytesAreOneInvalidKeyEach", {{"\x85\x9C\x80"}}, {invalid, invalid, invalid}}),
    [](const ::testing::TestParamInfo<DecodeCase>& test) { return std::string(test.param.name); });

// What terminals send besides keys: replies to queries (strings), reports of
// modes left on by an earlier program (focus, mouse, paste markers), answers
// about the cursor and the terminal, and the 8-bit forms of the controls. None of
// them is a key, and nothing of them comes out as a character; the text pasted
// between the markers still types.
INSTANTIATE_TEST_SUITE_P(
    RepliesAndReports, KeyDecoderTable,
    ::testing::Values(
        DecodeCase{"OscTitleEndedByBel",
                   {{"\x1B]0;title\x07"
                     "x"}},
                   {ch('x')}},
        DecodeCase{"OscColourReplyEndedBySt",
                   {{"\x1B]11;rgb:0000/0000/0000\x1B\\"
                     "y"}},
                   {ch('y')}},
        DecodeCase{"DcsReplies", {{"\x1BP1$r0m\x1B\\\x1BPb\x1B\\"}}, {}},
        DecodeCase{"ApcPmAndSos", {{"\x1B_Gi=1;OK\x1B\\\x1B^pm\x1B\\\x1BXsos\x07"}}, {}},
        DecodeCase{"EightBitOpenersAndTerminator",
                   {{"\x9D"
                     "0;t\x9C\x90"
                     "1$r\x9C\x9F"
                     "a\x9C\x98"
                     "b\x9C\x9E"
                     "c\x9C"}},
                   {}},
        DecodeCase{"SevenBitOpenerEightBitTerminator", {{"\x1B]0;t\x9C"}}, {}},
        // U+011C is C4 9C: its second byte is no terminator.
        DecodeCase{"Utf8InThePayloadKeepsItsBytes",
                   {{"\x1B]2;\xC4\x9C"
                     "x\xE2\x82\x9C\x07"
                     "z"}},
                   {ch('z')}},
        DecodeCase{"ControlBytesInThePayload",
                   {{"\x1B]0;a\rb\tc\x01\x7F\x07"
                     "d"}},
                   {ch('d')}},
        DecodeCase{"EightBitControlsInThePayloadArePayload",
                   {{"\x1B]0;a\x9B"
                     "A\x8FP\x90\x07"
                     "d"}},
                   {ch('d')}},
        DecodeCase{"StringSplitAcrossReads", {{"\x1B]0;ti", quick}, {"tle\x1B", quick}, {"\\q"}}, {ch('q')}},
        DecodeCase{"StringPiecesJustWithinTheTimeout",
                   {{"\x1B]52;c;QUJD", timeout - 1},
                    {"REVG", timeout - 1},
                    {"\x07"
                     "q"}},
                   {ch('q')}},
        // A string never ended is over once the timeout passes with no byte: the
        // keys typed after that are keys.
        DecodeCase{"StringCutOffByTheTimeout", {{"\x1B]0;tit", timeout}, {"a"}}, {ch('a')}},
        DecodeCase{"StringEndingInEscCutOffByTheTimeout", {{"\x1BPx\x1B", timeout}, {"a"}}, {ch('a')}},
        DecodeCase{"EightBitOpenerAloneCutOffByTheTimeout", {{"\x9D", timeout}, {"a"}}, {ch('a')}},
        // An ESC that starts anything but ST ends the string; its sequence counts.
        DecodeCase{
            "StringCutOffByANewSequence", {{"\x1B]0;ti\x1B[A\x1BPq\x1B\x1B"}, {"[B"}}, {special, special}},
        DecodeCase{"StringCutOffByAPaste", {{"\x1B]0;ti\x1B[200~hi\x1B[201~"}}, {ch('h'), ch('i')}},
        DecodeCase{"StringsCancelled",
                   {{"\x1B]52;c;QUFB\x18"
                     "x\x1BPabc\x1A"
                     "y\x1B]0;a\x1B\x18"
                     "z\x9D"
                     "b\x18"}},
                   {ch('x'), ch('y'), ch('z')}},
        // ESC and an opener alone is Alt with that key.
        DecodeCase{"AltWithAStringOpenerAlone", {{"\x1B]", timeout}, {"\x1BP", timeout}}, {special, special}},
        DecodeCase{"AltWithAStringOpenerThenAnArrow", {{"\x1B_\x1B[A"}}, {special, special}},
        DecodeCase{"AltWithAStringOpenerThenEsc", {{"\x1B^\x1B", timeout}}, {special, escape}},
        DecodeCase{"EmptyStrings", {{"\x1B]\x07\x1BP\x1B\\\x9D\x9C"}}, {}},
        DecodeCase{"FocusInAndOut",
                   {{"\x1B[I\x1B[O"
                     "a"}},
                   {ch('a')}},
        DecodeCase{"X10MouseReport",
                   {{"\x1B[M !!"
                     "a"}},
                   {ch('a')}},
        DecodeCase{"X10MouseReportOfAFarCell",
                   {{"\x1B[M#\xFF\xF0"
                     "a"}},
                   {ch('a')}},
        DecodeCase{"Utf8MouseReport",
                   {{"\x1B[M \xC3\x80\xC2\xA0"
                     "a"}},
                   {ch('a')}},
        DecodeCase{"Utf8MouseReportEndingInALead", {{"\x1B[M  \xC4", timeout}}, {}},
        DecodeCase{"MouseReportSplitAcrossReads", {{"\x1B[M", quick}, {" !", quick}, {"!b"}}, {ch('b')}},
        DecodeCase{"MouseReportCutShortByTheTimeout", {{"\x1B[M ", timeout}, {"a"}}, {ch('a')}},
        DecodeCase{"MouseReportCutShortByASequence", {{"\x1B[M \x1B[A"}}, {special}},
        DecodeCase{"SgrMouseClicksMovesAndWheel",
                   {{"\x1B[<0;12;5M\x1B[<0;12;5m\x1B[<35;40;9M\x1B[<64;1;1M\x1B[<65;80;25M"
                     "a"}},
                   {ch('a')}},
        DecodeCase{"UrxvtMouseReport",
                   {{"\x1B[32;12;5M\x1B[35;200;100M"
                     "a"}},
                   {ch('a')}},
        DecodeCase{"BracketedPasteMarkersAreNoKeys", {{"\x1B[200~hi\r\x1B[201~"}}, {ch('h'), ch('i'), enter}},
        DecodeCase{"OnlyThePasteMarkersThemselves",
                   {{"\x1B[2000~\x1B[20~\x1B[200;5~\x1B[202~"}},
                   {special, special, special, special}},
        // Modified F3 in xterm is ESC [ 1 ; m R: a report of a cursor in row 1.
        DecodeCase{"CursorPositionReports", {{"\x1B[24;80R\x1B[1;1R\x1B[1;2R\x1B[?5;10;1R"}}, {}},
        DecodeCase{"UnmodifiedF3IsAKey", {{"\x1BOR\x1B[13~"}}, {special, special}},
        DecodeCase{"DeviceAttributes", {{"\x1B[?62;22c\x1B[>41;380;0c\x1B[?1;2c\x1B[=0c"}}, {}},
        // rxvt's Shift-Right, ESC [ c, has no private marker: a key.
        DecodeCase{"CsiCWithoutAMarkerIsAKey", {{"\x1B[c"}}, {special}},
        DecodeCase{"StatusReports", {{"\x1B[0n\x1B[3n\x1B[?10n\x1B[?50n"}}, {}},
        DecodeCase{"ModeReports", {{"\x1B[?1000;2$y\x1B[?2004;1$y\x1B[4;2$y\x1B[?1004;0$y"}}, {}},
        DecodeCase{"WindowReports", {{"\x1B[8;25;80t\x1B[4;600;800t\x1B[1t\x1B[3;0;0t"}}, {}},
        DecodeCase{"OtherRepliesWithAPrivateMarker", {{"\x1B[?1u\x1B[?1;2;3S\x1B[>0;95;0q"}}, {}},
        DecodeCase{"ReportCutShortByTheTimeout", {{"\x1B[<0;12", timeout}, {"a"}}, {ch('a')}},
        DecodeCase{"ReportCutShortByAControl", {{"\x1B[?62;\r"}}, {enter}},
        DecodeCase{"KeysBesideTheReports",
                   {{"\x1B[A\x1B[I\x1B[1;5C\x1B[24;80R\x1B[15~\x1B[0n\x1BOP"}},
                   {special, special, special, special}},
        DecodeCase{"EightBitCsi",
                   {{"\x9B"
                     "A\x9B"
                     "1;5C\x9B"
                     "200~"
                     "x"}},
                   {special, special, ch('x')}},
        DecodeCase{"EightBitReports",
                   {{"\x9B<0;12;5M\x9BI\x9B"
                     "24;80R\x9B?62c\x9B"
                     "201~"
                     "x"}},
                   {ch('x')}},
        DecodeCase{"EightBitSs3", {{"\x8FP\x8F", timeout}}, {special, special}},
        DecodeCase{"EightBitCsiStartsAnewInsideASequence",
                   {{"\x1B[1\x9B"
                     "B"}},
                   {special, special}},
        DecodeCase{"EightBitCsiAfterACharacterCutShort",
                   {{"\xE0\x9B"
                     "A"}},
                   {invalid, special}},
        // An ESC right before an 8-bit control was a lone Esc.
        DecodeCase{"EscapeBeforeAnEightBitControl",
                   {{"\x1B\x9B"
                     "A\x1B\xC2\x9B"
                     "B\x1B\x9D"
                     "0;t\x07"}},
                   {escape, special, escape, special, escape}},
        DecodeCase{"ContinuationByteInACharacterIsNoControl",
                   {{"\xC4\x9B\xC2\xA9"}},
                   {ch(U'\u011B'), ch(U'\u00A9')}},
        // The C1 controls encoded as UTF-8 (U+0080..U+009F) do as their bytes do.
        DecodeCase{"Utf8EncodedCsiAndSs3",
                   {{"A\xC2\x9B"
                     "200~B\xC2\x9B"
                     "A\xC2\x8FP"}},
                   {ch('A'), ch('B'), special, special}},
        DecodeCase{"Utf8EncodedOscAndSt",
                   {{"A\xC2\x9D"
                     "11;rgb:0/0/0\xC2\x9C"
                     "B\xC2\x90q\x9C\x1B]0;t\xC2\x9C"
                     "C"}},
                   {ch('A'), ch('B'), ch('C')}},
        DecodeCase{"Utf8EncodedStInsideAnotherCharacterIsPayload",
                   {{"\x1B]0;\xC4\x9C\xE2\x82\x9C"
                     "z\x07"
                     "y"}},
                   {ch('y')}},
        DecodeCase{"OtherUtf8EncodedC1ControlsAreNoKeys",
                   {{"\xC2\x85\xC2\x9C\xC2\x80\xC2\x9A"
                     "a"}},
                   {ch('a')}}),
    [](const ::testing::TestParamInfo<DecodeCase>& test) { return std::string(test.param.name); });

// A string of any length is one ignored input up to its terminator: nothing of a
// clipboard's reply types, however long, in one read or in many.
TEST(KeyDecoder, AStringOfAnyLengthIsNoKeyUpToItsTerminator) {
    const std::string_view openers[] = {"\x1B]52;c;",
                                        "\x9D"
                                        "52;c;",
                                        "\xC2\x9D"
                                        "52;c;",
                                        "\x1BP",
                                        "\x1B_",
                                        "\x90",
                                        "\x9F"};
    const std::string_view terminators[] = {"\x07", "\x1B\\", "\x9C", "\xC2\x9C", "\x18"};
    for (const std::size_t length : {std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                                     std::size_t{10 * 1024}, std::size_t{1} << 20}) {
        std::string payload;
        for (std::size_t i = 0; i < length; ++i) payload += "QUFB"[i % 4];
        for (const std::string_view opener : openers) {
            for (const std::string_view terminator : terminators) {
                const std::string bytes = std::string(opener) + payload + std::string(terminator) + "xy";
                KeyDecoder together;
                together.feed(bytes);
                EXPECT_EQ(describe(decode({{"", timeout}}, together)), describe({ch('x'), ch('y')}))
                    << length << " bytes in one read";
                // In reads of 1000 bytes, each just within the timeout of the one before.
                std::vector<Chunk> reads;
                for (std::size_t at = 0; at < bytes.size(); at += 1000)
                    reads.push_back({std::string_view(bytes).substr(at, 1000), timeout - 1});
                reads.push_back({"", timeout});
                KeyDecoder apart;
                EXPECT_EQ(describe(decode(reads, apart)), describe({ch('x'), ch('y')}))
                    << length << " bytes in reads of 1000";
                EXPECT_EQ(apart.millisecondsUntilTimeout(), -1);
            }
        }
    }
}

// A string never ended holds only what comes within the timeout of its last byte.
TEST(KeyDecoder, AStringNeverEndedHoldsTheKeysAfterItOnlyUntilTheTimeout) {
    KeyDecoder decoder;
    decoder.feed("\x1B]52;c;" + std::string(10 * 1024, 'Q'));
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), timeout);
    decoder.elapse(timeout - 1);
    decoder.feed("a");  // within the timeout: part of the string
    EXPECT_FALSE(decoder.hasKey());
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), timeout);
    decoder.elapse(timeout);
    EXPECT_FALSE(decoder.hasKey()) << "the string ended as nothing";
    EXPECT_EQ(decoder.millisecondsUntilTimeout(), -1);
    decoder.feed("xy");
    ASSERT_EQ(decoder.keysReady(), 2U);
    EXPECT_EQ(decoder.takeKey(), ch('x'));
    EXPECT_EQ(decoder.takeKey(), ch('y'));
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

// Byte strings that are whole keys by themselves, or no key at all (reports),
// whatever comes before or after.
struct Token {
    std::string_view bytes;
    std::optional<Key> key;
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
    {"\x1B[200~", std::nullopt},
    {"\x1B[201~", std::nullopt},
    {"\x1B[I", std::nullopt},
    {"\x1B[<0;12;5M", std::nullopt},
    {"\x1B[24;80R", std::nullopt},
    {"\x1B[?62;22c", std::nullopt},
    {"\x1B[?2004;1$y", std::nullopt},
    {"\xC2\x9B"
     "B",
     special},
    {"\xC2\x85", std::nullopt},
    {"\x1BOP", special},
    {"\x1B[[B", special},
    {"\x1Bq", special},
    {"\x1B\xC3\xA9", special},
    {"\x1B]0;t\xC3\xA9\x07", std::nullopt},
    {"\x1BP1$r0m\x1B\\", std::nullopt},
    {"\x9D"
     "11;rgb:0/0/0\x9C",
     std::nullopt},
    {"\xC2\x9D"
     "52;c;QUJD\xC2\x9C",
     std::nullopt},
    {"\x1B]52;c;QUJD\x18", std::nullopt},
    {"\x1B[M !!", std::nullopt},
    {"\x1B[M \xC3\x80!", std::nullopt},
    {"\x9B"
     "A",
     special},
};

// Random streams of whole keys and reports, cut into random reads: every key
// comes out once, in order, whatever the cuts, no report gives one, and nothing
// is left waiting.
TEST(KeyDecoder, RandomStreamsOfKeysDecodeWhateverTheReads) {
    std::mt19937 random(20240601);
    for (int run = 0; run < 3000; ++run) {
        std::string bytes;
        std::vector<Key> expected;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            const Token& token = tokens[random() % std::size(tokens)];
            bytes += token.bytes;
            if (token.key) expected.push_back(*token.key);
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

// Any bytes at all, in any reads: never more keys than bytes, only printable
// characters carry one, and after the timeout the decoder is back at rest (a
// plain letter then is that letter).
TEST(KeyDecoder, AnyByteStreamGivesKeysAndNeverStalls) {
    std::mt19937 random(7);
    // Bytes that steer the decoder, often; every other byte too.
    constexpr std::string_view steering =
        "\x1B\x1B\x1B[[O;0123456789~A\r\n\xC3\xE0\xED\xF0\xF4\x80\x9F\xA0\xBF\xC2\x9B\x9C\x9D\x07\x18<?\\";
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

// Reports and strings of every form, back to back with nothing printable
// between them, in any reads within the timeout: never a key.
TEST(KeyDecoder, ReportsAndStringsInAnyReadsGiveNoKey) {
    std::mt19937 random(31);
    const std::string_view introducers[] = {"\x1B[", "\x9B", "\xC2\x9B"};
    const std::string_view reportBodies[] = {"I",          "O",    "<0;12;5M",  "<64;1;1m", "32;12;5M",
                                             "200~",       "201~", "24;80R",    "1;2R",     "?62;22c",
                                             ">41;380;0c", "0n",   "?1000;2$y", "4;2$y",    "8;25;80t"};
    const std::string_view openers[] = {"\x1B]", "\x1BP", "\x1BX", "\x1B^", "\x1B_",    "\x9D",
                                        "\x90",  "\x98",  "\x9E",  "\x9F",  "\xC2\x9D", "\xC2\x90"};
    const std::string_view payloads[] = {"52;c;QUJD", "11;rgb:0/0/0", "1$r0m", "\xC4\x9C\xE2\x82\xAC", ""};
    const std::string_view terminators[] = {"\x07", "\x1B\\", "\x9C", "\xC2\x9C", "\x18", "\x1A"};
    auto pick = [&random](const auto& from) { return from[random() % std::size(from)]; };
    for (int run = 0; run < 5000; ++run) {
        std::string bytes;
        const int count = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            switch (random() % 3) {
                case 0:
                    bytes += pick(introducers);
                    bytes += pick(reportBodies);
                    break;
                case 1:
                    bytes += pick(openers);
                    bytes += pick(payloads);
                    bytes += "x";  // a payload at least: ESC and an opener alone would be Alt with it
                    bytes += pick(terminators);
                    break;
                default:
                    bytes += "\x1B[M";
                    for (int value = 0; value < 3; ++value)
                        bytes += random() % 2 == 0 ? std::string(1, static_cast<char>(0x20 + random() % 96))
                                                   : std::string("\xC3\x80");
                    break;
            }
        }
        std::vector<Chunk> reads;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t length = 1 + random() % 9;
            reads.push_back(
                {std::string_view(bytes).substr(at, length), static_cast<int>(random() % timeout)});
            at += length;
        }
        reads.push_back({"z", timeout});
        KeyDecoder decoder;
        ASSERT_EQ(describe(decode(reads, decoder)), describe({ch('z')})) << "run " << run;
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
        if (dot == std::string::npos) return std::setlocale(LC_ALL, name.c_str()) != nullptr;  // C, POSIX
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
        LocaleCase{"TcvnLetterThenAnArrow", "vi_VN.TCVN5712-1", {{"a\x1B[D"}}, {ch('a'), left}},
        // Where a byte of 80..9F is no part of a character it is a C1 control:
        // CSI, SS3 and the string openers start their sequences, ST ends a string,
        // any other is no key. In C every such byte is one.
        LocaleCase{"CEightBitPasteMarker",
                   "C",
                   {{"A\x9B"
                     "200~B"}},
                   {ch('A'), ch('B')}},
        LocaleCase{"CEightBitOsc",
                   "C",
                   {{"A\x9D"
                     "11;rgb:0/0/0\x9C"
                     "B"}},
                   {ch('A'), ch('B')}},
        LocaleCase{"CEightBitSs3IsAKey", "C", {{"A\x8FPB"}}, {ch('A'), special, ch('B')}},
        LocaleCase{"CEightBitReportsAndStrings",
                   "C",
                   {{"\x9B<0;12;5M\x9BI\x9B"
                     "24;80R\x90q\x9C\x9F"
                     "a\x07\x9B?62c\x85\x9C\x80"
                     "z"}},
                   {ch('z')}},
        LocaleCase{"CEscapeBeforeAnEightBitControl",
                   "C",
                   {{"\x1B\x9B"
                     "A"}},
                   {escape, special}},
        LocaleCase{"Latin1EightBitPasteMarkerAndOsc",
                   "en_US.ISO-8859-1",
                   {{"A\x9B"
                     "200~\xE9\x9B"
                     "201~\x9D"
                     "0;Jos\xE9\x9C"
                     "B"}},
                   {ch('A'), ch(U'\u00E9'), ch('B')}},
        LocaleCase{"Latin1EightBitSs3IsAKey", "en_US.ISO-8859-1", {{"A\x8FPB"}}, {ch('A'), special, ch('B')}},
        LocaleCase{"Latin1OtherC1ControlsAreNoKeys",
                   "en_US.ISO-8859-1",
                   {{"\x85\x80\x9C\x9A\xFF"}},
                   {ch(U'\u00FF')}},
        LocaleCase{"EucJpEightBitPasteMarkerAndOsc",
                   "ja_JP.EUC-JP",
                   {{"A\x9B"
                     "200~\xA4\xA2\x9B"
                     "201~\x9D"
                     "2;\xA4\xA2\x9C"
                     "B"}},
                   {ch('A'), ch(U'\u3042'), ch('B')}},
        // EUC-JP's SS2 and SS3 are leads of its characters there, not controls.
        LocaleCase{"EucJpLeads8E8FStartCharacters",
                   "ja_JP.EUC-JP",
                   {{"\x8E\xB1\x8F\xB0\xA1"}},
                   {ch(U'\uFF71'), ch(U'\u4E02')}},
        LocaleCase{"EucJpCutByAnEightBitCsi",
                   "ja_JP.EUC-JP",
                   {{"A\xA4\x9B"
                     "D"}},
                   {ch('A'), invalid, special}},
        // In Shift_JIS 9B starts a character, and 80, which no character starts
        // with, is a control (no key) where no character is under way.
        LocaleCase{"ShiftJisLeadIsNoControl",
                   "ja_JP.SHIFT_JIS",
                   {{"\x9B\x40\x80"
                     "A"}},
                   {ch(U'\u5978'), ch('A')}},
        LocaleCase{"ShiftJisEightBitStInAStringPayloadIsPayload",
                   "ja_JP.SHIFT_JIS",
                   {{"\x1B]2;\x89\x9C\x9C"
                     "x\x07"
                     "B"}},
                   {ch('B')}}),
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

// What a terminal sends besides keys, typed at the real terminal console through a
// pseudo-terminal: replies to queries of any length, reports of the modes another
// program left on, and the 8-bit controls in character sets other than UTF-8.
// terminal_demo echoes each key it reads and reads lines, so that a key that
// should not be there shows.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/pty_session.h"

namespace triviast {
namespace {

constexpr const char* demo = TERMINAL_DEMO;

// A clipboard's contents as an OSC 52 reply carries them: base64, this long.
std::string base64Of(std::size_t length) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[(i * 7 + i / 64) % alphabet.size()];
    return text;
}

// Reports as terminals send them, none of which is a key press.
const std::vector<std::string> reports = {
    "\x1B[I",                            // focus in
    "\x1B[O",                            // focus out
    "\x1B[<35;40;12M",                   // SGR mouse: a move
    "\x1B[<64;40;12M",                   // the wheel
    "\x1B[<0;40;12M\x1B[<0;40;12m",      // a click
    "\x1B[32;40;12M",                    // urxvt mouse
    "\x1B[M #,",                         // X10 mouse
    "\x1B[M \xC3\x80\xC2\xA0",           // X10 mouse, UTF-8 form
    "\x1B[200~\x1B[201~",                // an empty bracketed paste
    "\x1B[24;80R",                       // the cursor's position
    "\x1B[1;2R",                         // ... in row 1 (or modified F3)
    "\x1B[?62;22c",                      // device attributes
    "\x1B[>41;380;0c",                   // secondary device attributes
    "\x1B[0n",                           // status: all right
    "\x1B[?2004;1$y",                    // a mode report
    "\x1B[8;25;80t",                     // the window's size
    "\x1B]11;rgb:0000/0000/0000\x1B\\",  // a colour
    "\x1BP>|xterm(380)\x1B\\",           // the terminal's version
    "\x1B_Gi=1;OK\x1B\\",                // a graphics reply
    "\x9B<0;1;1M\x9B"
    "24;80R\x9D"
    "11;rgb:0/0/0\x9C",  // 8-bit controls as bytes
    "\xC2\x9B"
    "200~\xC2\x9D"
    "0;t\xC2\x9C",  // and as UTF-8
};

class TerminalReports : public ::testing::Test {
protected:
    void startDemo(PtyOptions options = {}) {
        session = std::make_unique<PtySession>(demo, options);
        ASSERT_TRUE(session->waitForText("KEY?")) << session->screen.dump();
    }
    // Reads what the program writes until the row shows this text, ten seconds at most.
    bool waitForRow(int row, std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (session->screen.rowText(row) != text) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            session->readFor(10);
        }
        return true;
    }
    // The demo's line reader, given `typed` (up to and with Enter): true once it
    // shows the line expected, and the line it shows otherwise.
    void expectLine(std::string_view typed, std::string_view line) {
        session->send("l");
        ASSERT_TRUE(waitForRow(9, "NAME?")) << session->screen.dump();
        session->send(typed);
        EXPECT_TRUE(waitForRow(10, "LINE [" + std::string(line) + "]")) << session->screen.dump();
    }
    void quit() {
        session->send("q");
        const std::optional<int> status = session->waitForExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }

    std::unique_ptr<PtySession> session;
};

// A 10 KB OSC 52 reply at a name prompt, ended each way: the name takes nothing
// of it (it took the base64 past byte 4,096 as typed letters).
TEST_F(TerminalReports, ATenKilobyteClipboardReplyAtALinePromptTypesNothing) {
    startDemo();
    const std::string payload = base64Of(10 * 1024);
    expectLine("\x1B]52;c;" + payload +
                   "\x07"
                   "Ann\r",
               "Ann");
    expectLine("\x1B]52;c;" + payload + "\x1B\\Bea\r", "Bea");
    expectLine("\x1B]52;c;" + payload +
                   "\x9C"
                   "Cy\r",
               "Cy");
    // In the 8-bit form, and arriving in pieces.
    session->send("l");
    ASSERT_TRUE(waitForRow(9, "NAME?")) << session->screen.dump();
    const std::string reply =
        "\x9D"
        "52;c;" +
        payload + "\x9C";
    for (std::size_t at = 0; at < reply.size(); at += 1500) {
        session->send(std::string_view(reply).substr(at, 1500));
        session->readFor(5);
    }
    session->send("Bo\r");
    EXPECT_TRUE(waitForRow(10, "LINE [Bo]")) << session->screen.dump();
    quit();
}

// A 4,200-byte OSC where any key counts: no key came of it, and the key typed
// after it is the first.
TEST_F(TerminalReports, ALongOscWhereAnyKeyCountsIsNoKey) {
    startDemo({{"echo", "1"}});
    session->send("\x1B]0;" + base64Of(4200) + "\x1B\\z");
    ASSERT_TRUE(session->waitForText("KEY 1 ")) << session->screen.dump();
    EXPECT_EQ(session->screen.rowText(6), "KEY 1 CHARACTER");
    EXPECT_EQ(session->screen.rowText(7), "SELECTION z|");
    const std::optional<int> status = session->waitForExit();
    ASSERT_TRUE(status.has_value());
}

// Every report at once, then a key: the key is the first and only one read.
TEST_F(TerminalReports, ReportsOfModesLeftOnAreNoKeys) {
    startDemo({{"echo", "1"}});
    std::string all;
    for (const std::string& report : reports) all += report;
    session->send(all + "z");
    ASSERT_TRUE(session->waitForText("KEY 1 ")) << session->screen.dump();
    EXPECT_EQ(session->screen.rowText(6), "KEY 1 CHARACTER");
    EXPECT_EQ(session->screen.rowText(7), "SELECTION z|");
    const std::optional<int> status = session->waitForExit();
    ASSERT_TRUE(status.has_value());
}

// At a line prompt each report leaves the line as it was; a paste still types.
TEST_F(TerminalReports, ReportsTypeNothingInALineAndAPasteStillTypes) {
    startDemo();
    std::string typed = "A";
    for (const std::string& report : reports) typed += report;
    typed += "\x1B[200~Bo b\x1B[201~";
    expectLine(typed + "\r", "ABo b");
    quit();
}

struct EightBitCase {
    const char* locale;
    std::string_view typed;
};

void PrintTo(const EightBitCase& c, std::ostream* out) {
    *out << c.locale;
}

// CSI, OSC and SS3 as single bytes in a name: A, a paste marker, B, a colour
// reply, C, F1 in 8 bits, D, then a mouse report, a DCS string and another C1
// control: the name is ABCD (it was A200~B11;rgb:0/0/0CPD and more).
constexpr std::string_view eightBitControls =
    "A\x9B"
    "200~B\x9D"
    "11;rgb:0/0/0\x9C"
    "C\x8FPD\x9B<0;1;1M\x90q\x9C\x85\r";

// Locales built with localedef into a folder of the test's own (LOCPATH).
class EightBitControls : public TerminalReports, public ::testing::WithParamInterface<EightBitCase> {
protected:
    static void SetUpTestSuite() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "triviast-pty-locales-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) folder() = pattern;
    }
    static void TearDownTestSuite() {
        if (!folder().empty()) std::filesystem::remove_all(folder());
    }
    static std::string& folder() {
        static std::string path;
        return path;
    }
    // Builds the locale named as in "ja_JP.EUC-JP" (its source, then its charmap).
    static bool build(const std::string& name) {
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos) return true;  // C
        if (folder().empty()) return false;
        const std::string command = "localedef -i " + name.substr(0, dot) + " -f " + name.substr(dot + 1) +
                                    " " + folder() + "/" + name + " >/dev/null 2>&1";
        // localedef warns of gaps in a charmap (status 1) and still writes the locale.
        [[maybe_unused]] const int status = std::system(command.c_str());
        return std::filesystem::exists(folder() + "/" + name + "/LC_CTYPE");
    }
};

TEST_P(EightBitControls, StartTheirSequencesAndTypeNothing) {
    const std::string locale = GetParam().locale;
    ASSERT_TRUE(build(locale)) << "localedef made no " << locale;
    PtyOptions options;
    options.locale = locale;
    options.environment = {"LOCPATH=" + folder()};
    startDemo(options);
    expectLine(GetParam().typed, "ABCD");
    quit();
}

// In EUC-JP 8F is no control but the lead of a character (JIS X 0212), so F1 in
// 8 bits cannot be typed there; the rest is as in any set.
INSTANTIATE_TEST_SUITE_P(Terminal, EightBitControls,
                         ::testing::Values(EightBitCase{"C", eightBitControls},
                                           EightBitCase{"en_US.ISO-8859-1", eightBitControls},
                                           EightBitCase{"ja_JP.EUC-JP",
                                                        "A\x9B"
                                                        "200~B\x9D"
                                                        "11;rgb:0/0/0\x9C"
                                                        "C\x9B<0;1;1M\x90q\x9C\x85"
                                                        "D\r"}),
                         [](const ::testing::TestParamInfo<EightBitCase>& test) {
                             std::string name;
                             for (const char c : std::string_view(test.param.locale))
                                 if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
                             return name;
                         });

}  // namespace
}  // namespace triviast

// The terminal console in plain mode as a player meets it: terminal_demo on a
// pseudo-terminal of its own, asked for plain mode or given TERM=dumb; the tests
// type lines at it and read every byte it and the line discipline write.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "terminal/pty_session.h"

namespace triviast {
namespace {

constexpr const char* demo = TERMINAL_DEMO;

// What the terminal got that is neither text nor a line end, nor the line
// discipline's own echo (Ctrl-V shows as ^ and BS until the next key, Backspace
// as BS, blank, BS): none may come.
std::string controlsIn(std::string_view output) {
    std::string found;
    for (const char c : output) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\r' && byte != '\n' && byte != '\b') || byte == 0x7F)
            found += std::to_string(byte) + " ";
    }
    return found;
}

struct Start {
    const char* name;
    bool asked;                       // --plain
    std::optional<std::string> term;  // TERM
    std::string locale = "C.UTF-8";
};

void PrintTo(const Start& c, std::ostream* out) {
    *out << c.name;
}

class PlainTerminal : public ::testing::TestWithParam<Start> {
protected:
    void start(const Start& how) {
        PtyOptions options;
        options.term = how.term;
        options.locale = how.locale;
        if (how.asked) options.arguments = {"--plain"};
        session = std::make_unique<PtySession>(demo, options);
        ASSERT_TRUE(waitFor("KEY?\r\n")) << session->output;
    }
    void start() { start({"dumb", false, "dumb"}); }

    // Reads until the output holds `text` after what was seen before; false after
    // ten seconds.
    bool waitFor(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (session->output.find(text, seen_) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            session->readFor(10);
        }
        seen_ = session->output.find(text, seen_) + text.size();
        return true;
    }
    [[nodiscard]] std::string sinceSeen() const { return session->output.substr(seen_); }

    std::unique_ptr<PtySession> session;
    std::size_t seen_ = 0;
};

TEST_P(PlainTerminal, PrintsTheWordsInLineModeAndGivesTheTerminalBack) {
    start(GetParam());
    const termios settings = session->settings();
    EXPECT_NE(settings.c_lflag & ICANON, 0U) << "not in line mode";
    EXPECT_NE(settings.c_lflag & ECHO, 0U) << "the line typed does not show";
    EXPECT_NE(settings.c_lflag & ECHOCTL, 0U) << "a typed control would reach the terminal as itself";
    EXPECT_NE(settings.c_lflag & ISIG, 0U);
    EXPECT_EQ(settings.c_iflag & IXON, 0U) << "Ctrl-S would hold the output";
    EXPECT_NE(settings.c_oflag & OPOST, 0U);
    EXPECT_EQ(session->output, "TERMINAL DEMO\r\nQ QUITS  L LINE  W WAIT  C COLOURS\r\nKEY?\r\n");
    // A cell's text with an escape sequence and a bell in it: the text alone.
    session->send("s\n");
    ASSERT_TRUE(waitFor("KEY?\r\n"));
    session->send("q\n");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    // The line written after the last read is printed at the end.
    EXPECT_EQ(sinceSeen(), "q\r\nKEY 2 CHARACTER\r\nSELECTION q|\r\nc\r\nGOODBYE\r\n");
    EXPECT_NE(session->output.find("X [2J Y"), std::string::npos) << session->output;
    EXPECT_EQ(controlsIn(session->output), "");
    EXPECT_EQ(session->sttySettings(), session->initialSettings);
}

INSTANTIATE_TEST_SUITE_P(Plain, PlainTerminal,
                         ::testing::Values(Start{"TermDumb", false, "dumb"},
                                           Start{"AskedInAnyTerminal", true, "xterm-256color"},
                                           Start{"AskedWithTermUnset", true, std::nullopt},
                                           Start{"AskedInTheCLocale", true, "xterm-256color", "C"}),
                         [](const ::testing::TestParamInfo<Start>& test) {
                             return std::string(test.param.name);
                         });

class PlainLinesTyped : public PlainTerminal {};

TEST_F(PlainLinesTyped, ALineIsOneKeyAndALinePromptTakesTheLineWhole) {
    start();
    // The first character counts; the rest of the line is dropped.
    session->send("xyz\n");
    ASSERT_TRUE(waitFor("KEY 1 CHARACTER\r\nSELECTION x|\r\nc\r\nKEY?\r\n")) << sinceSeen();
    session->send("\n");
    ASSERT_TRUE(waitFor("KEY 2 ENTER\r\nSELECTION  |\r\nE\r\nKEY?\r\n")) << sinceSeen();
    // Ctrl-V Esc: a typed escape shows as ^[ and is the key Escape, nothing more.
    session->send("\x16\x1B[A\n");
    ASSERT_TRUE(waitFor("^[[A\r\nKEY 3 ESCAPE\r\n")) << sinceSeen();
    ASSERT_TRUE(waitFor("KEY?\r\n"));
    // A line for the line editor: cut to its ten characters, the echo printed once
    // (by the terminal, as it was typed).
    session->send("l\n");
    ASSERT_TRUE(waitFor("NAME?\r\n"));
    session->send("Ann Lee and more\n");
    ASSERT_TRUE(waitFor("Ann Lee and more\r\nLINE [Ann Lee an]\r\n")) << sinceSeen();
    ASSERT_TRUE(waitFor("KEY?\r\n"));
    session->send("q\n");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(controlsIn(session->output), "");
}

TEST_F(PlainLinesTyped, ALineTypedDuringAWaitIsDropped) {
    start();
    // j waits 2 s with a tone on, as long as a jingle; the key's line shows first.
    session->send("j\n");
    ASSERT_TRUE(waitFor("SELECTION j|\r\n"));
    session->send("x\n");
    ASSERT_TRUE(waitFor("WAITED ")) << sinceSeen();
    ASSERT_TRUE(waitFor("KEY?\r\n"));
    session->send("y\n");
    ASSERT_TRUE(waitFor("KEY 2 CHARACTER\r\nSELECTION y|\r\n")) << sinceSeen();
    session->send("q\n");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
}

struct Ending {
    const char* name;
    std::string_view typed;
    int signalNumber;
    int status;
};

TEST_F(PlainLinesTyped, EveryWayOutGivesTheSettingsBackAndWritesNothing) {
    for (const Ending& c : {Ending{"Ctrl-C", "\x03", 0, 130}, Ending{"Ctrl-D on an empty line", "\x04", 0, 1},
                            Ending{"Ctrl-D halfway through a line, then again", "ab\x04\x04", 0, 1},
                            Ending{"SIGTERM", "", SIGTERM, 143}, Ending{"SIGHUP", "", SIGHUP, 129}}) {
        SCOPED_TRACE(c.name);
        seen_ = 0;
        start();
        if (!c.typed.empty()) session->send(c.typed);
        if (c.signalNumber != 0) session->signal(c.signalNumber);
        EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(c.status));
        EXPECT_EQ(session->sttySettings(), session->initialSettings);
        EXPECT_EQ(controlsIn(session->output), "");
        EXPECT_EQ(session->unreadInput(), 0);
    }
}

}  // namespace
}  // namespace triviast

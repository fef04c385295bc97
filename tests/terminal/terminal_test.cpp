// The terminal console as a player meets it: terminal_demo runs on a pseudo-terminal
// of its own, the tests type at it, signal it, resize its window, and look at the
// bytes it writes through a VtScreen that knows only the console's own sequences.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "support/screen_tables.h"
#include "terminal/pty_session.h"
#include "terminal/terminal_device.h"
#include "terminal_codec/key_decoder.h"

namespace triviast {
namespace {

constexpr const char* demo = TERMINAL_DEMO;

using Clock = std::chrono::steady_clock;
// Every way out is over within exitLimitMilliseconds; the tests allow more, for a
// loaded machine and for their own polling.
constexpr auto leaveWithin = std::chrono::milliseconds(exitLimitMilliseconds + 350);

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

void expectRawMode(const termios& settings) {
    EXPECT_EQ(settings.c_lflag & ECHO, 0U) << "echo is on";
    EXPECT_EQ(settings.c_lflag & ICANON, 0U) << "line mode is on";
    EXPECT_NE(settings.c_lflag & ISIG, 0U) << "Ctrl-C and Ctrl-Z must still signal";
    EXPECT_EQ(settings.c_iflag & IXON, 0U) << "Ctrl-S would freeze the output";
    EXPECT_EQ(settings.c_iflag & ICRNL, 0U);
    EXPECT_EQ(settings.c_oflag & OPOST, 0U);
}

// The terminal as the shell gets it back: default colours, wrapping on, and nothing
// unexpected sent while the program ran.
void expectGivenBack(const PtySession& session) {
    EXPECT_EQ(session.screen.problems, std::vector<std::string>{});
    EXPECT_EQ(session.screen.text, -1);
    EXPECT_EQ(session.screen.background, -1);
    EXPECT_TRUE(session.screen.autowrap);
    EXPECT_NE(session.output.find("\x1B[?25h"), std::string::npos) << "cursor not shown";
}

class TerminalTest : public ::testing::Test {
protected:
    void start(PtyOptions options = {}) {
        session = std::make_unique<PtySession>(demo, options);
        before = session->initialSettings;
        ASSERT_TRUE(session->waitForText("KEY?")) << session->screen.dump();
    }

    std::unique_ptr<PtySession> session;
    std::string before;  // stty -g of the terminal as it was given to the program
};

TEST_F(TerminalTest, RawModeWhileItRunsAndTheSameSettingsAfterTheNormalEnd) {
    start();
    expectRawMode(session->settings());
    EXPECT_NE(session->sttySettings(), before);
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->sttySettings(), before);
    expectGivenBack(*session);
}

TEST_F(TerminalTest, TheLastScreenStaysAndThePromptComesBelowItsLastRow) {
    start();
    session->send("q");
    ASSERT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    const VtScreen& screen = session->screen;
    // GOODBYE is written after the last key read and still shows.
    EXPECT_EQ(screen.rowText(1), "TERMINAL DEMO");
    EXPECT_EQ(screen.rowText(23), "GOODBYE");
    EXPECT_EQ(screen.at(1, 23).text, 93);
    EXPECT_EQ(screen.cursorRow, 24);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(screen.at(1, 24).background, -1) << "the prompt's row keeps the default background";
    EXPECT_EQ(screen.scrolls, 0);
    expectGivenBack(*session);
}

struct EndingCase {
    const char* name;
    std::string_view typed;  // sent to the terminal, or empty
    int signalNumber;        // sent to the program, or 0
    bool duringAWait;        // while the program waits 10 s rather than for a key
    int exitStatus;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class EndingTest : public TerminalTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, EndsWithItsStatusAndGivesTheTerminalBack) {
    const EndingCase& c = GetParam();
    start();
    if (c.duringAWait) {
        session->send("W");
        ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
        session->readFor(100);
    }
    const auto sent = Clock::now();
    if (!c.typed.empty()) session->send(c.typed);
    if (c.signalNumber != 0) session->signal(c.signalNumber);
    // Well inside the 10 s wait: signals are handled while the program waits.
    EXPECT_EQ(describeStatus(session->waitForExit(5)), exitWith(c.exitStatus));
    EXPECT_LE(millisecondsSince(sent), leaveWithin.count());
    EXPECT_EQ(session->sttySettings(), before);
    expectGivenBack(*session);
    EXPECT_EQ(session->screen.rowText(1), "TERMINAL DEMO");
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, EndingTest,
    ::testing::Values(
        EndingCase{"CtrlC", "\x03", 0, false, 130}, EndingCase{"CtrlBackslash", "\x1C", 0, false, 131},
        EndingCase{"Sigint", "", SIGINT, false, 130}, EndingCase{"Sigterm", "", SIGTERM, false, 143},
        EndingCase{"Sighup", "", SIGHUP, false, 129}, EndingCase{"Sigquit", "", SIGQUIT, false, 131},
        EndingCase{"CtrlCDuringAWait", "\x03", 0, true, 130},
        EndingCase{"SigtermDuringAWait", "", SIGTERM, true, 143},
        // Every other signal whose default ends a program.
        EndingCase{"Sigusr1", "", SIGUSR1, false, 128 + SIGUSR1},
        EndingCase{"Sigusr2DuringAWait", "", SIGUSR2, true, 128 + SIGUSR2},
        EndingCase{"Sigalrm", "", SIGALRM, false, 128 + SIGALRM},
        EndingCase{"Sigvtalrm", "", SIGVTALRM, false, 128 + SIGVTALRM},
        EndingCase{"Sigprof", "", SIGPROF, false, 128 + SIGPROF},
        EndingCase{"Sigxcpu", "", SIGXCPU, false, 128 + SIGXCPU},
        EndingCase{"SigxfszDuringAWait", "", SIGXFSZ, true, 128 + SIGXFSZ},
        EndingCase{"Sigstkflt", "", SIGSTKFLT, false, 128 + SIGSTKFLT},
        EndingCase{"Sigpwr", "", SIGPWR, false, 128 + SIGPWR},
        EndingCase{"Sigio", "", SIGIO, false, 128 + SIGIO},
        EndingCase{"FirstRealTime", "", SIGRTMIN, false, 128 + SIGRTMIN},
        EndingCase{"LastRealTimeDuringAWait", "", SIGRTMAX, true, 128 + SIGRTMAX}),
    [](const ::testing::TestParamInfo<EndingCase>& test) { return std::string(test.param.name); });

struct CrashCase {
    const char* name;
    int signalNumber;
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

class CrashTest : public TerminalTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(CrashTest, ACrashStillGivesTheTerminalBackAndDiesOfItsSignal) {
    start();
    session->signal(GetParam().signalNumber);
    const auto status = session->waitForExit();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFSIGNALED(*status)) << describeStatus(status);
    EXPECT_EQ(WTERMSIG(*status), GetParam().signalNumber);
    EXPECT_EQ(session->sttySettings(), before);
    EXPECT_EQ(session->screen.text, -1);
    EXPECT_TRUE(session->screen.autowrap);
}

INSTANTIATE_TEST_SUITE_P(Terminal, CrashTest,
                         ::testing::Values(CrashCase{"Segv", SIGSEGV}, CrashCase{"Abort", SIGABRT},
                                           CrashCase{"Bus", SIGBUS}),
                         [](const ::testing::TestParamInfo<CrashCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(TerminalTest, SigpipeIsIgnored) {
    start();
    session->signal(SIGPIPE);
    session->readFor(100);
    session->send("a");
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER")) << "the program did not live through SIGPIPE";
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->sttySettings(), before);
}

// Keys typed but never read would reach the shell: a signal's way out drops them.
TEST_F(TerminalTest, KeysNotYetReadAreDroppedWhenASignalEndsTheProgram) {
    start();
    session->resize(60, 20);  // too small: the program reads no keys until it grows
    ASSERT_TRUE(session->waitForText(windowTooSmallNotice));
    session->send("abc");
    session->readFor(100);
    session->signal(SIGTERM);
    EXPECT_EQ(describeStatus(session->waitForExit(5)), exitWith(143));
    EXPECT_EQ(session->sttySettings(), before);
    EXPECT_EQ(session->unreadInput(), 0);
}

TEST_F(TerminalTest, AHangUpEndsTheProgramInsteadOfLooping) {
    start();
    session->hangUp();
    const auto status = session->waitForExit(5);
    ASSERT_TRUE(status) << "the program kept running after its terminal hung up";
    EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(status);
}

TEST_F(TerminalTest, CtrlZSuspendsWithTheTerminalGivenBackAndFgRedrawsTheWholeScreen) {
    PtyOptions options;
    options.asJob = true;
    start(options);
    session->send("a");
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->send("\x1A");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (session->processState() != 'T' && std::chrono::steady_clock::now() < deadline)
        session->readFor(20);
    ASSERT_EQ(session->processState(), 'T') << "not stopped by Ctrl-Z";
    session->readFor(100);
    EXPECT_EQ(session->sttySettings(), before) << "the terminal stays raw while the program is stopped";
    EXPECT_EQ(session->screen.text, -1);
    EXPECT_TRUE(session->screen.autowrap);

    session->screen.wipe();    // the shell writes over the window meanwhile
    session->signal(SIGCONT);  // fg
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER")) << session->screen.dump();
    EXPECT_EQ(session->screen.rowText(1), "TERMINAL DEMO");
    EXPECT_EQ(session->screen.rowText(3), "Q QUITS  L LINE  W WAIT  C COLOURS");
    expectRawMode(session->settings());

    session->send("b");
    ASSERT_TRUE(session->waitForText("KEY 2 CHARACTER"));
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->sttySettings(), before);
    expectGivenBack(*session);
}

// A program that sends SIGTSTP and SIGCONT a moment apart: whichever the order in
// which the program gets to them, it ends up running, its screen drawn again.
TEST_F(TerminalTest, AStopAndAContinueInQuickSuccessionAlwaysLeaveItRunningAndRedrawn) {
    PtyOptions options;
    options.asJob = true;
    start(options);
    std::mt19937 random(11);
    constexpr int trials = 400;
    for (int trial = 0; trial < trials; ++trial) {
        session->screen.wipe();
        session->signal(SIGTSTP);
        // Mostly too close for the program to act on the stop; sometimes not.
        const auto gap = std::chrono::microseconds(trial % 8 == 0   ? 3000
                                                   : trial % 4 == 0 ? 0
                                                                    : random() % 120);
        const auto until = Clock::now() + gap;
        while (Clock::now() < until) {
        }
        session->signal(SIGCONT);
        ASSERT_TRUE(session->waitForText("TERMINAL DEMO", 5))
            << "trial " << trial << " with a gap of " << gap.count() << " us: state "
            << session->processState();
        session->readFor(2);  // a second redraw of the same trial is not taken for the next one's
        ASSERT_NE(session->processState(), 'T')
            << "trial " << trial << " with a gap of " << gap.count() << " us";
    }
    session->readFor(50);
    EXPECT_NE(session->processState(), 'T');
    expectRawMode(session->settings());
    session->send("a");
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->sttySettings(), before);
}

// Started with standard error closed: the program still runs as usual, waits
// without spinning, and its own descriptors keep off 0, 1 and 2.
TEST_F(TerminalTest, WorksWithStandardErrorClosed) {
    PtyOptions options;
    options.standardErrorClosed = true;
    start(options);
    EXPECT_EQ(session->descriptorTarget(2), "/dev/null");
    EXPECT_EQ(session->descriptorTarget(0).substr(0, 9), "/dev/pts/");
    EXPECT_EQ(session->descriptorTarget(1).substr(0, 9), "/dev/pts/");
    const long ticks = session->cpuTicks();
    session->readFor(1000);
    EXPECT_LE(session->cpuTicks() - ticks, 2) << "CPU used while waiting for a key";
    session->send("a");
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->send("\x03");
    EXPECT_EQ(describeStatus(session->waitForExit(5)), exitWith(130));
    EXPECT_EQ(session->sttySettings(), before);
    expectGivenBack(*session);
}

// Too few descriptors for what the program must make: it says which, in one line,
// and leaves the terminal alone. (The sanitizers' runtime checks memory through a
// pipe of its own, so under them the program cannot run at all with only four.)
TEST(TerminalStart, WithoutDescriptorsToSpareSaysWhatFailedAndLeavesTheTerminalAlone) {
    struct Case {
        int limit;
        const char* message;
    };
#if defined(__SANITIZE_ADDRESS__)
    const Case cases[] = {{5, "triviast: cannot keep standard error: Too many open files\r\n"}};
#else
    const Case cases[] = {{4, "triviast: cannot make the signal pipe: Too many open files\r\n"},
                          {5, "triviast: cannot keep standard error: Too many open files\r\n"}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        PtyOptions options;
        options.openFilesLimit = c.limit;  // the standard three, and a pipe needs two more
        options.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // the leak check needs descriptors too
        PtySession session(demo, options);
        EXPECT_EQ(describeStatus(session.waitForExit()), exitWith(1));
        EXPECT_EQ(session.output, c.message);
        EXPECT_EQ(session.sttySettings(), session.initialSettings);
    }
}

// The sound device through ALSA's file plugin, set by a private configuration:
// output that stalls (a FIFO nobody reads: opening it never returns) or a pipe
// whose reader dies. Neither may hold the program or end it.
class SoundDeviceTest : public TerminalTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/triviast-sound-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    void startWithDevice(const std::string& file) {
        const std::filesystem::path configuration = directory_ / "asound.conf";
        std::ofstream(configuration) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
                                     << file << "\"\n  format \"raw\"\n}\n";
        PtyOptions options;
        options.environment = {"ALSA_CONFIG_PATH=" + configuration.string()};
        start(options);
    }
    void startStalled() {
        const std::filesystem::path fifo = directory_ / "stalled";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        startWithDevice(fifo.string());
    }
    std::filesystem::path directory_;
};

TEST_F(SoundDeviceTest, AStalledDeviceHoldsNoWayOut) {
    struct Case {
        const char* name;
        std::string_view typed;
        int signalNumber;
        int exitStatus;
    };
    for (const Case& c : {Case{"the normal end", "q", 0, 0}, Case{"Ctrl-C", "\x03", 0, 130},
                          Case{"SIGTERM", "", SIGTERM, 143}, Case{"SIGHUP", "", SIGHUP, 129}}) {
        SCOPED_TRACE(c.name);
        if (session) {
            session.reset();
            std::filesystem::remove(directory_ / "stalled");
        }
        startStalled();
        session->send("t");  // the first tone: the audio thread is held opening the device
        ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
        session->readFor(200);
        const auto sent = Clock::now();
        if (!c.typed.empty()) session->send(c.typed);
        if (c.signalNumber != 0) session->signal(c.signalNumber);
        EXPECT_EQ(describeStatus(session->waitForExit(5)), exitWith(c.exitStatus));
        EXPECT_LE(millisecondsSince(sent), leaveWithin.count());
        EXPECT_EQ(session->sttySettings(), before);
        expectGivenBack(*session);
        EXPECT_EQ(session->screen.rowText(1), "TERMINAL DEMO");
    }
}

TEST_F(SoundDeviceTest, ADeviceThatDiesIsSilentAndTheProgramGoesOn) {
    startWithDevice("|head -c 2000 > /dev/null");
    for (int tone = 1; tone <= 4; ++tone) {
        session->send("t");
        ASSERT_TRUE(session->waitForText("KEY " + std::to_string(tone) + " CHARACTER"))
            << "tone " << tone << ": " << describeStatus(session->waitForExit(0));
        session->readFor(150);
    }
    const auto sent = Clock::now();
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit(5)), exitWith(0));
    EXPECT_LE(millisecondsSince(sent), leaveWithin.count());
    EXPECT_EQ(session->sttySettings(), before);
    expectGivenBack(*session);
}

// A real sound server of the test's own: PulseAudio with a null sink on a private
// socket, reached through ALSA's pulse plugin. It plays at the pace of a real
// device, so queued sound takes real time; stopped with SIGSTOP, every call into
// it stalls.
class PulseAudioTest : public TerminalTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/triviast-pulse-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory_ = pattern;
        const std::string socket = (directory_ / "socket").string();
        const std::string runtime = (directory_ / "runtime").string();
        const std::string home = directory_.string();
        server_ = ::fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
            const int nowhere = ::open("/dev/null", O_RDWR);
            ::dup2(nowhere, STDOUT_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
            const std::string protocol = "module-native-protocol-unix socket=" + socket + " auth-anonymous=1";
            ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                     "--disable-shm=yes", "-L", "module-null-sink", "-L", protocol.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(socket) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(std::filesystem::exists(socket)) << "the sound server did not start";
        const std::filesystem::path configuration = directory_ / "asound.conf";
        std::ofstream(configuration) << "pcm.!default { type pulse server \"unix:" << socket
                                     << "\" }\nctl.!default { type pulse server \"unix:" << socket
                                     << "\" }\n";
        options_.environment = {"ALSA_CONFIG_PATH=" + configuration.string()};
    }
    void TearDown() override {
        session.reset();
        if (server_ > 0) {
            ::kill(server_, SIGCONT);
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    std::filesystem::path directory_;
    pid_t server_ = -1;
    PtyOptions options_;
};

// A signal during a long tone drops what is queued instead of playing it out.
TEST_F(PulseAudioTest, ASignalDuringATuneLeavesAtOnce) {
    for (const auto& [name, typed, signalNumber, status] :
         {std::tuple{"Ctrl-C", "\x03", 0, 130}, std::tuple{"SIGTERM", "", SIGTERM, 143}}) {
        SCOPED_TRACE(name);
        start(options_);
        session->send("j");  // a tone through a 2 s wait: all of it queued at once
        session->readFor(300);
        const auto sent = Clock::now();
        if (*typed != '\0') session->send(typed);
        if (signalNumber != 0) session->signal(signalNumber);
        EXPECT_EQ(describeStatus(session->waitForExit(5)), exitWith(status));
        EXPECT_LE(millisecondsSince(sent), leaveWithin.count());
        EXPECT_EQ(session->sttySettings(), before);
        expectGivenBack(*session);
        session.reset();
    }
}

// The server stopped: whatever the audio thread is in (a write, a drain, a drop)
// waits on it for ever. No way out may wait with it.
TEST_F(PulseAudioTest, AStoppedServerHoldsNoWayOut) {
    struct Case {
        const char* name;
        const char* typed;
        int signalNumber;
        int exitStatus;
    };
    for (const Case& c : {Case{"the normal end", "q", 0, 0}, Case{"Ctrl-C", "\x03", 0, 130},
                          Case{"SIGTERM", "", SIGTERM, 143}}) {
        SCOPED_TRACE(c.name);
        start(options_);
        session->send("t");  // the stream is open and playing
        ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
        session->readFor(100);
        ::kill(server_, SIGSTOP);
        session->send("t");
        ASSERT_TRUE(session->waitForText("KEY 2 CHARACTER")) << "a tone waited on the stopped server";
        session->readFor(300);
        const auto sent = Clock::now();
        if (*c.typed != '\0') session->send(c.typed);
        if (c.signalNumber != 0) session->signal(c.signalNumber);
        EXPECT_EQ(describeStatus(session->waitForExit(5)), exitWith(c.exitStatus));
        EXPECT_LE(millisecondsSince(sent), leaveWithin.count());
        EXPECT_EQ(session->sttySettings(), before);
        expectGivenBack(*session);
        session.reset();
        ::kill(server_, SIGCONT);
    }
}

TEST_F(TerminalTest, ATooSmallWindowShowsANoticeAndTheGameWaitsUntilItGrows) {
    start();
    session->send("a");
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->resize(60, 20);
    ASSERT_TRUE(session->waitForText(windowTooSmallNotice)) << session->screen.dump();
    EXPECT_FALSE(session->screen.contains("TERMINAL DEMO"));
    session->send("x");
    session->readFor(300);
    EXPECT_FALSE(session->screen.contains("KEY 2")) << "a key was taken while the window was too small";

    // Large enough: everything is back as it was, and the key typed at the notice,
    // which asked for none, is gone.
    session->resize(80, 24);
    ASSERT_TRUE(session->waitForText("TERMINAL DEMO")) << session->screen.dump();
    session->readFor(300);
    EXPECT_FALSE(session->screen.contains("KEY 2")) << "a key typed while the window was too small was taken";
    EXPECT_EQ(session->screen.rowText(1), "TERMINAL DEMO");
    EXPECT_EQ(session->screen.rowText(3), "Q QUITS  L LINE  W WAIT  C COLOURS");
    EXPECT_FALSE(session->screen.contains(windowTooSmallNotice));
    session->send("b");
    ASSERT_TRUE(session->waitForText("KEY 2 CHARACTER")) << session->screen.dump();

    // A larger window: the screen in its middle, ten columns in and two rows down.
    session->resize(100, 30);
    session->screen.wipe();  // a terminal may rewrap or lose its contents on a resize
    ASSERT_TRUE(session->waitForText("TERMINAL DEMO")) << "no redraw after a resize";
    EXPECT_EQ(session->screen.rowText(3), std::string(10, ' ') + "TERMINAL DEMO");
    EXPECT_EQ(session->screen.rowText(8), std::string(10, ' ') + "KEY 2 CHARACTER");
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->screen.problems, std::vector<std::string>{});
    EXPECT_EQ(session->screen.scrolls, 0);
}

// A key that comes in the same wake-up as a resize below the smallest size, or as
// a stop, is taken by the notice or dropped by the suspend before the program
// comes back to the terminal: it must not then wait in a read for a byte that is
// gone. Stopped, a key typed, the window too small, continued, then large again:
// the key is taken, and every time.
TEST_F(TerminalTest, AKeyTakenWhileASignalWasHandledNeverLeavesItWaitingInARead) {
    PtyOptions options;
    options.asJob = true;
    start(options);
    constexpr int trials = 200;
    for (int trial = 1; trial <= trials; ++trial) {
        session->signal(SIGSTOP);
        session->send("a");
        session->resize(60, 20);
        session->signal(SIGCONT);
        session->resize(80, 25);
        ASSERT_TRUE(session->waitForText("KEY " + std::to_string(trial) + " CHARACTER", 5))
            << "trial " << trial << ", state " << session->processState() << "\n"
            << session->screen.dump();
    }
    // A key and Ctrl-Z together, then fg: the key may be dropped with the stop, but
    // a resize is always drawn and the next Ctrl-Z always stops it.
    for (int trial = 0; trial < 20; ++trial) {
        session->send("b\x1A");
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (session->processState() != 'T' && Clock::now() < deadline) session->readFor(5);
        ASSERT_EQ(session->processState(), 'T') << "trial " << trial;
        session->signal(SIGCONT);
        ASSERT_TRUE(session->waitForText("TERMINAL DEMO", 5)) << "trial " << trial;
        session->resize(trial % 2 == 0 ? 100 : 80, trial % 2 == 0 ? 30 : 25);
        session->screen.wipe();
        ASSERT_TRUE(session->waitForText("TERMINAL DEMO", 5)) << "no redraw after a resize, trial " << trial;
    }
    session->send("\x1A");
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (session->processState() != 'T' && Clock::now() < deadline) session->readFor(5);
    ASSERT_EQ(session->processState(), 'T') << "Ctrl-Z did not stop it";
    session->signal(SIGCONT);
    ASSERT_TRUE(session->waitForText("TERMINAL DEMO", 5));
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->sttySettings(), before);
}

// With the terminal's output stopped (Ctrl-S, Scroll Lock) the program waits in a
// write of its screen; a way out still ends it at once, gives the settings back and
// starts the output again, so that the shell's prompt can be seen.
struct StoppedOutputCase {
    const char* name;
    std::string_view typed;
    int signalNumber;
    int exitStatus;
};

void PrintTo(const StoppedOutputCase& c, std::ostream* out) {
    *out << c.name;
}

class StoppedOutputTest : public TerminalTest, public ::testing::WithParamInterface<StoppedOutputCase> {};

TEST_P(StoppedOutputTest, AWayOutEndsItWhileTheOutputIsStopped) {
    const StoppedOutputCase& c = GetParam();
    start();
    session->send("a");
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->stopOutput();
    session->send("b");  // its screen cannot be written
    session->readFor(200);
    ASSERT_FALSE(session->screen.contains("KEY 2")) << "the output was not stopped";
    const auto sent = Clock::now();
    if (!c.typed.empty()) session->send(c.typed);
    if (c.signalNumber != 0) session->signal(c.signalNumber);
    const std::optional<int> status = session->waitForExit(5);
    const long long took = millisecondsSince(sent);
    session->startOutput();
    EXPECT_EQ(describeStatus(status), exitWith(c.exitStatus));
    EXPECT_LE(took, leaveWithin.count());
    EXPECT_EQ(session->sttySettings(), before);
    EXPECT_NE(session->output.find("\x1B[?25h"), std::string::npos) << "the cursor was not shown again";
    EXPECT_TRUE(session->screen.autowrap);
}

INSTANTIATE_TEST_SUITE_P(Terminal, StoppedOutputTest,
                         ::testing::Values(StoppedOutputCase{"CtrlC", "\x03", 0, 130},
                                           StoppedOutputCase{"Sigterm", "", SIGTERM, 143},
                                           StoppedOutputCase{"Sighup", "", SIGHUP, 129}),
                         [](const auto& param) { return std::string(param.param.name); });

// A redraw for a new size that never reached the terminal: the prompt goes below
// the screen it shows, drawn for the old size two rows lower.
TEST_F(TerminalTest, ThePromptComesBelowTheScreenShownWhenARedrawWasDropped) {
    PtyOptions options;
    options.rows = 29;
    start(options);
    session->send("a");
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    ASSERT_EQ(session->screen.rowText(3), "TERMINAL DEMO");
    ASSERT_EQ(session->screen.rowText(14), "c") << session->screen.dump();  // row 12 of the screen: its last
    session->stopOutput();
    session->resize(80, 25);
    session->readFor(100);
    session->send("\x03");
    const std::optional<int> status = session->waitForExit(5);
    session->startOutput();
    ASSERT_EQ(describeStatus(status), exitWith(130));
    EXPECT_EQ(session->screen.rowText(3), "TERMINAL DEMO");
    EXPECT_EQ(session->screen.cursorRow, 15) << session->screen.dump();
    EXPECT_EQ(session->screen.cursorColumn, 1);
}

// A window too small for the whole notice shows as much of it as fits, broken
// between words; one of a single cell its first letter.
TEST_F(TerminalTest, TheTooSmallNoticeShowsWhatFitsInATinyWindow) {
    start();
    struct Size {
        int columns;
        int rows;
        std::vector<std::string> shown;
    };
    const std::vector<Size> sizes{
        {1, 1, {"P"}},
        {20, 5, {"PLEASE ENLARGE THE", "WINDOW TO 80x24"}},
        {8, 3, {"PLEASE", "ENLARGE", "THE"}},
        {34, 2, {"PLEASE ENLARGE THE WINDOW TO 80x24"}},
    };
    for (const Size& size : sizes) {
        session->resize(size.columns, size.rows);
        session->screen.wipe();
        ASSERT_TRUE(session->waitForText(size.shown.front())) << size.columns << "x" << size.rows;
        session->readFor(50);
        for (std::size_t row = 0; row < size.shown.size(); ++row)
            EXPECT_EQ(session->screen.rowText(static_cast<int>(row) + 1), size.shown[row])
                << size.columns << "x" << size.rows << " row " << row + 1;
        EXPECT_EQ(session->screen.problems, std::vector<std::string>{}) << size.columns << "x" << size.rows;
    }
    session->resize(80, 25);
    ASSERT_TRUE(session->waitForText("TERMINAL DEMO"));
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->screen.scrolls, 0);
}

TEST_F(TerminalTest, ColoursReachTheTerminalAsTheirAnsiNumbersOnBlack) {
    start();
    session->send("c");
    ASSERT_TRUE(session->waitForText("ABCDEFGHIJKLMNOP"));
    // Letter A+n is written in PC colour n.
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(shownColour(session->screen.at(colour + 1, 13).text), paletteShown(colour))
            << "colour " << colour;
    EXPECT_NE(session->output.find("\x1B[31mE"), std::string::npos) << "red (4) as SGR 31";
    EXPECT_NE(session->output.find("\x1B[91mM"), std::string::npos) << "light red (12) as SGR 91";
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column)
            ASSERT_EQ(shownColour(session->screen.at(column, row).background), paletteShown(0))
                << column << "," << row;
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
}

TEST_F(TerminalTest, NoCpuIsUsedWhileWaitingForAKey) {
    start();
    session->send("\x1B");  // a lone Esc: the short timeout, then a key, then waiting again
    ASSERT_TRUE(session->waitForText("KEY 1 ESCAPE"));
    const long ticks = session->cpuTicks();
    session->readFor(2000);
    EXPECT_EQ(session->processState(), 'S');
    EXPECT_LE(session->cpuTicks() - ticks, 2) << "CPU used while blocked on the keyboard";
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
}

TEST_F(TerminalTest, KeysTypedDuringAWaitStayQueuedInOrder) {
    start();
    session->send("wab");
    ASSERT_TRUE(session->waitForText("KEY 3 CHARACTER"));
    EXPECT_EQ(session->screen.rowText(12), "ccc");
    const std::string waited = session->screen.rowText(11);  // "WAITED n MS"
    ASSERT_EQ(waited.substr(0, 7), "WAITED ") << waited;
    EXPECT_GE(std::stoi(waited.substr(7)), 300) << "the wait ended early";
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
}

// The other side: a key typed once the wait has begun (its screen drawn) was typed
// at a screen the player had not seen yet, and never counts; the next one does.
TEST_F(TerminalTest, AKeyTypedDuringAWaitIsDroppedAndTheNextOneCounts) {
    start();
    session->send("j");  // a tone through a 2 s wait
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->send("x");
    ASSERT_TRUE(session->waitForText("WAITED "));
    session->send("y");
    ASSERT_TRUE(session->waitForText("KEY 2 CHARACTER"));
    EXPECT_EQ(session->screen.rowText(7).substr(0, 12), "SELECTION y|");
    EXPECT_EQ(session->screen.rowText(12), "cc");
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
}

TEST_F(TerminalTest, TextHoldingAnEscapeSequenceIsShownNotObeyed) {
    start();
    session->send("s");  // writes "X", ESC [ 2 J, BEL, "Y" through the console
    ASSERT_TRUE(session->waitForText("X [2J Y"));
    EXPECT_EQ(session->screen.erasedScreens, 1);
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->screen.problems, std::vector<std::string>{});
}

TEST_F(TerminalTest, StandardErrorStaysOffTheScreenAndComesBackAtTheEnd) {
    start();
    session->send("e");  // writes "STDERR NOISE" to standard error during the game
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->output.find("STDERR NOISE"), std::string::npos);
    EXPECT_NE(session->output.find("STDERR BACK"), std::string::npos) << "standard error not given back";
    EXPECT_EQ(session->screen.problems, std::vector<std::string>{});
}

struct NotTerminalCase {
    const char* name;
    std::optional<std::string> term;
    bool inputFromNull;
    bool outputToNull;
    std::string_view message;
    bool noControllingTerminal = false;
};

constexpr std::string_view notATerminal =
    "triviast: the game needs an interactive terminal (standard input and output a terminal, TERM set)\r\n";
constexpr std::string_view notControlling =
    "triviast: the terminal is not the game's controlling terminal (Ctrl-C, Ctrl-Z and resizes come only "
    "through one)\r\n";

void PrintTo(const NotTerminalCase& c, std::ostream* out) {
    *out << c.name;
}

class NotATerminalTest : public ::testing::TestWithParam<NotTerminalCase> {};

TEST_P(NotATerminalTest, SaysSoInOneLineAndLeavesTheTerminalAlone) {
    const NotTerminalCase& c = GetParam();
    PtyOptions options;
    options.term = c.term;
    options.standardInputFromNull = c.inputFromNull;
    options.standardOutputToNull = c.outputToNull;
    options.noControllingTerminal = c.noControllingTerminal;
    PtySession session(demo, options);
    EXPECT_EQ(describeStatus(session.waitForExit()), exitWith(1));
    // The message came through standard error, the terminal still in its usual mode.
    EXPECT_EQ(session.output, c.message);
    EXPECT_EQ(session.sttySettings(), session.initialSettings);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, NotATerminalTest,
    ::testing::Values(
        NotTerminalCase{"TermUnset", std::nullopt, false, false, notATerminal},
        NotTerminalCase{"TermEmpty", "", false, false, notATerminal},
        NotTerminalCase{"InputNotATerminal", "xterm", true, false, notATerminal},
        NotTerminalCase{"OutputNotATerminal", "xterm", false, true, notATerminal},
        // Plain mode needs a terminal as much.
        NotTerminalCase{"DumbAndInputNotATerminal", "dumb", true, false, notATerminal},
        NotTerminalCase{"DumbAndOutputNotATerminal", "dumb", false, true, notATerminal},
        NotTerminalCase{"DumbAndNotItsControllingTerminal", "dumb", false, false, notControlling, true},
        // As under setsid: no Ctrl-C, Ctrl-Z or resize would ever reach it.
        NotTerminalCase{"NotItsControllingTerminal", "xterm", false, false, notControlling, true}),
    [](const ::testing::TestParamInfo<NotTerminalCase>& test) { return std::string(test.param.name); });

struct LineCase {
    const char* name;
    std::string_view typed;  // after the command that starts the line, up to and with Enter
    std::string_view line;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadLineThroughTheTerminal : public TerminalTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ReadLineThroughTheTerminal, EditsEchoesAndReturns) {
    const LineCase& c = GetParam();
    start();
    session->send("l");
    ASSERT_TRUE(session->waitForText("NAME?"));
    session->send(c.typed);
    ASSERT_TRUE(session->waitForText("LINE [")) << session->screen.dump();
    EXPECT_EQ(session->screen.rowText(10), "LINE [" + std::string(c.line) + "]");
    EXPECT_EQ(session->screen.rowText(9), "NAME? " + std::string(c.line));
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->screen.problems, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, ReadLineThroughTheTerminal,
    ::testing::Values(LineCase{"Plain", "Ann Lee\r", "Ann Lee"},
                      LineCase{"BackspaceBothWays",
                               "Ann\x7F\x08"
                               "bby\r",
                               "Abby"},
                      LineCase{"AtMostTenCharacters", "abcdefghijklmn\r", "abcdefghij"},
                      LineCase{"SequencesAndControlsIgnored",
                               "a\x1B[Db\x01"
                               "c\t\x1BOPX\x1B[200~\r",
                               "abcX"},
                      LineCase{"AccentedLettersAreOneCharacterEach", "\xC3\xA9t\xC3\xA9\x7F\r", "\xC3\xA9t"},
                      LineCase{"LineFeedEndsToo", "Bo\n", "Bo"},
                      LineCase{"WideCharacterKept",
                               "a\xE4\xB8\xAD"
                               "b\r",
                               "a\xE4\xB8\xAD"
                               "b"},
                      LineCase{"WideCharacterAtTheLimitNotKept", "abcdefghi\xE4\xB8\xAD\r", "abcdefghi"},
                      LineCase{"BackspaceRemovesAWideCharacterWhole",
                               "a\xE4\xB8\xAD\x7F"
                               "b\r",
                               "ab"},
                      LineCase{"CombiningMarkStaysOnItsLetter",
                               "\xCC\x81"
                               "e\xCC\x81\x7F"
                               "e\xCC\x81\r",
                               "e\xCC\x81"}),
    [](const ::testing::TestParamInfo<LineCase>& test) { return std::string(test.param.name); });

// One letter per kind of key, as terminal_demo logs them.
char kindLetter(const Key& key) {
    return "cEBTXKSUI"[static_cast<int>(key.kind)];
}

TEST_F(TerminalTest, EveryByteAKeyboardCanSendGivesKeysAndNoControlByteComesBack) {
    // Every byte but the three that signal, then whole sequences and characters.
    std::string typed;
    for (int byte = 0; byte < 256; ++byte)
        if (byte != 0x03 && byte != 0x1A && byte != 0x1C) typed += static_cast<char>(byte);
    typed += "\x1B[A\x1B[1;5C\x1BOP\x1B[[A\x1B[200~pasted\x1B[201~\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\nz";
    KeyDecoder decoder;
    decoder.feed(typed);
    decoder.elapse(escapeTimeoutMilliseconds);
    std::string letters;
    while (decoder.hasKey()) letters += kindLetter(decoder.takeKey());

    session = std::make_unique<PtySession>(demo, PtyOptions{{"echo", std::to_string(letters.size())}});
    ASSERT_TRUE(session->waitForText("KEY?"));
    session->send(typed);
    ASSERT_EQ(describeStatus(session->waitForExit()), exitWith(0)) << session->screen.dump();
    std::string logged;
    for (int row = 12; row <= 22; ++row) logged += session->screen.rowText(row);
    EXPECT_EQ(logged, letters);
    EXPECT_EQ(session->screen.rowText(7), "SELECTION z|");
    EXPECT_EQ(session->screen.problems, std::vector<std::string>{});
}

TEST_F(TerminalTest, AnArrowKeyIsOneKeyWithoutACharacter) {
    session = std::make_unique<PtySession>(demo, PtyOptions{{"echo", "2"}});
    ASSERT_TRUE(session->waitForText("KEY?"));
    session->send("\x1B[A");
    ASSERT_TRUE(session->waitForText("KEY 1 SPECIAL"));
    EXPECT_EQ(session->screen.rowText(7), "SELECTION  |");
    session->send("\x1B");
    ASSERT_TRUE(session->waitForText("KEY 2 ESCAPE")) << "a lone Esc never came";
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
}

bool waitForState(const PtySession& session, char state, int seconds = 5) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (session.processState() != state && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return session.processState() == state;
}

// Started in the background while another program holds the terminal in its own
// modes (`(sleep 1; exec triviast) & triviast`): the program stops at once, draws
// nothing and changes nothing, and stops again when continued there (bg); brought
// to the foreground once the other has given the terminal back, it gives back
// the settings it finds then, not the other program's.
TEST(TerminalStart, InTheBackgroundItWaitsForTheForegroundAndTakesTheSettingsFoundThere) {
    PtyOptions options;
    options.asJob = true;
    options.inBackground = true;
    options.sttyBefore = "raw -echo";  // as another program in raw mode holds it
    PtySession session(demo, options);
    ASSERT_TRUE(waitForState(session, 'T')) << "not stopped in the background: " << session.processState();
    session.readFor(100);
    EXPECT_EQ(session.output, "") << "written from the background";
    EXPECT_EQ(session.sttySettings(), session.initialSettings);
    session.signal(SIGCONT);  // bg
    session.readFor(100);
    ASSERT_TRUE(waitForState(session, 'T')) << "continued in the background, it did not stop again";
    EXPECT_EQ(session.output, "");
    EXPECT_EQ(session.sttySettings(), session.initialSettings);

    session.stty("sane");  // the other program ends and gives the terminal back
    const std::string found = session.sttySettings();
    session.bringToForeground();
    ASSERT_TRUE(session.waitForText("KEY?")) << session.screen.dump();
    expectRawMode(session.settings());
    session.send("a");
    ASSERT_TRUE(session.waitForText("KEY 1 CHARACTER"));
    session.send("q");
    EXPECT_EQ(describeStatus(session.waitForExit()), exitWith(0));
    EXPECT_EQ(session.sttySettings(), found);
}

// While it was suspended another program (or the user, with stty) changed the
// terminal's settings: they are the ones given back at the end.
TEST_F(TerminalTest, AfterASuspendTheSettingsToGiveBackAreReadAgain) {
    PtyOptions options;
    options.asJob = true;
    start(options);
    session->send("\x1A");
    ASSERT_TRUE(waitForState(*session, 'T')) << "not stopped by Ctrl-Z";
    session->stty("erase ^H -echoctl");
    const std::string changed = session->sttySettings();
    ASSERT_NE(changed, before);
    session->screen.wipe();
    session->signal(SIGCONT);
    ASSERT_TRUE(session->waitForText("TERMINAL DEMO"));
    expectRawMode(session->settings());
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->sttySettings(), changed);
}

// The report modes another program left on (mouse, focus, the paste marks) are off
// while the program has the terminal, the terminal's answers about them never
// count as keys, and the modes are on again on every way out.
struct ReportModesCase {
    const char* name;
    std::string_view typed;
    int signalNumber;
    std::string exitStatus;  // as describeStatus says it
    // Whether a key is read first; else the way out comes at once, the answers
    // perhaps not read yet.
    bool keyFirst = true;
};

void PrintTo(const ReportModesCase& c, std::ostream* out) {
    *out << c.name;
}

class ReportModesTest : public TerminalTest, public ::testing::WithParamInterface<ReportModesCase> {};

const std::set<int> modesLeftOn{1000, 1002, 1006, 1004, 2004};

TEST_P(ReportModesTest, ModesFoundOnAreOffWhileItRunsAndOnAgainAfterItsEnd) {
    const ReportModesCase& c = GetParam();
    PtyOptions options;
    options.modesOn.assign(modesLeftOn.begin(), modesLeftOn.end());
    start(options);
    EXPECT_EQ(session->screen.modesOn, std::set<int>{});
    if (c.keyFirst) {
        session->send("a");
        ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
        EXPECT_EQ(session->screen.rowText(12), "c") << "an answer was taken for a key";
    }
    if (!c.typed.empty()) session->send(c.typed);
    if (c.signalNumber != 0) session->signal(c.signalNumber);
    EXPECT_EQ(describeStatus(session->waitForExit(5)), c.exitStatus);
    EXPECT_EQ(session->screen.modesOn, modesLeftOn);
    EXPECT_EQ(session->sttySettings(), before);
    EXPECT_EQ(session->unreadInput(), 0) << "answers left for the shell";
}

INSTANTIATE_TEST_SUITE_P(Terminal, ReportModesTest,
                         ::testing::Values(ReportModesCase{"NormalEnd", "q", 0, exitWith(0)},
                                           ReportModesCase{"CtrlC", "\x03", 0, exitWith(130)},
                                           ReportModesCase{"Sigterm", "", SIGTERM, exitWith(143)},
                                           ReportModesCase{"Crash", "", SIGSEGV, "killed by signal 11"},
                                           ReportModesCase{"CtrlCAtOnce", "\x03", 0, exitWith(130), false},
                                           ReportModesCase{"SigtermAtOnce", "", SIGTERM, exitWith(143),
                                                           false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TerminalTest, ModesAreGivenBackWhileSuspendedAndOffAgainAfterFg) {
    PtyOptions options;
    options.asJob = true;
    options.modesOn.assign(modesLeftOn.begin(), modesLeftOn.end());
    start(options);
    session->send("a");  // read after the answers
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->send("\x1A");
    ASSERT_TRUE(waitForState(*session, 'T')) << "not stopped by Ctrl-Z: " << session->processState();
    session->readFor(50);
    EXPECT_EQ(session->screen.modesOn, modesLeftOn);
    session->screen.modesOn.erase(1002);  // what another program did meanwhile
    session->screen.wipe();
    session->signal(SIGCONT);
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    session->readFor(50);
    EXPECT_EQ(session->screen.modesOn, std::set<int>{});
    session->send("b");
    ASSERT_TRUE(session->waitForText("KEY 2 CHARACTER"));
    EXPECT_EQ(session->screen.rowText(12), "cc") << "an answer was taken for a key";
    session->send("q");
    EXPECT_EQ(describeStatus(session->waitForExit()), exitWith(0));
    EXPECT_EQ(session->screen.modesOn, (std::set<int>{1000, 1004, 1006, 2004}));
}

// A terminal that does not say which modes are on (tmux, GNU screen) has them
// left off; one that answers nothing at all costs nothing but that. Either way
// the keys are the keys typed, a lone Esc too.
TEST(TerminalStart, ATerminalThatDoesNotAnswerHasTheModesLeftOff) {
    struct Case {
        const char* name;
        bool answersDevice;
    };
    for (const Case& c : {Case{"answers only what it is", true}, Case{"answers nothing", false}}) {
        SCOPED_TRACE(c.name);
        PtyOptions options{{"echo", "3"}};
        options.modesOn = {1000, 1006};
        options.answersModes = false;
        options.answersDevice = c.answersDevice;
        PtySession session(demo, options);
        ASSERT_TRUE(session.waitForText("KEY?"));
        EXPECT_EQ(session.screen.modesOn, std::set<int>{});
        session.send("\x1B[A");
        ASSERT_TRUE(session.waitForText("KEY 1 SPECIAL"));
        session.send("\x1B");
        ASSERT_TRUE(session.waitForText("KEY 2 ESCAPE"));
        session.send("z");
        EXPECT_EQ(describeStatus(session.waitForExit()), exitWith(0));
        EXPECT_EQ(session.screen.rowText(12), "SXc");
        EXPECT_EQ(session.screen.modesOn, std::set<int>{});
        EXPECT_EQ(session.sttySettings(), session.initialSettings);
    }
}

// Started with signals blocked (a mask outlives exec): those the program handles
// work as ever, and the mask it was started with is what it leaves with.
struct BlockedCase {
    const char* name;
    int blocked;
    std::string_view typed;
    int signalNumber;
    int exitStatus;         // 0: a resize instead, the screen drawn in the middle, then q
    const char* maskShown;  // /proc's SigBlk of the blocked signal
};

void PrintTo(const BlockedCase& c, std::ostream* out) {
    *out << c.name;
}

class BlockedSignalTest : public TerminalTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedSignalTest, ASignalBlockedAtTheStartStillWorks) {
    const BlockedCase& c = GetParam();
    PtyOptions options;
    options.blockedSignals = {c.blocked};
    start(options);
    session->send("k");  // the mask at the end, once the terminal is given back
    ASSERT_TRUE(session->waitForText("KEY 1 CHARACTER"));
    if (c.exitStatus == 0) {
        session->resize(100, 30);
        ASSERT_TRUE(session->waitForText(std::string(10, ' ') + "TERMINAL DEMO")) << session->screen.dump();
        session->send("q");
    }
    if (!c.typed.empty()) session->send(c.typed);
    if (c.signalNumber != 0) session->signal(c.signalNumber);
    EXPECT_EQ(describeStatus(session->waitForExit(5)), exitWith(c.exitStatus));
    EXPECT_EQ(session->sttySettings(), before);
    EXPECT_NE(session->output.find(std::string("SIGBLK ") + c.maskShown), std::string::npos)
        << "the mask it was started with is not given back:\n"
        << session->output.substr(session->output.size() > 300 ? session->output.size() - 300 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, BlockedSignalTest,
    ::testing::Values(BlockedCase{"SigintCtrlC", SIGINT, "\x03", 0, 130, "0000000000000002"},
                      BlockedCase{"SigquitCtrlBackslash", SIGQUIT, "\x1C", 0, 131, "0000000000000004"},
                      BlockedCase{"Sigterm", SIGTERM, "", SIGTERM, 143, "0000000000004000"},
                      BlockedCase{"SigwinchResize", SIGWINCH, "", 0, 0, "0000000008000000"}),
    [](const auto& param) { return std::string(param.param.name); });

// Settings found without the signal keys (stty raw, -isig, the keys undefined):
// Ctrl-C, Ctrl-\ and Ctrl-Z still do what they do, and the settings found are
// given back exactly.
TEST(TerminalStart, FoundWithoutSignalKeysCtrlCCtrlBackslashAndCtrlZStillWork) {
    struct Way {
        const char* name;
        std::string_view typed;
        int exitStatus;  // 0: Ctrl-Z, then fg and q
    };
    for (const char* found : {"raw", "-isig", "intr undef quit undef susp undef"}) {
        for (const Way& way :
             {Way{"Ctrl-C", "\x03", 130}, Way{"Ctrl-\\", "\x1C", 131}, Way{"Ctrl-Z", "\x1A", 0}}) {
            SCOPED_TRACE(std::string("stty ") + found + ", " + way.name);
            PtyOptions options;
            options.asJob = true;
            options.sttyBefore = found;
            PtySession session(demo, options);
            ASSERT_TRUE(session.waitForText("KEY?"));
            session.send(way.typed);
            if (way.exitStatus == 0) {
                ASSERT_TRUE(waitForState(session, 'T')) << "Ctrl-Z did not suspend it";
                EXPECT_EQ(session.sttySettings(), session.initialSettings);
                session.screen.wipe();
                session.signal(SIGCONT);
                ASSERT_TRUE(session.waitForText("TERMINAL DEMO"));
                session.send("q");
            }
            EXPECT_EQ(describeStatus(session.waitForExit(5)), exitWith(way.exitStatus));
            EXPECT_EQ(session.sttySettings(), session.initialSettings);
        }
    }
}

// Under a small stack limit (ulimit -s 64) the terminfo library alone would need
// more than the program has.
TEST(TerminalStart, StartsAndRunsUnderASmallStackLimit) {
    for (const int kilobytes : {64, 100}) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB");
        PtyOptions options;
        options.stackLimitKilobytes = kilobytes;
        PtySession session(demo, options);
        ASSERT_TRUE(session.waitForText("KEY?")) << describeStatus(session.waitForExit(0));
        session.send("lAnn\r");
        ASSERT_TRUE(session.waitForText("LINE [Ann]"));
        session.send("c");
        ASSERT_TRUE(session.waitForText("ABCDEFGHIJKLMNOP"));
        session.send("q");
        EXPECT_EQ(describeStatus(session.waitForExit()), exitWith(0));
        EXPECT_EQ(session.sttySettings(), session.initialSettings);
    }
}

}  // namespace
}  // namespace triviast

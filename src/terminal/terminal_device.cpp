#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/clock.h"
#include "terminal_codec/escape_codes.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/way_out.h"

namespace triviast {

namespace {

using way_out::shared;
using way_out::terminalIn;
using way_out::terminalOut;

constexpr std::string_view notATerminalMessage =
    "triviast: the game needs an interactive terminal (standard input and output a terminal, TERM set)\n";
constexpr std::string_view dumbTerminalMessage =
    "triviast: the game needs an interactive terminal (TERM is dumb, which cannot move the cursor)\n";
constexpr std::string_view notControllingMessage =
    "triviast: the terminal is not the game's controlling terminal (Ctrl-C, Ctrl-Z and resizes come only "
    "through one)\n";
constexpr std::string_view backgroundMessage =
    "triviast: the game is in the background of its terminal, and nothing can bring it to the foreground\n";

// How long the terminal's answers are picked out of the keys after the questions
// go (a terminal that answers does so at once, over a slow link within a round
// trip); and how long a way out or a suspend waits for those still to come,
// which would otherwise reach the shell.
constexpr auto answersAwaited = std::chrono::milliseconds(1000);
constexpr auto answersAwaitedAtTheEnd = std::chrono::milliseconds(50);
// The usual signal keys, for settings found without them: Ctrl-C, Ctrl-\, Ctrl-Z.
constexpr std::array<std::pair<int, cc_t>, 3> signalKeys{{{VINTR, 0x03}, {VQUIT, 0x1C}, {VSUSP, 0x1A}}};

// What could not be made, with the system's reason, in one line.
std::string cannotMessage(std::string_view what, int error) {
    std::string message = "triviast: cannot ";
    message += what;
    message += ": ";
    message += std::strerror(error);
    message += "\n";
    return message;
}

std::string rawModeMessage(int error) {
    return cannotMessage("put the terminal in raw mode", error);
}

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    return set;
}

// A descriptor of our own above the standard three, close-on-exec; the original
// is closed. A failure (-1) passes through with its errno.
int aboveStandard(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

timespec asTimespec(Duration duration) {
    const std::int64_t nanoseconds = std::chrono::nanoseconds(duration).count();
    return {static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
}

// Keys decoded and not yet handed over: beyond this many, as when a terminal's
// buffer is full, further keys are lost (a long paste during a jingle).
constexpr std::size_t maxTypedKeys = 4096;

// Signals reach a program only through its controlling terminal.
bool controllingTerminal() {
    return ::tcgetpgrp(terminalIn) >= 0 && ::tcgetpgrp(terminalOut) >= 0;
}

// Returns once the program's process group holds the terminal's foreground. Until
// then the group is stopped as a read from the background would stop it (SIGTTIN,
// at its default for the while), and the shell brings it back with fg; a bg only
// has it stop again. False when the stop does not take: the group is orphaned,
// with no shell to bring it to the foreground. SIGCONT is blocked around the stop
// so that it stays pending, which tells a stop that took from one that did not;
// it is then taken here (whoever continued the game, the redraw follows anyway).
// A terminal that cannot tell its foreground is left to fail on its own.
bool waitForForeground() {
    const pid_t group = ::getpgrp();
    for (;;) {
        const pid_t foreground = ::tcgetpgrp(terminalIn);
        if (foreground < 0 || foreground == group) return true;
        sigset_t continueOnly;
        sigemptyset(&continueOnly);
        sigaddset(&continueOnly, SIGCONT);
        sigset_t stopOnly;
        sigemptyset(&stopOnly);
        sigaddset(&stopOnly, SIGTTIN);
        sigset_t maskBefore;
        ::pthread_sigmask(SIG_BLOCK, &continueOnly, &maskBefore);
        ::pthread_sigmask(SIG_UNBLOCK, &stopOnly, nullptr);
        struct sigaction stopping {};
        stopping.sa_handler = SIG_DFL;
        sigemptyset(&stopping.sa_mask);
        struct sigaction actionBefore {};
        ::sigaction(SIGTTIN, &stopping, &actionBefore);
        const timespec none{};
        while (::sigtimedwait(&continueOnly, nullptr, &none) == SIGCONT) {
        }
        ::kill(0, SIGTTIN);  // stopped here until fg or bg
        const bool stopped = ::sigtimedwait(&continueOnly, nullptr, &none) == SIGCONT;
        ::sigaction(SIGTTIN, &actionBefore, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
        if (!stopped) return ::tcgetpgrp(terminalIn) == group;
    }
}

// The terminal's settings as they are, to give back; false, with errno, when
// they cannot be read.
bool readSettings() {
    while (::tcgetattr(terminalIn, &shared.saved) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

OpenedTerminal TerminalDevice::open() {
    const char* term = std::getenv("TERM");
    const bool usable = ::isatty(terminalIn) == 1 && ::isatty(terminalOut) == 1 && term != nullptr &&
                        *term != '\0' && shared.open == 0;
    const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
    if (!usable || dumb) return {nullptr, std::string(usable ? dumbTerminalMessage : notATerminalMessage)};
    if (!controllingTerminal()) return {nullptr, std::string(notControllingMessage)};
    // The settings of whoever has the foreground are not the ones to give back.
    if (!waitForForeground()) return {nullptr, std::string(backgroundMessage)};
    if (!readSettings()) return {nullptr, std::string(notATerminalMessage)};
    std::unique_ptr<TerminalDevice> device(new TerminalDevice());
    std::string failure = device->start();
    if (!failure.empty()) device.reset();
    return {std::move(device), std::move(failure)};
}

TerminalDevice::TerminalDevice() = default;

// Makes what the device needs, installs the handlers and puts the terminal in raw
// mode. Returns what could not be made, with all of it given back, or nothing.
std::string TerminalDevice::start() {
    // A closed standard error is given /dev/null, so that nothing opened later
    // (here or in a library) lands on descriptor 2 and is taken for it.
    if (::fcntl(STDERR_FILENO, F_GETFD) < 0) {
        const int nowhere = ::open("/dev/null", O_RDWR);
        if (nowhere >= 0 && nowhere != STDERR_FILENO) {
            ::dup2(nowhere, STDERR_FILENO);
            ::close(nowhere);
        }
    }
    int nowhere = -1;
    bool timerMade = false;
    // What was made is closed again; the terminal has not been touched yet.
    auto cannotStart = [&](std::string_view what, int error) {
        for (int& end : shared.pipe) {
            if (end >= 0) ::close(end);
            end = -1;
        }
        if (shared.savedStderr >= 0) ::close(shared.savedStderr);
        shared.savedStderr = -1;
        if (nowhere >= 0) ::close(nowhere);
        if (timerMade) ::timer_delete(shared.exitTimer);
        return cannotMessage(what, error);
    };
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return cannotStart("make the signal pipe", errno);
    shared.pipe[0] = aboveStandard(ends[0]);
    shared.pipe[1] = aboveStandard(ends[1]);
    if (shared.pipe[0] < 0 || shared.pipe[1] < 0) return cannotStart("make the signal pipe", errno);
    // Messages of libraries (ALSA's among them) must not land on the screen: standard
    // error goes to /dev/null while the game runs.
    shared.savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (shared.savedStderr < 0) return cannotStart("keep standard error", errno);
    nowhere = aboveStandard(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (nowhere < 0) return cannotStart("open /dev/null", errno);
    if (!way_out::makeExitTimer()) return cannotStart("make the exit timer", errno);
    timerMade = true;
    sigset_t stopOnly = stopSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &stopOnly, &maskBefore_);
    stopSignals_ = aboveStandard(::signalfd(-1, &stopOnly, SFD_NONBLOCK | SFD_CLOEXEC));
    if (stopSignals_ < 0) {
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);
        return cannotStart("watch for the stop signal", error);
    }
    shared.leaving = -1;
    shared.open = 1;
    shared.modesOn = 0;
    way_out::installHandlers();
    sigset_t handled;
    sigemptyset(&handled);
    way_out::addHandledSignals(handled);
    ::pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);  // maskBefore_ holds the mask to give back

    // Keys come and characters go in the locale's character set (the program's entry
    // set it from the environment); UTF-8 is decoded and encoded here, others by the
    // C library.
    const bool utf8 = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
    decoder_.setCharacterSet(utf8 ? CharacterSet::Utf8 : CharacterSet::Locale);
    localeCharacters_ = !utf8;
    capabilities_ = readTerminalCapabilities();

    querySize();
    if (!enterRawMode(true)) {
        const int error = errno;
        ::close(nowhere);
        wayOut(1);
        return rawModeMessage(error);
    }

    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
    return {};
}

TerminalDevice::~TerminalDevice() {
    wayOut(0);
}

// Raw mode over the settings to give back, with the report modes off; with
// askModes the terminal is first asked which of them are on, and its answers are
// picked out of the keys as they come. False, with errno, when the terminal
// refuses the settings.
bool TerminalDevice::enterRawMode(bool askModes) {
    termios raw = shared.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | PARMRK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    // Ctrl-C, Ctrl-Z and Ctrl-\ reach the game as signals, even from settings
    // found without them. They flush nothing (NOFLSH): a flush between the look
    // at the input and the read would leave the read waiting for bytes that are
    // gone, and would drop the terminal's answers; the way out and the suspend
    // drop what was typed themselves.
    raw.c_lflag |= ISIG | NOFLSH;
    for (const auto& [index, key] : signalKeys)
        if (raw.c_cc[index] == _POSIX_VDISABLE) raw.c_cc[index] = key;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    int result = 0;
    while ((result = ::tcsetattr(terminalIn, TCSANOW, &raw)) != 0 && errno == EINTR) {
    }
    if (result != 0) return false;
    shared.raw = 1;
    // The questions go before the modes are turned off: the terminal answers them
    // in order, with the modes as they were found.
    std::string sent;
    if (askModes) {
        for (const int mode : escape::reportModes) escape::appendModeQuery(sent, mode);
        sent += escape::askDevice;
        replies_.asked();
        repliesDeadline_ = MonotonicClock::now() + answersAwaited;
    }
    for (const int mode : escape::reportModes) escape::appendModeOff(sent, mode);
    sent += escape::autowrapOff;
    writeAll(sent);
    fullRedraw_ = true;
    return true;
}

// After a stop: the terminal is taken again once the game is in the foreground,
// and if it was given back (a suspend), with the settings and report modes it
// has now, which another program may have changed meanwhile, to give back.
void TerminalDevice::retakeTerminal() {
    const bool givenBack = shared.raw == 0;
    if (!waitForForeground()) leave(1, backgroundMessage);
    if (givenBack && !readSettings()) leave(1, rawModeMessage(errno));
    if (!enterRawMode(givenBack)) leave(1, rawModeMessage(errno));
}

// Bytes read from the terminal: its answers are taken, the rest are keys.
void TerminalDevice::takeBytes(std::string_view bytes) {
    std::string keys;
    if (replies_.awaiting() || replies_.holding()) {
        replies_.take(bytes, keys);
        shared.modesOn = replies_.modesOn();
        bytes = keys;
    }
    if (bytes.empty()) return;
    waitedNanoseconds_ = 0;
    decoder_.feed(bytes);
    lastRead_ = seenEmpty_;
    takeDecodedKeys(lastRead_);
}

// The answers that did not come in time are waited for no longer; what was held
// as the start of one is keys.
void TerminalDevice::giveUpReplies() {
    std::string keys;
    replies_.giveUp(keys);
    if (keys.empty()) return;
    decoder_.feed(keys);
    takeDecodedKeys(lastRead_);
}

// Answers still to come are read for a moment before the terminal is given back:
// after it they would be echoed on the screen and read by the shell. Whatever
// else comes meanwhile is dropped, as giving the terminal back drops what was
// typed. Nothing here ends the program (it runs inside the way out).
void TerminalDevice::awaitReplies() {
    const Moment until = std::min(MonotonicClock::now() + answersAwaitedAtTheEnd, repliesDeadline_);
    std::array<char, 256> bytes{};
    while (replies_.awaiting()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - MonotonicClock::now()).count();
        if (left <= 0) break;
        pollfd in{terminalIn, POLLIN, 0};
        const int ready = ::poll(&in, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (in.revents & POLLIN) == 0) break;
        const ssize_t count = ::read(terminalIn, bytes.data(), bytes.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        std::string dropped;
        replies_.take(std::string_view(bytes.data(), static_cast<std::size_t>(count)), dropped);
        shared.modesOn = replies_.modesOn();
    }
    std::string dropped;
    replies_.giveUp(dropped);
}

int TerminalDevice::finish(const Screen& last) {
    if (shared.open != 0) model_ = last;
    return wayOut(0);
}

// Every way out: the last screen, the terminal given back, the
// program's signal actions and descriptors as they were. Returns the status the
// program leaves with: the one given, or that of a signal that came first. The
// exit timer runs meanwhile, so that nothing here can hold the program.
int TerminalDevice::wayOut(int status) {
    if (shared.open == 0) return status;
    int before = -1;
    if (shared.leaving.compare_exchange_strong(before, status))
        way_out::startExitTimer();
    else
        status = before;
    shared.open = 0;  // from here on a failing write ends nothing
    awaitReplies();
    if (shared.raw != 0 && largeEnough()) paintModel();
    way_out::restoreTerminal(status != 0);
    way_out::removeHandlers();
    ::close(shared.pipe[0]);
    ::close(shared.pipe[1]);
    shared.pipe[0] = shared.pipe[1] = -1;
    ::close(stopSignals_);
    stopSignals_ = -1;
    ::pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);  // a stop waiting now takes effect
    if (shared.savedStderr >= 0) {
        ::dup2(shared.savedStderr, STDERR_FILENO);
        ::close(shared.savedStderr);
        shared.savedStderr = -1;
    }
    shared.leaving = -1;
    return status;
}

void TerminalDevice::leave(int status, std::string_view message) {
    throw DeviceEnded{wayOut(status), std::string(message)};
}

bool TerminalDevice::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(terminalOut, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd out{terminalOut, POLLOUT, 0};
            ::poll(&out, 1, -1);
            continue;
        }
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void TerminalDevice::querySize() {
    winsize size{};
    if (::ioctl(terminalOut, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns_ = size.ws_col;
        rows_ = size.ws_row;
    } else {
        // A terminal that does not tell its size is taken to be the game's.
        columns_ = screenColumns;
        rows_ = screenRows;
    }
}

bool TerminalDevice::largeEnough() const {
    return columns_ >= smallestColumns && rows_ >= smallestRows;
}

int TerminalDevice::visibleRows() const {
    return std::min(rows_, screenRows);
}

// The screen sits in the middle of a larger window; in one of 80 columns and 24 or
// 25 rows it fills it from the top left.
ScreenPainter::Terminal TerminalDevice::placement() const {
    ScreenPainter::Terminal terminal;
    terminal.backColourErase = capabilities_.backColourErase;
    terminal.eraseCharacters = capabilities_.eraseCharacters;
    terminal.columnAndRowAddress = capabilities_.columnAndRowAddress;
    terminal.localeCharacters = localeCharacters_;
    terminal.windowColumns = columns_;
    terminal.windowRows = rows_;
    terminal.originColumn = columns_ > screenColumns ? (columns_ - screenColumns) / 2 + 1 : 1;
    terminal.originRow = rows_ > screenRows ? (rows_ - screenRows) / 2 + 1 : 1;
    return terminal;
}

void TerminalDevice::paintModel() {
    const ScreenPainter::Terminal terminal = placement();
    painter_.setTerminal(terminal);
    if (fullRedraw_) painter_.invalidate();
    fullRedraw_ = false;
    out_.clear();
    painter_.paint(model_, visibleRows(), out_);
    const int lastRow = std::min(model_.lastRowWritten, visibleRows());
    writeScreen(lastRow > 0 ? lastRow + terminal.originRow - 1 : 0);
}

// Until a screen is written whole the terminal may still show the one before,
// which is where a way out meanwhile puts the prompt (see restoreTerminal).
void TerminalDevice::writeScreen(int promptRow) {
    shared.drawingRow = promptRow;
    const bool written = writeAll(out_);
    shared.promptRow = promptRow;
    shared.drawingRow = -1;
    if (!written && shared.open != 0) leave(1, "triviast: cannot write to the terminal\n");
}

// The notice, in as many rows as the window has, broken between words; a word
// wider than the window is cut. Returns the rows it takes.
int TerminalDevice::appendNotice() {
    const auto width = static_cast<std::size_t>(std::max(columns_, 1));
    std::string_view rest = windowTooSmallNotice;
    int row = 0;
    while (!rest.empty() && row < rows_) {
        std::size_t take = std::min(rest.size(), width);
        if (take < rest.size()) {
            const std::size_t blank = rest.substr(0, take + 1).rfind(' ');
            if (blank != std::string_view::npos && blank > 0) take = blank;
        }
        ++row;
        if (row > 1) out_ += "\r\n";
        out_ += rest.substr(0, take);
        rest.remove_prefix(take);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    return row;
}

void TerminalDevice::refresh() {
    for (;;) {
        if (largeEnough()) {
            paintModel();
            return;
        }
        // Too small: a notice, and the game waits until a resize, or another signal,
        // says to look again. Keys typed meanwhile were typed at no screen of the
        // game: they are dropped, those typed before it are kept.
        readPendingInput();
        const std::size_t typedBefore = typed_.size();
        out_.clear();
        out_ += escape::resetColours;
        out_ += escape::cursorHome;
        out_ += escape::eraseScreen;
        writeScreen(appendNotice());
        painter_.invalidate();
        std::array<pollfd, 3> watched{
            {{shared.pipe[0], POLLIN, 0}, {stopSignals_, POLLIN, 0}, {terminalIn, POLLIN, 0}}};
        while (::poll(watched.data(), watched.size(), -1) < 0 && errno == EINTR) {
        }
        if (watched[2].revents != 0) readInput();
        if (watched[0].revents != 0 || watched[1].revents != 0) handleSignals();
        readPendingInput();
        decoder_.dropKeys();
        typed_.resize(std::min(typed_.size(), typedBefore));
    }
}

// Whatever the terminal has sent so far, read without waiting.
void TerminalDevice::readPendingInput() {
    while (readInput()) {
    }
}

void TerminalDevice::takeDecodedKeys(Moment typedAt) {
    while (decoder_.hasKey()) {
        const Key key = decoder_.takeKey();
        if (typed_.size() < maxTypedKeys) typed_.push_back({key, typedAt});
    }
}

void TerminalDevice::present(const Screen& screen, const Meaning& /*meaning*/) {
    if (shared.open == 0) return;
    // What was typed before this screen shows is read now, stamped before it.
    readPendingInput();
    model_ = screen;
    refresh();
}

TypedKey TerminalDevice::nextKey() {
    for (;;) {
        if (!typed_.empty()) {
            const TypedKey key = typed_.front();
            typed_.pop_front();
            return key;
        }
        if (shared.open == 0) return {plainKey(KeyKind::Invalid), now()};
        pump(nullptr);
    }
}

void TerminalDevice::waitUntil(Deadline deadline) {
    if (shared.open == 0) return;
    // What came before the wait is read first, stamped before it.
    readPendingInput();
    while (pump(&deadline)) {
    }
}

std::uint64_t TerminalDevice::timeOfDayNanoseconds() {
    return systemTimeOfDayNanoseconds();
}

// Only time spent waiting for input counts towards the escape timeout: bytes that
// were already waiting when the program came to read them arrived together.
void TerminalDevice::noteTimePassed(Moment from, Moment to) {
    waitedNanoseconds_ += std::max<std::int64_t>(std::chrono::nanoseconds(to - from).count(), 0);
    if (waitedNanoseconds_ < 1'000'000) return;
    const std::int64_t milliseconds =
        std::min<std::int64_t>(waitedNanoseconds_ / 1'000'000, escapeTimeoutMilliseconds);
    decoder_.elapse(static_cast<int>(milliseconds));
    takeDecodedKeys(lastRead_);  // a lone Esc, typed when its byte came
    waitedNanoseconds_ = milliseconds == escapeTimeoutMilliseconds ? 0 : waitedNanoseconds_ % 1'000'000;
}

// Waits for a key byte, a signal, the escape timeout or the deadline, and deals
// with what came. False once the deadline has passed.
bool TerminalDevice::pump(const Deadline* deadline) {
    // Read at once what waits, and so know when there was nothing to read.
    if (readInput()) return true;
    const Moment now = MonotonicClock::now();
    std::int64_t timeout = -1;
    if (deadline != nullptr) {
        if (deadline->passedAt(now)) return false;
        timeout = std::chrono::nanoseconds(deadline->leftAt(now)).count();
    }
    if (replies_.awaiting() && now >= repliesDeadline_) {
        giveUpReplies();
        if (!typed_.empty()) return true;
    }
    if (replies_.holding()) {
        // Bytes held as the start of an answer wait for the rest until the deadline.
        const std::int64_t untilGivenUp = std::chrono::nanoseconds(repliesDeadline_ - now).count();
        timeout = timeout < 0 ? untilGivenUp : std::min(timeout, untilGivenUp);
    }
    const int untilEscape = decoder_.millisecondsUntilTimeout();
    if (untilEscape >= 0) {
        const std::int64_t escapeTimeout =
            std::max<std::int64_t>(std::int64_t{untilEscape} * 1'000'000 - waitedNanoseconds_, 0);
        timeout = timeout < 0 ? escapeTimeout : std::min(timeout, escapeTimeout);
    }
    std::array<pollfd, 3> watched{
        {{terminalIn, POLLIN, 0}, {shared.pipe[0], POLLIN, 0}, {stopSignals_, POLLIN, 0}}};
    const timespec wait = asTimespec(std::chrono::nanoseconds(std::max<std::int64_t>(timeout, 0)));
    const int ready = ::ppoll(watched.data(), watched.size(), timeout < 0 ? nullptr : &wait, nullptr);
    noteTimePassed(now, MonotonicClock::now());
    if (ready < 0) {
        if (errno == EINTR) return true;
        leave(1, "triviast: cannot read the terminal\n");
    }
    if (watched[1].revents != 0 || watched[2].revents != 0) {
        handleSignals();
        if (fullRedraw_) refresh();
    }
    // What the poll saw may be gone by now (the notice or a suspend took it),
    // which readInput looks at afresh.
    if (watched[0].revents != 0) readInput();
    return true;
}

// Reads what the terminal has sent, if it has sent anything: every read follows a
// fresh look, never one made before a signal was handled, so a key taken or
// dropped meanwhile (by the too-small notice, by a suspend) never leaves the game
// blocked in read. The shell shares the descriptor, so it stays blocking.
// False when there was nothing to read.
bool TerminalDevice::readInput() {
    pollfd in{terminalIn, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&in, 1, 0)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) {
        seenEmpty_ = MonotonicClock::now();
        return false;
    }
    if ((in.revents & POLLIN) == 0) leave(1, "triviast: the terminal has gone (end of input)\n");
    std::array<char, 256> bytes{};
    const ssize_t count = ::read(terminalIn, bytes.data(), bytes.size());
    if (count > 0) {
        takeBytes(std::string_view(bytes.data(), static_cast<std::size_t>(count)));
        return true;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    leave(1, "triviast: the terminal has gone (end of input)\n");
}

void TerminalDevice::handleSignals() {
    int ending = 0;
    bool stop = false;
    bool resume = false;
    bool resize = false;
    auto drain = [&] {
        std::array<unsigned char, 64> bytes{};
        ssize_t count = 0;
        while ((count = ::read(shared.pipe[0], bytes.data(), bytes.size())) > 0) {
            for (ssize_t i = 0; i < count; ++i) {
                const int signalNumber = bytes[static_cast<std::size_t>(i)];
                if (signalNumber == SIGCONT)
                    resume = true;
                else if (signalNumber == SIGWINCH)
                    resize = true;
                else if (ending == 0)
                    ending = signalNumber;
            }
        }
    };
    drain();
    if (ending != 0) leave(128 + ending);
    pollfd waiting{stopSignals_, POLLIN, 0};
    stop = ::poll(&waiting, 1, 0) == 1;
    if (stop) {
        suspend();
        drain();  // the SIGCONT that woke us, and whatever came while stopped
        if (ending != 0) leave(128 + ending);
        resume = true;
    }
    if (resume) retakeTerminal();
    if (resume || resize) {
        querySize();
        fullRedraw_ = true;
    }
}

// Stops the program as SIGTSTP's default does, with the terminal given back. The
// SIGTSTP waits, blocked, until the terminal is given back; then it is let through
// with its default action. A SIGCONT that comes meanwhile makes the kernel drop
// the waiting stop, so a stop and a continue in quick succession leave the game
// running, whichever comes to the program first.
void TerminalDevice::suspend() {
    awaitReplies();
    way_out::restoreTerminal(true);
    const sigset_t stopOnly = stopSignalSet();
    ::pthread_sigmask(SIG_UNBLOCK, &stopOnly, nullptr);  // stopped here until fg, if it still stands
    ::pthread_sigmask(SIG_BLOCK, &stopOnly, nullptr);
}

}  // namespace triviast

#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal/escape_codes.h"
#include "terminal/terminal_capabilities.h"

namespace triviast {

// What the signal handlers may touch lives here, at file scope.

namespace {

constexpr int terminalIn = STDIN_FILENO;
constexpr int terminalOut = STDOUT_FILENO;

// Signals that end the game, suspend it, resume it or resize its window. Their
// handler only writes the signal's number to the self-pipe; the key read and the
// waits poll the pipe and act.
constexpr std::array<int, 7> wakeSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
// Signals of a crash: the handler gives the terminal back with write and tcsetattr
// only, then raises the signal again with its default action.
constexpr std::array<int, 7> fatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

int signalPipe[2] = {-1, -1};
termios savedTermios{};
volatile std::sig_atomic_t terminalRaw = 0;
volatile std::sig_atomic_t promptRow = 0;  // the last row written; the prompt goes below it
volatile std::sig_atomic_t deviceOpen = 0;
int savedStderrFd = -1;
std::array<struct sigaction, wakeSignals.size()> previousWake{};
std::array<struct sigaction, fatalSignals.size()> previousFatal{};
alignas(16) std::array<char, 64 * 1024> alternateStack{};  // for a crash from a stack overflow

constexpr std::string_view notATerminalMessage =
    "triviast: the game needs an interactive terminal (standard input and output a terminal, TERM set)\n";

void writeFully(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void appendPiece(char* buffer, std::size_t& length, std::string_view piece) {
    std::memcpy(buffer + length, piece.data(), piece.size());
    length += piece.size();
}

// Gives the terminal back: default colours, wrapping, cursor visible and below the
// last row written, the settings it had. Every way out comes here, the crash
// handler too, so it uses only write and tcsetattr.
void restoreTerminal() {
    if (terminalRaw == 0) return;
    char buffer[64];
    std::size_t length = 0;
    appendPiece(buffer, length, escape::resetColours);
    appendPiece(buffer, length, escape::autowrapOn);
    appendPiece(buffer, length, escape::showCursor);
    const int row = promptRow;
    appendPiece(buffer, length, escape::sequenceStart);
    char digits[4];
    int count = 0;
    for (int value = row > 0 ? row : 1; value > 0 && count < 4; value /= 10)
        digits[count++] = static_cast<char>('0' + value % 10);
    while (count > 0) buffer[length++] = digits[--count];
    buffer[length++] = escape::parameterSeparator;
    buffer[length++] = '1';
    buffer[length++] = escape::cursorToEnd;
    if (row > 0) appendPiece(buffer, length, "\r\n");
    appendPiece(buffer, length, escape::eraseBelow);
    writeFully(terminalOut, buffer, length);
    ::tcsetattr(terminalIn, TCSANOW, &savedTermios);
    terminalRaw = 0;
}

void onWakeSignal(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void onFatalSignal(int signalNumber) {
    restoreTerminal();
    constexpr std::string_view message = "triviast: crashed; the terminal is given back\n";
    if (savedStderrFd >= 0) writeFully(savedStderrFd, message.data(), message.size());
    // The handler was reset to the default on entry (SA_RESETHAND).
    ::raise(signalNumber);
}

void installHandler(int signalNumber, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signalNumber, &action, previous);
}

void setDefaultAction(int signalNumber) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

std::int64_t nanosecondsBetween(const timespec& from, const timespec& to) {
    return (static_cast<std::int64_t>(to.tv_sec) - from.tv_sec) * 1'000'000'000 + (to.tv_nsec - from.tv_nsec);
}

timespec monotonicNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec addNanoseconds(timespec time, std::int64_t nanoseconds) {
    const std::int64_t total = time.tv_nsec + nanoseconds;
    time.tv_sec += static_cast<time_t>(total / 1'000'000'000);
    time.tv_nsec = static_cast<long>(total % 1'000'000'000);
    return time;
}

}  // namespace

TerminalDevice TerminalDevice::open(ToneOutput* tones) {
    const char* term = std::getenv("TERM");
    const bool usable = ::isatty(terminalIn) == 1 && ::isatty(terminalOut) == 1 && term != nullptr &&
                        *term != '\0' && std::strcmp(term, "dumb") != 0 && deviceOpen == 0 &&
                        ::tcgetattr(terminalIn, &savedTermios) == 0;
    if (!usable) {
        writeFully(STDERR_FILENO, notATerminalMessage.data(), notATerminalMessage.size());
        std::exit(1);
    }
    return TerminalDevice(tones);
}

TerminalDevice::TerminalDevice(ToneOutput* tones) : tones_(tones) {
    if (::pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        writeFully(STDERR_FILENO, notATerminalMessage.data(), notATerminalMessage.size());
        std::exit(1);
    }
    deviceOpen = 1;
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, nullptr);
    for (std::size_t i = 0; i < wakeSignals.size(); ++i)
        installHandler(wakeSignals[i], onWakeSignal, SA_RESTART, &previousWake[i]);
    for (std::size_t i = 0; i < fatalSignals.size(); ++i)
        installHandler(fatalSignals[i], onFatalSignal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK,
                       &previousFatal[i]);

    // Keys come and characters go in the locale's character set (the program's entry
    // set it from the environment); UTF-8 is decoded and encoded here, others by the
    // C library.
    const bool utf8 = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
    decoder_.setCharacterSet(utf8 ? CharacterSet::Utf8 : CharacterSet::Locale);
    localeCharacters_ = !utf8;
    capabilities_ = readTerminalCapabilities();

    querySize();
    enterRawMode();

    // Messages of libraries (ALSA's among them) must not land on the screen.
    savedStderr_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    savedStderrFd = savedStderr_;
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDERR_FILENO);
        ::close(nowhere);
    }

    open_ = true;
}

TerminalDevice::~TerminalDevice() {
    finish();
}

void TerminalDevice::enterRawMode() {
    termios raw = savedTermios;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON | PARMRK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // ISIG stays: Ctrl-C, Ctrl-Z and Ctrl-\ still reach the game as signals.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(terminalIn, TCSANOW, &raw);
    terminalRaw = 1;
    writeAll(escape::autowrapOff);
    fullRedraw_ = true;
}

void TerminalDevice::finish() {
    if (!open_) return;
    open_ = false;  // from here on a failing write ends nothing
    if (usedOwnConsole_) model_ = console_.screen();
    if (largeEnough()) paintModel();
    if (tones_ != nullptr) tones_->close();  // lets queued sound play out before the terminal is given back
    restoreTerminal();
    for (std::size_t i = 0; i < wakeSignals.size(); ++i)
        ::sigaction(wakeSignals[i], &previousWake[i], nullptr);
    for (std::size_t i = 0; i < fatalSignals.size(); ++i)
        ::sigaction(fatalSignals[i], &previousFatal[i], nullptr);
    stack_t stack{};
    stack.ss_flags = SS_DISABLE;
    ::sigaltstack(&stack, nullptr);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
    if (savedStderr_ >= 0) {
        ::dup2(savedStderr_, STDERR_FILENO);
        ::close(savedStderr_);
        savedStderr_ = -1;
        savedStderrFd = -1;
    }
    deviceOpen = 0;
}

void TerminalDevice::leave(int status, std::string_view message) {
    finish();
    writeFully(STDERR_FILENO, message.data(), message.size());
    std::exit(status);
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
    promptRow = lastRow > 0 ? lastRow + terminal.originRow - 1 : 0;
    if (!writeAll(out_) && open_) leave(1, "triviast: cannot write to the terminal\n");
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
        keepTypedKeys();
        out_.clear();
        out_ += escape::resetColours;
        out_ += escape::cursorHome;
        out_ += escape::eraseScreen;
        out_ += windowTooSmallNotice.substr(0, static_cast<std::size_t>(std::max(columns_ - 1, 0)));
        promptRow = 1;
        if (!writeAll(out_)) leave(1, "triviast: cannot write to the terminal\n");
        painter_.invalidate();
        std::array<pollfd, 2> watched{{{signalPipe[0], POLLIN, 0}, {terminalIn, POLLIN, 0}}};
        while (::poll(watched.data(), watched.size(), -1) < 0 && errno == EINTR) {
        }
        if ((watched[1].revents & POLLIN) != 0) {
            readInput();
        } else if ((watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            leave(1, "triviast: the terminal has gone (end of input)\n");
        }
        if (watched[0].revents != 0) handleSignals();
        readPendingInput();
        decoder_.dropKeys();
    }
}

// Whatever the terminal has sent so far, read without waiting.
void TerminalDevice::readPendingInput() {
    for (;;) {
        pollfd in{terminalIn, POLLIN, 0};
        if (::poll(&in, 1, 0) <= 0 || (in.revents & POLLIN) == 0) return;
        readInput();
    }
}

// Keys typed up to now, at a screen the player could see, are kept for later reads
// apart from the decoder, whose keys the next wait or notice drops.
void TerminalDevice::keepTypedKeys() {
    readPendingInput();
    while (decoder_.hasKey()) typed_.push_back(decoder_.takeKey());
}

void TerminalDevice::present(const Screen& screen) {
    if (!open_) return;
    model_ = screen;
    usedOwnConsole_ = &screen == &console_.screen();
    refresh();
}

Key TerminalDevice::nextKey() {
    for (;;) {
        if (!typed_.empty()) {
            const Key key = typed_.front();
            typed_.pop_front();
            return key;
        }
        if (decoder_.hasKey()) return decoder_.takeKey();
        if (!open_) return plainKey(KeyKind::Invalid);
        pump(nullptr);
    }
}

void TerminalDevice::startTone(int frequency) {
    if (tones_ != nullptr) tones_->startTone(frequency);
}

void TerminalDevice::stopTone() {
    if (tones_ != nullptr) tones_->stopTone();
}

void TerminalDevice::sleepMilliseconds(int milliseconds) {
    if (!open_) return;
    milliseconds = std::max(milliseconds, 0);
    const timespec deadline = addNanoseconds(monotonicNow(), std::int64_t{milliseconds} * 1'000'000);
    if (tones_ != nullptr) tones_->advance(milliseconds);
    // Keys typed during a wait (a jingle, the fanfare) would act on a screen the
    // player has not seen yet: only those typed before it are kept.
    keepTypedKeys();
    while (pump(&deadline)) {
        decoder_.dropKeys();
    }
    readPendingInput();
    decoder_.dropKeys();
}

std::uint64_t TerminalDevice::timeOfDayNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U + static_cast<std::uint64_t>(now.tv_nsec);
}

// Only time spent waiting for input counts towards the escape timeout: bytes that
// were already waiting when the program came to read them arrived together.
void TerminalDevice::noteTimePassed(const timespec& from, const timespec& to) {
    waitedNanoseconds_ += std::max<std::int64_t>(nanosecondsBetween(from, to), 0);
    if (waitedNanoseconds_ < 1'000'000) return;
    const std::int64_t milliseconds =
        std::min<std::int64_t>(waitedNanoseconds_ / 1'000'000, escapeTimeoutMilliseconds);
    decoder_.elapse(static_cast<int>(milliseconds));
    waitedNanoseconds_ = milliseconds == escapeTimeoutMilliseconds ? 0 : waitedNanoseconds_ % 1'000'000;
}

// Waits for a key byte, a signal, the escape timeout or the deadline, and deals
// with what came. False once the deadline has passed.
bool TerminalDevice::pump(const timespec* deadline) {
    const timespec now = monotonicNow();
    std::int64_t timeout = -1;
    if (deadline != nullptr) {
        timeout = nanosecondsBetween(now, *deadline);
        if (timeout <= 0) return false;
    }
    const int untilEscape = decoder_.millisecondsUntilTimeout();
    if (untilEscape >= 0) {
        const std::int64_t escapeTimeout =
            std::max<std::int64_t>(std::int64_t{untilEscape} * 1'000'000 - waitedNanoseconds_, 0);
        timeout = timeout < 0 ? escapeTimeout : std::min(timeout, escapeTimeout);
    }
    std::array<pollfd, 2> watched{{{terminalIn, POLLIN, 0}, {signalPipe[0], POLLIN, 0}}};
    const timespec wait = addNanoseconds(timespec{}, std::max<std::int64_t>(timeout, 0));
    const int ready = ::ppoll(watched.data(), watched.size(), timeout < 0 ? nullptr : &wait, nullptr);
    noteTimePassed(now, monotonicNow());
    if (ready < 0) {
        if (errno == EINTR) return true;
        leave(1, "triviast: cannot read the terminal\n");
    }
    if (watched[1].revents != 0) {
        handleSignals();
        if (fullRedraw_) refresh();
    }
    if ((watched[0].revents & POLLIN) != 0) {
        readInput();
    } else if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        leave(1, "triviast: the terminal has gone (end of input)\n");
    }
    return true;
}

void TerminalDevice::readInput() {
    std::array<char, 256> bytes{};
    const ssize_t count = ::read(terminalIn, bytes.data(), bytes.size());
    if (count > 0) {
        waitedNanoseconds_ = 0;
        decoder_.feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)));
        return;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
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
        while ((count = ::read(signalPipe[0], bytes.data(), bytes.size())) > 0) {
            for (ssize_t i = 0; i < count; ++i) {
                const int signalNumber = bytes[static_cast<std::size_t>(i)];
                if (signalNumber == SIGTSTP)
                    stop = true;
                else if (signalNumber == SIGCONT)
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
    if (stop) {
        suspend();
        drain();  // the SIGCONT that woke us, and whatever came while stopped
        if (ending != 0) leave(128 + ending);
        resume = true;
    }
    if (resume) enterRawMode();
    if (resume || resize) {
        querySize();
        fullRedraw_ = true;
    }
}

void TerminalDevice::suspend() {
    restoreTerminal();
    setDefaultAction(SIGTSTP);
    ::raise(SIGTSTP);  // stopped here until fg
    installHandler(SIGTSTP, onWakeSignal, SA_RESTART, nullptr);
}

}  // namespace triviast

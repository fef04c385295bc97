/*
 * Runs a program on a pseudo-terminal and plays the person and the terminal at its other end. The
 * constructor opens the pty, forks a leader that either becomes the program or starts it as a job,
 * and returns once the program's pid is known. Output moves only while a caller reads or waits:
 * readSome takes bytes from master_, keeps them in output, feeds them to screen and sends the
 * screen's answers back as input. The settings calls work on the slave side, which stays open
 * after the program ends. waitForExit stores the wait status in status_, which tells the
 * destructor that nothing is left to kill.
 */
#include "terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace triviast {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because the result goes to poll, where a negative timeout means to wait without
// end.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Everything the child needs, made before fork: after it only system calls run.
struct Launch {
    // The two string vectors own the bytes that argv and envp point into, so they must stay
    // unchanged once the pointers are taken.
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<std::string> environmentStrings;
    std::vector<char*> envp;
};

}  // namespace

// The order matters: the size is set as the pty opens, so the program finds it at its first query,
// and sttyBefore is applied before initialSettings is read, so a test compares with what the
// program was really given.
PtySession::PtySession(const std::string& program, const PtyOptions& options)
    : screen(options.columns, options.rows) {
    screen.backColourErase = options.backColourErase;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slaveName_ = ::ttyname(slave_);
    if (!options.sttyBefore.empty()) stty(options.sttyBefore);
    initialSettings = sttySettings();
    for (const int mode : options.modesOn) screen.modesOn.insert(mode);
    screen.answersModes = options.answersModes;
    screen.answersDevice = options.answersDevice;

    Launch launch;
    launch.strings.push_back(program);
    for (const std::string& argument : options.arguments) launch.strings.push_back(argument);
    // Pointers are taken in a second pass, when no string is left to add: a growing vector moves
    // its strings, and the text of a short one moves with it.
    for (std::string& s : launch.strings) launch.argv.push_back(s.data());
    launch.argv.push_back(nullptr);
    // True for an inherited variable that is set anew or left out. The comparison includes the
    // equals sign: "LOCPATH=/tmp/x" gives "LOCPATH=", which drops an inherited LOCPATH but not
    // LOCPATHS. Without this the environment could hold a name twice, and getenv commonly finds
    // the first.
    auto overridden = [&options](std::string_view variable) {
        if (variable.starts_with("TERM=") || variable.starts_with("LC_ALL=")) return true;
        for (const std::string& set : options.environment)
            if (variable.starts_with(set.substr(0, set.find('=') + 1))) return true;
        return false;
    };
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!overridden(*variable)) launch.environmentStrings.emplace_back(*variable);
    }
    if (options.term) launch.environmentStrings.push_back("TERM=" + *options.term);
    for (const std::string& variable : options.environment) launch.environmentStrings.push_back(variable);
    launch.environmentStrings.push_back("LC_ALL=" + options.locale);
    for (std::string& s : launch.environmentStrings) launch.envp.push_back(s.data());
    launch.envp.push_back(nullptr);

    // Brings the program's pid back. With asJob the program is a grandchild, whose pid only the
    // leader learns from fork.
    int pidPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    int requestPipe[2];
    if (::pipe2(requestPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signalNumber : options.blockedSignals) sigaddset(&blocked, signalNumber);

    leaderPid_ = ::fork();
    if (leaderPid_ < 0) throw std::runtime_error("fork failed");
    if (leaderPid_ == 0) {
        ::setsid();
        if (!options.noControllingTerminal) ::ioctl(slave_, TIOCSCTTY, 0);
        ::dup2(slave_, STDIN_FILENO);
        ::dup2(slave_, STDOUT_FILENO);
        ::dup2(slave_, STDERR_FILENO);
        if (options.standardInputFromNull) {
            const int nothing = ::open("/dev/null", O_RDONLY);
            ::dup2(nothing, STDIN_FILENO);
        }
        if (options.standardOutputToNull) {
            const int nowhere = ::open("/dev/null", O_WRONLY);
            ::dup2(nowhere, STDOUT_FILENO);
        }
        // Only the standard three, as from a terminal window: whatever the test runner
        // left open does not reach the program (the pid pipe closes on exec).
        // (The leader keeps the request pipe, which closes on exec too.)
        const unsigned low = static_cast<unsigned>(std::min(pidPipe[1], requestPipe[0]));
        const unsigned high = static_cast<unsigned>(std::max(pidPipe[1], requestPipe[0]));
        // Closes everything from 3 up around the two pipe ends still needed. With ends 7 and 8
        // this closes 3 to 6, the next call is skipped as there is no gap, and the last closes
        // from 9 up. The guards avoid an empty range, which close_range rejects. The pty's own
        // descriptors go too, leaving the program the terminal through its standard ones alone.
        if (low > 3) ::close_range(3, low - 1, 0);
        if (high > low + 1) ::close_range(low + 1, high - 1, 0);
        ::close_range(high + 1, ~0U, 0);
        if (options.standardErrorClosed) ::close(STDERR_FILENO);
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Soft and hard limit are set alike, so an ordinary program cannot raise it again. It
        // comes after the opens and duplications above, which a low limit could make fail.
        if (options.openFilesLimit > 0) {
            const auto limit = static_cast<rlim_t>(options.openFilesLimit);
            rlimit files{limit, limit};
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
        if (options.stackLimitKilobytes > 0) {
            const auto limit = static_cast<rlim_t>(options.stackLimitKilobytes) * 1024;
            rlimit stack{limit, limit};
            ::setrlimit(RLIMIT_STACK, &stack);
        }
        ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
        // Without a job the leader itself becomes the program: exec keeps the pid, so leaderPid_
        // and programPid are equal. The pid is written first because exec closes the pipe.
        if (!options.asJob) {
            const pid_t self = ::getpid();
            [[maybe_unused]] auto written = ::write(pidPipe[1], &self, sizeof self);
            ::execve(launch.argv[0], launch.argv.data(), launch.envp.data());
            ::_exit(127);
        }
        const pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            // After setpgid the job is in a background group, where tcsetpgrp would raise SIGTTOU
            // and stop it, so the signal is ignored for that one call and its default restored for
            // the program.
            if (!options.inBackground) {
                ::signal(SIGTTOU, SIG_IGN);
                ::tcsetpgrp(STDIN_FILENO, ::getpid());
                ::signal(SIGTTOU, SIG_DFL);
            }
            ::execve(launch.argv[0], launch.argv.data(), launch.envp.data());
            ::_exit(127);
        }
        ::setpgid(job, job);
        // Parent and child both set the group and the foreground, so it does not matter which runs
        // first. The pid is written only afterwards, so the constructor does not return before the
        // job has its group.
        if (!options.inBackground) ::tcsetpgrp(STDIN_FILENO, job);
        [[maybe_unused]] auto written = ::write(pidPipe[1], &job, sizeof job);
        // The job's end becomes the leader's own exit code, as in a shell: exit 3 stays 3, and
        // death by SIGTERM (15) becomes exit 143. waitpid is not asked to report stops, so a job
        // stopped by Ctrl-Z does not end the leader.
        int status = 0;
        if (!options.inBackground) {
            while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
            }
        }
        // In the background, the leader is the job's shell: it waits for the job and
        // for the test's fg.
        pollfd request{requestPipe[0], POLLIN, 0};
        while (options.inBackground && ::waitpid(job, &status, WNOHANG) != job) {
            if (::poll(&request, 1, 20) != 1) continue;
            char byte = 0;
            if (::read(requestPipe[0], &byte, 1) != 1) {
                // poll skips a negative descriptor, so from here it serves as a 20 ms pause
                // between checks on the job.
                request.fd = -1;  // the test has gone: only wait
                continue;
            }
            ::tcsetpgrp(STDIN_FILENO, job);
            ::kill(-job, SIGCONT);
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    ::close(pidPipe[1]);
    ::close(requestPipe[0]);
    foregroundRequest_ = requestPipe[1];
    // The write end had to be closed here first: if the child dies before writing, the read then
    // returns 0 instead of blocking, and the leader's pid stands in.
    if (::read(pidPipe[0], &programPid, sizeof programPid) != sizeof programPid) programPid = leaderPid_;
    ::close(pidPipe[0]);
}

PtySession::~PtySession() {
    // Once status_ is set the leader has been reaped and its pid may belong to another process, so
    // nothing is killed.
    if (!status_) {
        ::kill(programPid, SIGKILL);
        ::kill(leaderPid_, SIGKILL);
        int status = 0;
        ::waitpid(leaderPid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    ::close(foregroundRequest_);
}

// Repeats after a short write until all bytes are in. Any error but an interruption ends it
// silently, as after hangUp, when master_ is -1.
void PtySession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Takes at most one buffer; false means nothing was read. As slave_ stays open, the program's end
// brings no end of file here, only silence.
bool PtySession::readSome(int timeoutMilliseconds) {
    if (master_ < 0) return false;
    pollfd in{master_, POLLIN, 0};
    if (::poll(&in, 1, timeoutMilliseconds) <= 0 || (in.revents & POLLIN) == 0) return false;
    char buffer[4096];
    const ssize_t count = ::read(master_, buffer, sizeof buffer);
    if (count <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(count));
    screen.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
    if (!screen.answers.empty()) {
        // The answers are taken out before sending, so each is sent once; clear is needed because
        // a moved-from string has no specified content.
        const std::string answers = std::move(screen.answers);
        screen.answers.clear();
        send(answers);
    }
    return true;
}

// Looks at the screen as it stands, so text drawn before the call counts at once, and text already
// overwritten does not.
bool PtySession::waitForText(std::string_view text, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (!screen.contains(text)) {
        if (Clock::now() >= deadline) return false;
        readSome(std::min(millisecondsLeft(deadline), 100));
    }
    return true;
}

void PtySession::readFor(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < deadline) readSome(std::min(millisecondsLeft(deadline), 50));
}

// Reads while it waits, since a program blocked on a full pty would never exit. After a timeout
// the kill's status is stored, so a later call returns that instead of nullopt.
std::optional<int> PtySession::waitForExit(int seconds) {
    if (status_) return status_;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(leaderPid_, &status, WNOHANG);
        if (done == leaderPid_) {
            status_ = status;
            // What the program wrote last may still be in the pty; 50 ms without output counts as
            // the end.
            while (readSome(50)) {
            }
            return status_;
        }
        if (Clock::now() >= deadline) {
            ::kill(programPid, SIGKILL);
            ::kill(leaderPid_, SIGKILL);
            ::waitpid(leaderPid_, &status, 0);
            status_ = status;
            return std::nullopt;
        }
        // The sleep keeps the loop from spinning after hangUp, when readSome returns at once.
        if (!readSome(20)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void PtySession::resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    readFor(20);  // what was drawn at the old size lands on the old screen
    ::ioctl(master_, TIOCSWINSZ, &size);
    // Nothing is read between the size change and this line, so what the program redraws on
    // SIGWINCH lands on the new screen.
    screen.resize(columns, rows);
}

void PtySession::stopOutput() {
    ::tcflow(slave_, TCOOFF);
}

void PtySession::startOutput() {
    ::tcflow(slave_, TCOON);
}

void PtySession::signal(int signalNumber) {
    ::kill(programPid, signalNumber);
}

std::string PtySession::sttySettings() const {
    // stty acts on its standard input, hence the redirection from the slave's name. The result
    // keeps stty's line end, which does not matter when two results are compared.
    const std::string command = "stty -g < " + slaveName_;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "(stty did not run)";
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    ::pclose(pipe);
    return text;
}

void PtySession::stty(const std::string& arguments) const {
    const std::string command = "stty " + arguments + " < " + slaveName_;
    [[maybe_unused]] const int status = std::system(command.c_str());
}

void PtySession::bringToForeground() {
    const char byte = 'f';
    [[maybe_unused]] const ssize_t written = ::write(foregroundRequest_, &byte, 1);
}

termios PtySession::settings() const {
    // Zeroed first, so if tcgetattr fails every flag reads as off.
    termios settings{};
    ::tcgetattr(slave_, &settings);
    return settings;
}

namespace {

std::vector<std::string> statFields(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        char buffer[1024];
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
        text.assign(buffer, count);
        std::fclose(file);
    }
    std::vector<std::string> fields;
    // The command name stands in parentheses and may itself hold blanks or parentheses, so
    // splitting starts after the last one: "42 (a) b) S 1" gives "S" and "1". Field n of the file
    // is thus fields[n - 3]. The result is empty once the process is gone.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return fields;
    std::istringstream rest(text.substr(close + 1));
    std::string field;
    while (rest >> field) fields.push_back(field);
    return fields;  // fields[0] is the state, the third field of the file
}

}  // namespace

char PtySession::processState() const {
    const auto fields = statFields(programPid);
    return fields.empty() ? '?' : fields[0][0];
}

long PtySession::cpuTicks() const {
    const auto fields = statFields(programPid);
    if (fields.size() < 13) return -1;
    return std::stol(fields[11]) + std::stol(fields[12]);  // utime and stime, fields 14 and 15
}

int PtySession::unreadInput() const {
    // In line mode FIONREAD leaves out a line not yet ended; raw mode counts those bytes too.
    // TCSANOW keeps the pending input, which TCSAFLUSH would discard. Compare sttySettings before
    // calling this, as the terminal stays raw.
    termios raw = settings();
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    int count = 0;
    ::ioctl(slave_, FIONREAD, &count);
    return count;
}

std::string PtySession::descriptorTarget(int fd) const {
    const std::string path = "/proc/" + std::to_string(programPid) + "/fd/" + std::to_string(fd);
    char target[512];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating null, so the length it returns bounds the string.
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

void PtySession::hangUp() {
    ::close(master_);
    ::close(slave_);
    // Marks both as closed, so the destructor does not close a number that has since been given to
    // another file.
    master_ = slave_ = -1;
}

// Takes the raw wait status, not an exit code: exit 1 arrives as 256 on Linux. The wording for an
// exit must match exitWith, as tests compare the two strings.
std::string describeStatus(const std::optional<int>& status) {
    if (!status) return "still running after the time allowed (killed)";
    if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

std::string exitWith(int code) {
    return "exit " + std::to_string(code);
}

}  // namespace triviast

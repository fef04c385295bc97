#pragma once
// Runs a program on a pseudo-terminal of its own, the way a terminal window would:
// it is the session leader with the pty as its controlling terminal, so Ctrl-C,
// Ctrl-Z and a hang-up reach it as they would from a real window. What it writes
// is kept as bytes and fed to a VtScreen.

#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_codec/vt_screen.h"

namespace triviast {

struct PtyOptions {
    std::vector<std::string> arguments;                  // after the program's path
    std::optional<std::string> term = "xterm-256color";  // nullopt: TERM unset
    // The program's LC_ALL: a UTF-8 locale unless a test says otherwise.
    std::string locale = "C.UTF-8";
    // Whether the screen erases in the background set, as terminfo says xterm-256color
    // does (bce); the program finds that out for itself from TERM.
    bool backColourErase = true;
    int columns = 80;
    int rows = 25;
    // Runs the program as a shell runs a job: in a process group of its own, with a
    // parent in the same session (the leader waits for it). Without this the
    // program's group would be orphaned and the kernel would not stop it on Ctrl-Z.
    bool asJob = false;
    // With asJob: the job starts in the background, as after `triviast &`, until
    // bringToForeground.
    bool inBackground = false;
    // The pty is the program's terminal but not its controlling one (setsid).
    bool noControllingTerminal = false;
    bool standardInputFromNull = false;  // not a terminal
    bool standardOutputToNull = false;   // not a terminal
    bool standardErrorClosed = false;
    int openFilesLimit = 0;             // RLIMIT_NOFILE for the program; 0 leaves it
    int stackLimitKilobytes = 0;        // RLIMIT_STACK for the program; 0 leaves it
    std::vector<int> blockedSignals{};  // blocked when the program starts, as a mask outlives exec
    // stty arguments the terminal is set with before the program starts ("raw", "-isig").
    std::string sttyBefore{};
    // The terminal's report modes another program left on, and whether it answers
    // the questions of which are on and what it is.
    std::vector<int> modesOn{};
    bool answersModes = true;
    bool answersDevice = true;
    // Variables set for the program besides the test's own environment.
    std::vector<std::string> environment{};
};

class PtySession {
public:
    PtySession(const std::string& program, const PtyOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void send(std::string_view bytes);
    // Reads what the program writes until the screen shows text (anywhere) or ten
    // seconds pass; false then.
    bool waitForText(std::string_view text, int seconds = 10);
    // Reads for a while, to see what comes without waiting for anything in particular.
    void readFor(int milliseconds);
    // Waits for the program to end (ten seconds at most, then kills it): the wait
    // status, or nullopt when it had to be killed.
    std::optional<int> waitForExit(int seconds = 10);
    void resize(int columns, int rows);
    void signal(int signalNumber);  // to the program
    // The terminal's settings as `stty -g` prints them.
    [[nodiscard]] std::string sttySettings() const;
    // Sets them as `stty arguments` does, as a shell or another program would.
    void stty(const std::string& arguments) const;
    // fg, for a job started in the background: it is given the terminal's
    // foreground and continued.
    void bringToForeground();
    [[nodiscard]] termios settings() const;
    // The program's state letter from /proc (R running, S sleeping, T stopped).
    [[nodiscard]] char processState() const;
    // User plus system CPU time of the program, in clock ticks.
    [[nodiscard]] long cpuTicks() const;
    // Stops and starts the terminal's output, as Ctrl-S and Ctrl-Q or Scroll Lock
    // do (tcflow): while stopped, what the program writes waits, and so does it.
    void stopOutput();
    void startOutput();
    // Closes our side of the pty: the program's terminal hangs up.
    void hangUp();
    // Bytes typed at the terminal that nobody has read; only once the program has
    // ended (it puts the terminal in raw mode to count them).
    [[nodiscard]] int unreadInput() const;
    // Where the program's descriptor points, as /proc shows it ("" if not open).
    [[nodiscard]] std::string descriptorTarget(int fd) const;

    pid_t programPid = -1;
    std::string initialSettings;  // stty -g before the program started
    std::string output;           // every byte the program wrote
    VtScreen screen;

private:
    bool readSome(int timeoutMilliseconds);

    pid_t leaderPid_ = -1;
    int foregroundRequest_ = -1;  // a byte written here has the leader bring the job to the foreground
    int master_ = -1;
    int slave_ = -1;  // kept open so the terminal's settings outlive the program
    std::string slaveName_;
    std::optional<int> status_;
};

// A session's end as a test names it: "exit 1", "killed by signal 9", or that it
// was still running; and the text for an exit with `code`, to compare with.
std::string describeStatus(const std::optional<int>& status);
std::string exitWith(int code);

}  // namespace triviast

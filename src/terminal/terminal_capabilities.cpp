#include "terminal/terminal_capabilities.h"

#include <pthread.h>
#include <sys/resource.h>
#include <term.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

namespace triviast {

namespace {

// setupterm takes some 70 KB of stack, more than a small stack limit leaves the
// program (ulimit -s 64): under a limit below this it runs on a thread with a
// stack of this size.
constexpr std::size_t readerStackBytes = 512 * 1024;

bool hasString(const char* name) {
    const char* value = ::tigetstr(const_cast<char*>(name));
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

TerminalCapabilities readHere() {
    TerminalCapabilities capabilities;
    int error = 0;
    // With an error variable setupterm reports a missing entry there instead of
    // printing; it writes nothing to the terminal.
    if (::setupterm(nullptr, STDOUT_FILENO, &error) != 0) return capabilities;  // 0 is OK
    capabilities.backColourErase = ::tigetflag(const_cast<char*>("bce")) > 0;
    capabilities.eraseCharacters = hasString("ech");
    capabilities.columnAndRowAddress = hasString("hpa") && hasString("vpa");
    ::del_curterm(cur_term);
    cur_term = nullptr;
    return capabilities;
}

void* readOnThread(void* capabilities) {
    *static_cast<TerminalCapabilities*>(capabilities) = readHere();
    return nullptr;
}

}  // namespace

// The thread is born with every signal blocked (they are the game thread's) and
// waited for; one that cannot be made leaves the reading to the caller's stack.
TerminalCapabilities readTerminalCapabilities() {
    rlimit stack{};
    if (::getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY ||
        stack.rlim_cur >= readerStackBytes)
        return readHere();
    TerminalCapabilities capabilities;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return readHere();
    ::pthread_attr_setstacksize(&attributes, readerStackBytes);
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t reader{};
    const bool started = ::pthread_create(&reader, &attributes, readOnThread, &capabilities) == 0;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::pthread_attr_destroy(&attributes);
    if (!started) return readHere();
    ::pthread_join(reader, nullptr);
    return capabilities;
}

}  // namespace triviast

#pragma once
// Where the sound's troubles are written, since they can never go to the screen:
// a file the player names (TRIVIAST_LOG), or nowhere. A line is the local date
// and time to the millisecond, "triviast: sound: " and what happened, made whole
// before one write(2), so that lines from two threads never mix, and the writer
// never waits on the file: a line it cannot take at once is lost. After
// limitBytes a last line says so and nothing more is written, so that a sound
// server retried for hours cannot fill a disk.

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <memory>

namespace triviast {

class SoundLog {
public:
    // What one run writes at most, its last line included.
    static constexpr std::size_t limitBytes = std::size_t{1} << 20;

    // The file at `path`, opened for appending (created with mode 0644); a log
    // that writes nothing when there is no path or it cannot be opened, and when
    // it is a terminal, which would be the screen.
    static std::shared_ptr<SoundLog> openAppending(const char* path);

    SoundLog() = default;               // writes nothing
    explicit SoundLog(int descriptor);  // takes it over
    ~SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    [[nodiscard]] bool writes() const { return descriptor_ >= 0; }
    // One line, as printf formats it; control characters in it become spaces.
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void sayList(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

private:
    void writeLine(const char* line, std::size_t length);

    int descriptor_ = -1;
    std::atomic<std::size_t> used_{0};  // the bytes of every line so far, written or not
};

}  // namespace triviast

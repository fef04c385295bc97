#include "sound/sound_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "console/clock.h"

namespace triviast {
namespace {

// A line longer than this is cut: ALSA's messages and the speaker's are short.
constexpr std::size_t lineCapacity = 512;
// Kept free below the limit for the line that says the log is full.
constexpr std::size_t lastLineRoom = 128;
constexpr const char* prefix = "triviast: sound: ";
static_assert(SoundLog::limitBytes == 1024 * 1024, "the last line names the limit");

// "2027-01-03 18:20:01.234 ", in local time; returns its length.
std::size_t writeTime(char* out, std::size_t capacity) {
    const std::uint64_t nanoseconds = systemTimeOfDayNanoseconds();
    const auto seconds = static_cast<std::time_t>(nanoseconds / 1'000'000'000U);
    const auto milliseconds = static_cast<unsigned>(nanoseconds / 1'000'000U % 1000U);
    std::tm local{};
    std::size_t length = 0;
    if (localtime_r(&seconds, &local) != nullptr)
        length = std::strftime(out, capacity, "%Y-%m-%d %H:%M:%S", &local);
    const int more = std::snprintf(out + length, capacity - length, ".%03u ", milliseconds);
    return more > 0 ? std::min(length + static_cast<std::size_t>(more), capacity - 1) : length;
}

}  // namespace

std::shared_ptr<SoundLog> SoundLog::openAppending(const char* path) {
    if (path == nullptr || *path == '\0') return std::make_shared<SoundLog>();
    // Not waiting to open a FIFO that nobody reads, nor taking a terminal as the
    // controlling one before it is refused.
    int descriptor = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    // Never one of the standard three: with one of them closed at the start the
    // log would take its place, and the terminal device gives standard error
    // /dev/null while the game runs.
    if (descriptor >= 0 && descriptor <= STDERR_FILENO) {
        const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(descriptor);
        descriptor = moved;
    }
    if (descriptor < 0) return std::make_shared<SoundLog>();
    if (::isatty(descriptor) != 0) {
        ::close(descriptor);
        return std::make_shared<SoundLog>();
    }
    return std::make_shared<SoundLog>(descriptor);
}

SoundLog::SoundLog(int descriptor) : descriptor_(descriptor) {}

SoundLog::~SoundLog() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void SoundLog::say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    sayList(format, arguments);
    va_end(arguments);
}

void SoundLog::sayList(const char* format, va_list arguments) {
    if (descriptor_ < 0) return;
    std::array<char, lineCapacity> line{};
    std::size_t length = writeTime(line.data(), line.size());
    length +=
        static_cast<std::size_t>(std::snprintf(line.data() + length, line.size() - length, "%s", prefix));
    const std::size_t messageStart = length;
    // Room is left for the line's end.
    const int message = std::vsnprintf(line.data() + length, line.size() - length - 1, format, arguments);
    if (message > 0) length = std::min(length + static_cast<std::size_t>(message), line.size() - 2);
    for (std::size_t i = messageStart; i < length; ++i) {
        if (static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7f) line[i] = ' ';
    }
    while (length > messageStart && line[length - 1] == ' ') --length;
    line[length++] = '\n';
    writeLine(line.data(), length);
}

void SoundLog::writeLine(const char* line, std::size_t length) {
    const std::size_t before = used_.fetch_add(length);
    const std::size_t room = limitBytes - lastLineRoom;
    if (before + length <= room) {
        [[maybe_unused]] const auto written = ::write(descriptor_, line, length);
        return;
    }
    // The one line that crosses the limit says so instead; those after it are not written.
    if (before > room) return;
    std::array<char, lastLineRoom> last{};
    std::size_t lastLength = writeTime(last.data(), last.size());
    const int more = std::snprintf(last.data() + lastLength, last.size() - lastLength,
                                   "%sthe log has reached 1 MiB: nothing more is written to it\n", prefix);
    if (more > 0) lastLength = std::min(lastLength + static_cast<std::size_t>(more), last.size() - 1);
    [[maybe_unused]] const auto written = ::write(descriptor_, last.data(), lastLength);
}

}  // namespace triviast

// The sound log on real files: whole lines, however many threads write and
// whatever the message holds; appended to what the file holds; cut off at its
// limit with a last line saying so; and nothing where the path names nothing
// that can be written, or a terminal.

#include "sound/sound_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/log_lines.h"

namespace triviast {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What follows the time and the program's name on a line; the line must have both.
std::string messageOf(const std::string& line) {
    const std::optional<LogLine> read = readLogLine(line);
    if (!read) {
        ADD_FAILURE() << "not a line of the log: " << line;
        return {};
    }
    return read->message;
}

class SoundLogFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "triviast-log-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!directory_.empty()) fs::remove_all(directory_, ignored);
    }
    fs::path path() const { return directory_ / "sound.log"; }

    fs::path directory_;
};

TEST_F(SoundLogFile, AppendsToWhatTheFileHolds) {
    std::ofstream(path()) << "a line from before\n";
    {
        const auto log = SoundLog::openAppending(path().c_str());
        ASSERT_TRUE(log->writes());
        log->say("the first, %d", 1);
        log->say("the %s", "second");
    }
    const std::vector<std::string> lines = linesOf(fileText(path()));
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "a line from before");
    EXPECT_EQ(messageOf(lines[1]), "the first, 1");
    EXPECT_EQ(messageOf(lines[2]), "the second");
}

// Whatever the message, one line: what would break it becomes a space, its end
// is trimmed, and a message too long for a line is cut there.
TEST_F(SoundLogFile, WritesEveryMessageAsOneLine) {
    struct Case {
        std::string message;
        std::string written;
    };
    const std::string longMessage(2000, 'x');
    const std::vector<Case> cases{
        {"two\nlines", "two lines"},
        {"a tab\tand a return\r", "a tab and a return"},
        {"ends on its line's end\n", "ends on its line's end"},
        {"\x1b[31mred\x1b[0m", " [31mred [0m"},
        {longMessage, ""},
    };
    const auto log = SoundLog::openAppending(path().c_str());
    for (const Case& tested : cases) log->say("%s", tested.message.c_str());
    const std::string text = fileText(path());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i + 1 < cases.size(); ++i) EXPECT_EQ(messageOf(lines[i]), cases[i].written);
    const std::string cut = messageOf(lines.back());
    EXPECT_GT(cut.size(), 400U);
    EXPECT_LT(lines.back().size(), 512U);
    EXPECT_EQ(cut, std::string(cut.size(), 'x'));
}

// Lines from several threads at once, each written whole: none mixed into
// another, none lost.
TEST_F(SoundLogFile, KeepsLinesWholeFromManyThreads) {
    constexpr int threads = 4;
    constexpr int linesEach = 1000;  // some 800 KB in all: within the limit
    {
        const auto log = SoundLog::openAppending(path().c_str());
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([&log, t] {
                const std::string padding(150, static_cast<char>('a' + t));
                for (int i = 0; i < linesEach; ++i) log->say("thread %d line %d %s", t, i, padding.c_str());
            });
        }
        for (std::thread& writer : writers) writer.join();
    }
    std::vector<int> next(threads, 0);
    for (const std::string& line : linesOf(fileText(path()))) {
        int t = -1;
        int i = -1;
        char padding[200] = {};
        ASSERT_EQ(std::sscanf(messageOf(line).c_str(), "thread %d line %d %199s", &t, &i, padding), 3)
            << line;
        ASSERT_TRUE(t >= 0 && t < threads) << line;
        EXPECT_EQ(i, next[static_cast<std::size_t>(t)]) << line;
        next[static_cast<std::size_t>(t)] = i + 1;
        EXPECT_EQ(std::string(padding), std::string(150, static_cast<char>('a' + t))) << line;
    }
    EXPECT_EQ(next, std::vector<int>(threads, linesEach));
}

// A server gone for hours cannot fill a disk: at its limit the log says so on a
// last line, and is written no more.
TEST_F(SoundLogFile, StopsAtItsLimitWithALastLineSayingSo) {
    // Some 100 bytes a line: twice as many as the limit holds.
    constexpr int said = 20000;
    const auto log = SoundLog::openAppending(path().c_str());
    for (int i = 0; i < said; ++i)
        log->say("cannot open the ALSA device \"default\": Connection refused (%d)", i);
    const std::string text = fileText(path());
    EXPECT_LE(text.size(), SoundLog::limitBytes);
    EXPECT_GT(text.size(), SoundLog::limitBytes - 300);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_LT(lines.size(), static_cast<std::size_t>(said));
    EXPECT_EQ(messageOf(lines.back()), "the log has reached 1 MiB: nothing more is written to it");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        ASSERT_EQ(messageOf(lines[i]),
                  "cannot open the ALSA device \"default\": Connection refused (" + std::to_string(i) + ")");
    }
    log->say("and one more");
    EXPECT_EQ(fileText(path()), text);
}

// Nothing to write to: a log that writes nothing, and says nothing anywhere.
TEST_F(SoundLogFile, WritesNothingWhereThePathNamesNothingWritable) {
    const fs::path folder = directory_ / "a folder";
    fs::create_directory(folder);
    const std::string missing = (directory_ / "missing" / "sound.log").string();
    const std::string folderPath = folder.string();
    for (const char* named : {static_cast<const char*>(nullptr), "", folderPath.c_str(), missing.c_str()}) {
        SCOPED_TRACE(named == nullptr ? "no path" : named);
        const auto log = SoundLog::openAppending(named);
        EXPECT_FALSE(log->writes());
        log->say("unheard");
    }
    EXPECT_FALSE(fs::exists(directory_ / "missing"));
    EXPECT_TRUE(fs::is_empty(folder));
}

// With standard input closed at the start, the log must not take its place, nor
// that of standard error, which the terminal device takes over.
TEST_F(SoundLogFile, NeverTakesTheDescriptorOfAClosedStandardStream) {
    const int keptInput = ::dup(STDIN_FILENO);
    ASSERT_GE(keptInput, 0);
    ::close(STDIN_FILENO);
    const auto log = SoundLog::openAppending(path().c_str());
    const bool inputStillFree = ::fcntl(STDIN_FILENO, F_GETFD) < 0;
    ::dup2(keptInput, STDIN_FILENO);
    ::close(keptInput);
    EXPECT_TRUE(inputStillFree) << "the log took descriptor 0";
    ASSERT_TRUE(log->writes());
    log->say("heard");
    EXPECT_EQ(messageOf(fileText(path()).substr(0, fileText(path()).find('\n'))), "heard");
}

// A terminal is the screen: refused, and nothing reaches it.
TEST_F(SoundLogFile, RefusesATerminal) {
    const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(controller, 0);
    ASSERT_EQ(::grantpt(controller), 0);
    ASSERT_EQ(::unlockpt(controller), 0);
    const std::string terminal = ::ptsname(controller);
    // Held open, so that the controller reads "nothing yet" rather than an error.
    const int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    {
        const auto log = SoundLog::openAppending(terminal.c_str());
        EXPECT_FALSE(log->writes());
        log->say("on the screen");
    }
    char byte = 0;
    EXPECT_EQ(::read(controller, &byte, 1), -1) << "written on the terminal";
    EXPECT_EQ(errno, EAGAIN);
    ::close(held);
    ::close(controller);
}

}  // namespace
}  // namespace triviast

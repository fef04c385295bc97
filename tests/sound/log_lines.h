#pragma once
// A line of the sound log as the tests read it: "2027-01-03 18:20:01.234
// triviast: sound: " and a message, the time read back as written.

#include <cctype>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace triviast {

struct LogLine {
    std::tm written{};  // to the second, as the line gives it
    int milliseconds = 0;
    std::string message;
};

// Nothing when the line is not of that form or its message is empty.
inline std::optional<LogLine> readLogLine(std::string_view line) {
    constexpr std::string_view form = "####-##-## ##:##:##.### triviast: sound: ";
    if (line.size() <= form.size()) return std::nullopt;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (form[i] == '#' ? !digit : line[i] != form[i]) return std::nullopt;
    }
    const auto number = [line](std::size_t at, std::size_t length) {
        return std::stoi(std::string(line.substr(at, length)));
    };
    LogLine read;
    read.written.tm_year = number(0, 4) - 1900;
    read.written.tm_mon = number(5, 2) - 1;
    read.written.tm_mday = number(8, 2);
    read.written.tm_hour = number(11, 2);
    read.written.tm_min = number(14, 2);
    read.written.tm_sec = number(17, 2);
    read.milliseconds = number(20, 3);
    read.message = line.substr(form.size());
    return read;
}

}  // namespace triviast

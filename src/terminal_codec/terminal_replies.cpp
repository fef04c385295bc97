#include "terminal_codec/terminal_replies.h"

#include <charconv>

#include "terminal_codec/escape_codes.h"

namespace triviast {

namespace {

constexpr char escapeByte = '\x1B';
// Longer than any answer: a device answer lists its features, a dozen numbers at most.
constexpr std::size_t longestAnswer = 80;
// What a mode answer's state says: 1 on (and changeable: the game turned it off).
constexpr int modeSet = 1;

bool parameterByte(char byte) {
    return (byte >= '0' && byte <= '9') || byte == escape::parameterSeparator;
}

// Whether `held` (ESC first) may still grow into an answer: ESC [ ? then
// parameters, then c, or $ and y.
bool mayBeAnswer(std::string_view held) {
    if (held.size() > longestAnswer) return false;
    const std::string_view start = escape::privateModeStart;
    if (held.size() <= start.size()) return start.starts_with(held);
    if (!held.starts_with(start)) return false;
    std::string_view rest = held.substr(start.size());
    while (!rest.empty() && parameterByte(rest.front())) rest.remove_prefix(1);
    return rest.empty() || rest == "$" || rest == escape::modeAnswerEnd ||
           (rest.size() == 1 && rest.front() == escape::deviceAnswerEnd);
}

bool wholeAnswer(std::string_view held) {
    return held.size() > escape::privateModeStart.size() &&
           (held.ends_with(escape::modeAnswerEnd) || held.back() == escape::deviceAnswerEnd);
}

}  // namespace

void TerminalReplies::asked() {
    ++unanswered_;
}

void TerminalReplies::take(std::string_view bytes, std::string& keys) {
    if (!awaiting() && !holding()) {
        keys += bytes;
        return;
    }
    for (const char byte : bytes) takeByte(byte, keys);
}

void TerminalReplies::takeByte(char byte, std::string& keys) {
    if (held_.empty()) {
        if (byte == escapeByte && awaiting())
            held_.push_back(byte);
        else
            keys.push_back(byte);
        return;
    }
    held_.push_back(byte);
    if (!mayBeAnswer(held_)) {
        // Not an answer: its ESC is a key's, and what followed it is looked at afresh.
        const std::string rest = held_.substr(1);
        held_.clear();
        keys.push_back(escapeByte);
        for (const char next : rest) takeByte(next, keys);
        return;
    }
    if (wholeAnswer(held_)) {
        noteAnswer();
        held_.clear();
    }
}

// Whatever an answer says, it has a form no key has: it is taken.
void TerminalReplies::noteAnswer() {
    std::string_view parameters = held_;
    parameters.remove_prefix(escape::privateModeStart.size());
    const bool deviceAnswer = parameters.back() == escape::deviceAnswerEnd;
    parameters.remove_suffix(deviceAnswer ? 1 : escape::modeAnswerEnd.size());
    if (deviceAnswer) {
        if (unanswered_ > 0) --unanswered_;
        return;
    }
    int mode = -1;
    int state = -1;
    const char* end = parameters.data() + parameters.size();
    const auto first = std::from_chars(parameters.data(), end, mode);
    if (first.ec == std::errc{} && first.ptr != end && *first.ptr == escape::parameterSeparator) {
        const auto second = std::from_chars(first.ptr + 1, end, state);
        if (second.ec != std::errc{} || second.ptr != end) state = -1;
    }
    for (std::size_t i = 0; i < escape::reportModes.size(); ++i) {
        if (escape::reportModes[i] != mode || state < 0) continue;
        const unsigned bit = 1U << i;
        modesOn_ = state == modeSet ? modesOn_ | bit : modesOn_ & ~bit;
    }
}

void TerminalReplies::giveUp(std::string& keys) {
    unanswered_ = 0;
    keys += held_;
    held_.clear();
}

}  // namespace triviast
